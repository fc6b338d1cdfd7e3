/*
 * Shows income, spending and balance for a chosen period. A render watches the providers, asks the
 * ledger reader for the entries, works out the figures and rebuilds the cards from them; a resize
 * only moves the cards that exist. Chips, month taps, provider changes and finished reads draw
 * nothing themselves: they schedule a render, which reads the current state afresh. A failure is
 * shown ahead of loading, and either one ends the render before the cards are touched.
 */
#include "features/reports/reports_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/database_provider.h"
#include "app/providers/entry_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_sources.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "core/money.h"
#include "shared/charts/charts.h"
#include "shared/display/money_text.h"
#include "shared/ui/card.h"
#include "shared/ui/chips.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/page_scaffold.h"
#include "shared/ui/app_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace vorlek::features {

namespace {

// Stands in for the colour of spending whose category id is not among the loaded categories.
const QColor unknownCategoryColor(0x9E, 0x9E, 0x9E);

// How the lists behind the figures stand: the first that failed before it had rows, or whether
// one has yet to arrive. Figures from either would read as a period without money.
struct ListsState {
    std::exception_ptr failure;
    bool loading = false;
};

// Folds several provider values into one state. A value that has data counts as arrived even if a
// later refresh failed, so old rows are preferred to an error. Of several failures the first in
// argument order is kept, while loading is set if at least one value without data is still on its
// way.
template<typename... Values>
ListsState listsState(const Values &...values)
{
    ListsState state;
    const auto take = [&state](const auto &value) {
        if (value.hasValue()) {
            return;
        }
        if (value.hasError() && !state.failure) {
            state.failure = value.errorPointer();
        }
        state.loading = state.loading || value.isLoading();
    };
    (take(values), ...);
    return state;
}

// Reads the clock through the container and not the watcher, so the clock is not among the things
// that trigger a render. If reading it throws, the system date is used, so a render still has a
// day to build its range from.
QDate todayOf(app::ProviderContainer &container)
{
    try {
        return QDate::fromString(todayIso(*container.read(app::clockProvider)), Qt::ISODate);
    } catch (...) {
        return QDate::currentDate();
    }
}

// A small filled square or dot in one colour.
class Swatch : public QWidget {
public:
    // The theme colour is kept unresolved and looked up at each paint, so the swatch follows a
    // change of theme. The radius decides the shape: size 12 with radius 6 is a full circle, size
    // 10 with radius 2 a square with soft corners.
    Swatch(ui::ThemeColor color, int size, qreal radius, QWidget *parent = nullptr)
        : QWidget(parent), _color(std::move(color)), _radius(radius)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color.in(ui::themeOf(this), Qt::transparent));
        painter.drawRoundedRect(rect(), _radius, _radius);
    }

private:
    ui::ThemeColor _color;
    qreal _radius;
};

// Hands back the card's layout through the body argument, with the title and any subtitle already
// in it, so callers add their content below them. The pointer passed in is overwritten, which lets
// render() use one variable for its three cards in turn.
ui::Card *titledCard(const QString &title, const QString &subtitle, QVBoxLayout *&body)
{
    auto *card = new ui::Card;
    body = card->body();
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    body->addWidget(new ui::Label(title, &ui::TextTheme::titleMedium));
    if (!subtitle.isEmpty()) {
        body->addWidget(new ui::Label(subtitle, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant));
    }
    return card;
}

QWidget *figureCard(const QString &label, qint64 cents, ui::FinanceRole color, bool sign)
{
    auto *card = new ui::Card;
    auto *layout = card->body();
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(new ui::Label(label, &ui::TextTheme::labelMedium, &ui::ColorScheme::onSurfaceVariant));
    auto *amount = new ui::MoneyText(cents, {.font = std::nullopt, .color = color, .sign = sign});
    // Starts from the amount's own font, so only the weight changes.
    amount->setFont(ui::styled(amount->font(), 700));
    layout->addWidget(amount);
    return card;
}

QWidget *legend(ui::FinanceRole color, const QString &label)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new Swatch(color, 10, 2));
    layout->addWidget(new ui::Label(label, &ui::TextTheme::bodySmall));
    return row;
}

QWidget *centredText(const QString &text)
{
    auto *label = new ui::Label(text, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Keeps a card that holds only a message from shrinking to one line of text.
    label->setMinimumHeight(80);
    return label;
}

}  // namespace

// The watcher and reader callbacks reach the scaffold through the page when they are called, so
// they only need it to exist by then. The body, the retry action and the render function are all
// set before the first render, which is called directly so that the page starts with its loading,
// error or content state decided.
ReportsPage::ReportsPage(app::AppContext &context, QWidget *parent)
    : QWidget(parent),
      _watcher(new app::ProviderWatcher(context.container, [this] { _page->scheduleRender(); }, this)),
      _page(new ui::PageScaffold(QStringLiteral("Relatórios"), 1100, this)),
      _content(new QWidget),
      _reader([this] { _page->scheduleRender(); })
{
    setObjectName(QStringLiteral("ReportsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_page);
    _page->appBar()->addActionWidget(new ui::HideValuesButton);

    auto *layout = new QVBoxLayout(_content);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(16);
    auto *chipRow = new QWidget;
    auto *chips = new ui::FlowLayout(chipRow);
    for (const ReportPeriod period : reportPeriods) {
        auto *chip = new ui::ChoiceChip(periodLabel(period));
        chip->setCheckable(true);
        // The period is captured by value, because the loop variable is gone by the time a chip is
        // clicked.
        connect(chip, &ui::ChoiceChip::clicked, this, [this, period] { choosePeriod(period); });
        chips->addWidget(chip);
        // The chips are stored in the order of reportPeriods; render() relies on it to match chip
        // and period by index.
        _chips.append(chip);
    }
    layout->addWidget(chipRow);
    _figures = new QWidget;
    new QHBoxLayout(_figures);
    _figures->layout()->setContentsMargins(0, 0, 0, 0);
    static_cast<QHBoxLayout *>(_figures->layout())->setSpacing(12);
    layout->addWidget(_figures);
    auto *cardsHolder = new QWidget;
    _cards = new QGridLayout(cardsHolder);
    _cards->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cardsHolder);
    layout->addStretch();
    _page->setBody(_content);
    // The ledger reader is not a provider, so retrying the lists does not reach it. Its request
    // has to be forgotten as well, or the next render would ask for the same thing and be turned
    // away as unchanged.
    _page->setRetryAction([this, &container = context.container] {
        app::retryFailedLists(container);
        if (_reader.failure()) {
            _reader.forget();
            _page->scheduleRender();
        }
    });
    _page->setRender([this] { render(); });
    render();
}

void ReportsPage::choosePeriod(ReportPeriod period)
{
    _period = period;
    // The selection is a position in the chart, and the same position may be another month in the
    // new period.
    _selected.reset();
    _page->scheduleRender();
}

void ReportsPage::tapMonth(int index)
{
    _selected = toggledSelection(_selected, index);
    // Scheduled and not called directly: render() deletes the chart whose signal is being handled
    // here.
    _page->scheduleRender();
}

void ReportsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

// Puts the three cards in one column, or in two when the page is wide. It runs after each rebuild
// and on every resize, so both branches set the stretches and vertical spacing that the other may
// have left behind.
void ReportsPage::placeCards()
{
    // A resize can come before the first cards are built, for example while the lists are loading.
    if (_categoryCard == nullptr) {
        return;
    }
    const bool wide = ui::isWide(this);
    // Takes the cards out of their old cells without deleting them, so they can be added again
    // elsewhere.
    _cards->removeWidget(_categoryCard);
    _cards->removeWidget(_barsCard);
    _cards->removeWidget(_balanceCard);
    // Equal stretches share the width in halves; in the narrow layout the second column is empty
    // and must not claim a part.
    _cards->setColumnStretch(0, wide ? 1 : 0);
    _cards->setColumnStretch(1, wide ? 1 : 0);
    if (wide) {
        _cards->setHorizontalSpacing(16);
        _cards->setVerticalSpacing(16);
        // The category card fills the left column across both rows, with the other two stacked to
        // its right.
        _cards->addWidget(_categoryCard, 0, 0, 2, 1, Qt::AlignTop);
        _cards->addWidget(_barsCard, 0, 1, Qt::AlignTop);
        _cards->addWidget(_balanceCard, 1, 1, Qt::AlignTop);
        // Gives spare height to the lower row, so a tall category card does not open a gap between
        // the two cards on the right. With a category card of 600 and bars of 250, the upper row
        // stays near 250 and the lower one takes the rest.
        _cards->setRowStretch(1, 1);
    } else {
        _cards->setVerticalSpacing(12);
        _cards->setRowStretch(1, 0);
        _cards->addWidget(_categoryCard, 0, 0);
        _cards->addWidget(_barsCard, 1, 0);
        _cards->addWidget(_balanceCard, 2, 0);
    }
    _placedWide = wide;
}

// Decides first whether there is an error, a wait or content to show, and only then rebuilds the
// cards. It can run at any time and as often as needed, since the period, the selected month and
// the ledger are kept outside it.
void ReportsPage::render()
{
    // Drops what the previous render watched; the calls below watch again what this one uses.
    _watcher->clear();
    QHash<QString, Category> categories;
    bool hidden = false;
    bool open = false;
    ListsState lists;
    try {
        const auto &accounts = _watcher->watch(app::accountsProvider);
        lists = listsState(accounts, _watcher->watch(app::categoriesProvider));
        // Every commit that wrote entries reads the ledger again, on the database's worker.
        const quint64 revision = _watcher->watch(app::entriesRevisionProvider);
        const std::shared_ptr<AppDatabase> database = _watcher->watch(app::databaseProvider);
        // Set only once the database provider has answered. If it throws, this stays false and the
        // missing ledger below is not taken for one that is still loading.
        open = true;
        // The read needs the accounts; until they arrive, the list state above already shows
        // loading or the error.
        if (accounts.hasValue()) {
            // Called in every render, yet an unchanged request returns at once. That ends the
            // cycle in which a finished read schedules a render, which asks again.
            _reader.request(database, revision, *accounts.latest());
        }
        _page->setNotice(app::unreadableRowsNotice(*_watcher));
        categories = _watcher->watch(app::categoriesByIdProvider);
        hidden = _watcher->watch(app::hideValuesProvider);
    } catch (...) {
        // No open profile (the page is on its way out): everything reads as empty.
    }
    // Entries that failed before any were read, or have yet to arrive, would read as a period
    // without money; a later read that failed leaves the last figures on show.
    if (open && !_reader.ledger()) {
        // A failed list takes precedence over a failed ledger read.
        if (!lists.failure) {
            lists.failure = _reader.failure();
        }
        // Without a ledger and without a failure, the read has not landed yet.
        lists.loading = lists.loading || !_reader.failure();
    }
    // Comes before the loading check, so an error shows even while another list is still on its
    // way.
    if (lists.failure) {
        _page->showError(QStringLiteral("Erro ao carregar os relatórios: ") + ui::userMessage(lists.failure));
        return;
    }
    if (lists.loading) {
        _page->showLoading();
        return;
    }
    _page->showContent();
    const std::shared_ptr<const ReportLedger> &ledger = _reader.ledger();
    const ReportRange range = reportRange(_period, todayOf(_watcher->container()));
    // An empty ledger is used only when no profile is open; with one open, a missing ledger has
    // already returned above as loading or failed.
    const ReportFigures figures = reportFigures(ledger ? *ledger : ReportLedger(), range);
    const QStringList labels = monthLabels(range.chartMonths);
    const ui::Theme &theme = ui::themeOf(this);
    constexpr ui::FinanceRole income = &ui::FinanceColors::income;
    constexpr ui::FinanceRole expense = &ui::FinanceColors::expense;

    for (int i = 0; i < _chips.size(); ++i) {
        // A click toggles a checkable chip by itself, so clicking the chosen one would leave no
        // chip checked. Setting every chip from the period puts that right.
        _chips[i]->setChecked(reportPeriods[static_cast<std::size_t>(i)] == _period);
    }

    auto *figuresLayout = static_cast<QHBoxLayout *>(_figures->layout());
    // Taking an item out of a layout leaves both it and its widget to the caller, so both are
    // deleted. The loop ends when takeAt(0) returns null.
    while (QLayoutItem *item = figuresLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    figuresLayout->addWidget(figureCard(QStringLiteral("Receitas"), figures.income, income, false), 1);
    figuresLayout->addWidget(figureCard(QStringLiteral("Despesas"), figures.expense, expense, false), 1);
    // Shown with its sign; a result of exactly 0 takes the income colour.
    figuresLayout->addWidget(
        figureCard(QStringLiteral("Resultado"), figures.result(), figures.result() < 0 ? expense : income, true), 1);

    // On the first render there is nothing to delete. Each pointer is set to a new card before
    // placeCards() uses it again.
    delete _categoryCard;
    delete _barsCard;
    delete _balanceCard;

    QVBoxLayout *body = nullptr;
    auto *categoryCard = titledCard(QStringLiteral("Gastos por categoria"), {}, body);
    if (figures.categories.isEmpty()) {
        body->addWidget(centredText(QStringLiteral("Nenhum gasto neste período.")));
    } else {
        std::vector<qint64> values;
        std::vector<QColor> colors;
        // Values and colours are filled in the order of figures.categories, so one index serves
        // all three in the rows below.
        for (const CategorySpending &spending : figures.categories) {
            values.push_back(spending.cents);
            const auto found = categories.constFind(spending.categoryId);
            colors.push_back(found != categories.cend() ? QColor::fromRgba(found->color) : unknownCategoryColor);
        }
        auto *centre = new QWidget;
        auto *centreLayout = new QVBoxLayout(centre);
        centreLayout->setContentsMargins(0, 0, 0, 0);
        centreLayout->setSpacing(0);
        auto *totalWord = new ui::Label(QStringLiteral("Total"), &ui::TextTheme::labelMedium,
                                        &ui::ColorScheme::onSurfaceVariant);
        totalWord->setAlignment(Qt::AlignCenter);
        centreLayout->addWidget(totalWord);
        auto *total = new ui::MoneyText(figures.categoryTotal);
        total->setFont(ui::styled(theme.text.titleMedium, 700));
        total->setAlignment(Qt::AlignCenter);
        centreLayout->addWidget(total);
        auto *donut = new ui::DonutChart(values, colors, centre);
        body->addWidget(donut, 0, Qt::AlignHCenter);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const CategorySpending &spending = figures.categories[static_cast<qsizetype>(i)];
            const auto found = categories.constFind(spending.categoryId);
            auto *row = new QWidget;
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(0);
            rowLayout->addWidget(new Swatch(colors[i], 12, 6));
            rowLayout->addSpacing(10);
            // The name takes the spare width and is cut short if too long, so the share and the
            // amount keep their room.
            auto *name = new ui::Label(found != categories.cend() ? found->name : QStringLiteral("Sem categoria"));
            name->setElided(true);
            rowLayout->addWidget(name, 1);
            rowLayout->addWidget(new ui::Label(shareText(spending.cents, figures.categoryTotal),
                                               &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant));
            auto *amount = new ui::MoneyText(spending.cents);
            amount->setFont(ui::styled(theme.text.bodyMedium, 600));
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            rowLayout->addWidget(amount);
            body->addWidget(row);
        }
    }
    _categoryCard = categoryCard;

    auto *barsCard = titledCard(QStringLiteral("Receitas x despesas"), {}, body);
    auto *legendRow = new QHBoxLayout;
    legendRow->setSpacing(16);
    legendRow->addWidget(legend(income, QStringLiteral("Receitas")));
    legendRow->addWidget(legend(expense, QStringLiteral("Despesas")));
    legendRow->addStretch();
    body->addLayout(legendRow);
    // The new chart is given the kept selection, so a chosen month survives the rebuild.
    auto *bars = new ui::IncomeExpenseBars(labels, figures.monthIncome, figures.monthExpense, _selected);
    bars->setAccessibleName(QStringLiteral("Receitas x despesas"));
    connect(bars, &ui::IncomeExpenseBars::monthSelected, this, &ReportsPage::tapMonth);
    body->addWidget(bars);
    // This is a plain label whose text is put together here, so it has to be told whether values
    // are hidden.
    auto *caption = new ui::Label(barsCaption(figures, range.chartMonths, _selected, hidden), &ui::TextTheme::bodySmall);
    caption->setObjectName(QStringLiteral("barsCaption"));
    caption->setWordWrap(true);
    body->addWidget(caption);
    _barsCard = barsCard;

    auto *balanceCard = titledCard(QStringLiteral("Evolução do saldo"), QStringLiteral("Saldo total no fim de cada mês"), body);
    // With values hidden neither the chart nor its footer is built, since both are drawn from the
    // balances.
    if (hidden) {
        body->addWidget(centredText(QStringLiteral("Valores ocultos")));
    } else {
        body->addWidget(new ui::SimpleLineChart(figures.monthBalance, labels));
        auto *footer = new ui::Label(balanceFooter(figures.monthBalance), &ui::TextTheme::bodySmall,
                                     &ui::ColorScheme::onSurfaceVariant);
        footer->setObjectName(QStringLiteral("balanceFooter"));
        footer->setWordWrap(true);
        body->addWidget(footer);
    }
    _balanceCard = balanceCard;
    // The new cards belong to no layout until this call puts them in the grid, so it has to come
    // after all three are built.
    placeCards();
}

}  // namespace vorlek::features
