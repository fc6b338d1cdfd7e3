/*
 * Shows budgets and goals on one page and keeps it in step with the providers. A provider change
 * schedules a render, which reads the preferences, rebuilds the tab bar if the enabled modules
 * changed, swaps the body if another tab is due, and then feeds that tab new progress. Tabs update
 * their widgets in place, so a render does not cost scroll position. Buttons and rows open the
 * planning forms; the page takes no result from them and relies on the watched providers for new
 * data.
 */
#include "features/planning/planning_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/planning_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "features/planning/budget_list.h"
#include "features/planning/goal_card.h"
#include "features/planning/planning_forms.h"
#include "shared/icons/glyph.h"
#include "features/planning/planning_view_model.h"
#include "shared/display/empty_state.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/level_bar.h"
#include "shared/display/money_text.h"
#include "shared/display/section_header.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/page_scaffold.h"
#include "shared/ui/tab_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

// Unlike a plain read, this falls back to the system date when the clock provider throws, so a
// missing clock does not stop the budget tab from being filled.
QDate todayOf(app::ProviderContainer &container)
{
    try {
        return QDate::fromString(todayIso(*container.read(app::clockProvider)), Qt::ISODate);
    } catch (...) {
        return QDate::currentDate();
    }
}

// Makes a small, muted label. Word wrap lets the long texts break to the page's width instead of
// forcing it wider.
ui::Label *note(const QString &text)
{
    auto *label = new ui::Label(text, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant);
    label->setWordWrap(true);
    return label;
}

// Made without a parent; the caller hands it to the empty state that shows it.
ui::Button *filledAdd(const QString &label)
{
    auto *button = new ui::Button(label);
    button->setGlyph(ui::glyphs::add);
    return button;
}

// Spent (bold) "  de " limit, as money that follows the hide-values state.
class SpentOfLimit : public QWidget {
public:
    // Each amount is its own money widget and the word between them a plain label, so hiding
    // values leaves the word readable. Both start at 0 until setCents is called.
    SpentOfLimit() : _spent(new ui::MoneyText(0)), _limit(new ui::MoneyText(0))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        _spent->setObjectName(QStringLiteral("monthSpent"));
        _spent->setFont(ui::styled(_spent->font(), 700));
        layout->addWidget(_spent);
        layout->addWidget(new ui::Label(QStringLiteral("  de "), &ui::TextTheme::bodyMedium,
                                        &ui::ColorScheme::onSurfaceVariant));
        _limit->setObjectName(QStringLiteral("monthLimit"));
        layout->addWidget(_limit);
    }

    void setCents(qint64 spent, qint64 limit)
    {
        _spent->setCents(spent);
        _limit->setCents(limit);
    }

private:
    ui::MoneyText *_spent;
    ui::MoneyText *_limit;
};

}  // namespace

// The month's limits: its card with the totals, the painted budget rows and the note; or the
// empty state. Made once per visit of the tab and updated in place, so scroll and selection stay.
class BudgetTab : public QWidget {
public:
    // Builds both faces of the tab once; apply() fills them and chooses one. The order of the
    // addWidget calls fixes the indexes: 0 is the empty state, 1 the list.
    explicit BudgetTab(PlanningPage *page)
        : _stack(new QStackedLayout(this)), _list(new QWidget), _monthTitle(new ui::Label({}, &ui::TextTheme::titleMedium)),
          _totals(new SpentOfLimit), _monthBar(new ui::LevelBar(0, Qt::transparent)), _rows(new BudgetList)
    {
        setObjectName(QStringLiteral("budgetTab"));
        auto *define = filledAdd(QStringLiteral("Definir limite"));
        // Opens from the page and not from this tab, because the tab can be replaced while the
        // page stays.
        connect(define, &QAbstractButton::clicked, page, [page] { openBudgetForm(page, std::nullopt); });
        _stack->addWidget(new ui::EmptyState(ui::glyphs::pieChart, QStringLiteral("Sem orçamento ainda"),
                                             QStringLiteral("Defina quanto quer gastar por mês em cada categoria. O app "
                                                            "avisa quando chegar em 80% e quando passar do limite."),
                                             define));
        auto *layout = new QVBoxLayout(_list);
        layout->setContentsMargins(16, 8, 16, 16);
        layout->setSpacing(12);
        auto *month = new ui::Card;
        auto *monthLayout = month->body();
        monthLayout->setContentsMargins(16, 16, 16, 16);
        monthLayout->setSpacing(8);
        _monthTitle->setObjectName(QStringLiteral("monthTitle"));
        monthLayout->addWidget(_monthTitle);
        auto *spentRow = new QHBoxLayout;
        spentRow->addWidget(new ui::Label(QStringLiteral("Gasto"), &ui::TextTheme::bodyMedium,
                                          &ui::ColorScheme::onSurfaceVariant));
        spentRow->addStretch();
        spentRow->addWidget(_totals);
        monthLayout->addLayout(spentRow);
        monthLayout->addWidget(_monthBar);
        layout->addWidget(month);

        auto *rows = new ui::Card;
        rows->body()->setContentsMargins(0, 6, 0, 6);
        rows->body()->addWidget(_rows);
        layout->addWidget(rows);
        // The row gives its budget id, which is looked up among the budgets of the last apply().
        // An id that is no longer there opens nothing.
        connect(_rows, &ui::RowListView::rowActivated, page, [this, page](const QString &id) {
            if (const auto found = _budgets.constFind(id); found != _budgets.cend()) {
                openBudgetForm(page, *found);
            }
        });
        layout->addWidget(note(QStringLiteral("Contam os gastos efetivados no mês, inclusive compras no cartão (estornos "
                                              "descontam).")));
        layout->addStretch();
        _stack->addWidget(_list);
    }

    // Shows a new set of budgets. The totals, the bar and the id lookup come from the same list as
    // the rows, so they agree with each other.
    void apply(const QList<BudgetProgress> &budgets, const QHash<QString, Category> &categories, QDate today)
    {
        // Also drops the rows and the lookup, so the hidden list holds no budgets from before.
        if (budgets.isEmpty()) {
            _stack->setCurrentIndex(0);
            _rows->setRows({});
            _budgets.clear();
            return;
        }
        _budgets.clear();
        qint64 totalSpent = 0;
        qint64 totalLimit = 0;
        // Sums over all limits: 300,00 spent of 500,00 and 200,00 of 300,00 give 500,00 of 800,00
        // on the month card.
        for (const BudgetProgress &progress : budgets) {
            totalSpent += progress.spentCents;
            totalLimit += progress.budget.amountCents;
            _budgets.insert(progress.budget.id, progress.budget);
        }
        _monthTitle->setText(monthTitle(today));
        _totals->setCents(totalSpent, totalLimit);
        // Kept in a member because a theme change has to color the bar again without new figures.
        _monthLevel = monthLevel(totalSpent, totalLimit);
        _monthBar->setValue(monthRatio(totalSpent, totalLimit));
        _monthBar->setColor(budgetColor(ui::themeOf(this), _monthLevel));
        _rows->setRows(budgetRows(budgets, categories));
        // Switches last, when the list is already filled, so old figures do not come into view.
        _stack->setCurrentIndex(1);
    }

protected:
    // The bar holds a finished color, not a theme role, so it must be set again when the theme is
    // asked for. The event still goes on to QWidget for its normal handling.
    bool event(QEvent *event) override
    {
        if (ui::asksForTheme(event)) {
            _monthBar->setColor(budgetColor(ui::themeOf(this), _monthLevel));
        }
        return QWidget::event(event);
    }

private:
    QStackedLayout *_stack;
    QWidget *_list;
    ui::Label *_monthTitle;
    SpentOfLimit *_totals;
    ui::LevelBar *_monthBar;
    BudgetList *_rows;
    // Level of the totals from the last apply(), or ok before the first.
    BudgetLevel _monthLevel = BudgetLevel::ok;
    // By budget id, for opening the form of an activated row.
    QHash<QString, Budget> _budgets;
};

// The savings goals: the total card, the active goals' cards, the archived ones under their
// header and the closing note; or the empty state. Cards are kept by goal id and updated in
// place; only a goal that was archived or reactivated gets a new card.
class GoalsTab : public QWidget {
public:
    // Builds the empty state as index 0 and the list as index 1. The two goal columns start empty
    // and are filled by apply(); the header and the note around them stay in place.
    explicit GoalsTab(PlanningPage *page)
        : _stack(new QStackedLayout(this)), _list(new QWidget), _saved(new ui::MoneyText(0)), _active(new QVBoxLayout),
          _archivedHeader(new ui::SectionHeader(QStringLiteral("Arquivadas"))), _archived(new QVBoxLayout)
    {
        setObjectName(QStringLiteral("goalsTab"));
        auto *create = filledAdd(QStringLiteral("Criar meta"));
        connect(create, &QAbstractButton::clicked, page, [page] { openGoalForm(page, std::nullopt); });
        _stack->addWidget(new ui::EmptyState(ui::glyphs::savings, QStringLiteral("Nenhuma meta ainda"),
                                             QStringLiteral("Crie caixinhas para juntar dinheiro: viagem, reserva de "
                                                            "emergência, carro…"),
                                             create));
        auto *layout = new QVBoxLayout(_list);
        layout->setContentsMargins(16, 8, 16, 16);
        layout->setSpacing(12);
        auto *total = new ui::Card;
        auto *totalLayout = new QHBoxLayout;
        total->body()->addLayout(totalLayout);
        totalLayout->setContentsMargins(16, 14, 16, 14);
        totalLayout->setSpacing(12);
        _icon = new QLabel;
        totalLayout->addWidget(_icon);
        totalLayout->addWidget(new ui::Label(QStringLiteral("Guardado nas metas")), 1);
        _saved->setObjectName(QStringLiteral("savedTotal"));
        _saved->setFont(ui::styled(_saved->font(), 700));
        totalLayout->addWidget(_saved);
        layout->addWidget(total);
        _active->setSpacing(12);
        layout->addLayout(_active);
        layout->addWidget(_archivedHeader);
        _archived->setSpacing(12);
        layout->addLayout(_archived);
        layout->addWidget(note(QStringLiteral("As metas não mexem no saldo das contas: elas mostram quanto do seu "
                                              "dinheiro está separado para cada objetivo.")));
        layout->addStretch();
        _stack->addWidget(_list);
        // Needs _icon to exist, so it comes after the total card is built.
        paintIcon();
    }

    // Matches the goals against the existing cards, reusing those that still fit. Example: with
    // cards A and B and incoming goals B and C, B is updated, C gets a new card and A is deleted.
    void apply(const QList<GoalProgress> &goals)
    {
        QHash<QString, GoalCard *> kept;
        QList<GoalCard *> active;
        QList<GoalCard *> archived;
        qint64 saved = 0;
        for (const GoalProgress &progress : goals) {
            // Taking the card out of _cards leaves there, after the loop, just the cards whose
            // goals are gone. An unknown id gives a null pointer.
            GoalCard *card = _cards.take(progress.goal.id);
            if (card != nullptr && card->fits(progress)) {
                card->setProgress(progress);
            } else {
                // Either a card that no longer fits or null, for which delete does nothing.
                delete card;
                card = new GoalCard(progress, false);
            }
            kept.insert(progress.goal.id, card);
            (progress.goal.archived ? archived : active).append(card);
            // Archived goals keep their cards but do not count: 200,00 in an active goal and 50,00
            // in an archived one show as 200,00.
            if (!progress.goal.archived) {
                saved += progress.savedCents;
            }
        }
        // Must run before _cards is replaced, or the leftover cards would stay on without an owner
        // in the hash.
        qDeleteAll(_cards);
        _cards = kept;
        placeInOrder(_active, active);
        placeInOrder(_archived, archived);
        _archivedHeader->setVisible(!archived.isEmpty());
        _saved->setCents(saved);
        // Archived goals count here, so a user who has nothing but archived ones still gets the
        // list and not the empty state.
        _stack->setCurrentIndex(goals.isEmpty() ? 0 : 1);
    }

protected:
    // The icon is a pixmap with its color drawn in, so a theme change needs a new one.
    bool event(QEvent *event) override
    {
        if (ui::asksForTheme(event)) {
            paintIcon();
        }
        return QWidget::event(event);
    }

private:
    // Takes the cards out of the column and puts them back in the goals' order; a card that
    // stays keeps its widget.
    static void placeInOrder(QVBoxLayout *column, const QList<GoalCard *> &cards)
    {
        // takeAt hands over the layout item, which the caller must delete. That frees the item and
        // not the card, which keeps its parent until it is added again.
        while (column->count() > 0) {
            delete column->takeAt(0);
        }
        for (GoalCard *card : cards) {
            column->addWidget(card);
        }
    }

    // Draws at the widget's pixel ratio, so the 24-pixel icon stays sharp on scaled screens.
    void paintIcon()
    {
        _icon->setPixmap(ui::glyphPixmap(ui::glyphs::savings, ui::themeOf(this).colors.primary, 24, devicePixelRatioF()));
    }

    QStackedLayout *_stack;
    QWidget *_list;
    QLabel *_icon = nullptr;
    ui::MoneyText *_saved;
    QVBoxLayout *_active;
    ui::SectionHeader *_archivedHeader;
    QVBoxLayout *_archived;
    // The cards now in the columns, by goal id; apply() rebuilds it on each call.
    QHash<QString, GoalCard *> _cards;
};

namespace {

// Shared look of the add buttons; the caller connects the click.
ui::FloatingActionButton *addButton(const QString &label)
{
    auto *button = new ui::FloatingActionButton(ui::glyphs::add, label);
    button->setExtended(true);
    return button;
}

}  // namespace

// Wires the page: the watcher schedules renders, the scaffold carries them out, and a retry
// reloads the lists that failed. The callbacks look up _page when they run, not when they are
// made.
PlanningPage::PlanningPage(app::AppContext &context, QWidget *parent)
    : QWidget(parent),
      _watcher(new app::ProviderWatcher(context.container, [this] { _page->scheduleRender(); }, this)),
      _page(new ui::PageScaffold(QStringLiteral("Planejamento"), 760, this))
{
    setObjectName(QStringLiteral("PlanningPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_page);
    _hideValues = new ui::HideValuesButton;
    _page->appBar()->addActionWidget(_hideValues);
    _page->setEmptyState(new ui::EmptyState(ui::glyphs::flag, QStringLiteral("Módulos desligados"),
                                            QStringLiteral("Ligue \"Orçamento\" ou \"Metas\" em Configurações → "
                                                           "Módulos.")));
    _page->setRender([this] { render(); });
    // Captures the container by reference and not the context, so the container must live as long
    // as the page.
    _page->setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    // The first render is called directly, so the page has its state when the constructor ends. It
    // needs _hideValues and the empty state to be set by now.
    render();
}

// Just records the choice; render() compares it with the shown tab and does the swap.
void PlanningPage::selectTab(int index)
{
    _current = index;
    _page->scheduleRender();
}

// Brings the whole page in line with the providers. The order matters: labels decide the tab bar,
// the bar's index decides the tab, and the tab must exist before applyTab() can fill it.
void PlanningPage::render()
{
    // Starts the watches afresh, so providers read for a tab that is no longer shown do not go on
    // causing renders.
    _watcher->clear();
    _page->setNotice(app::unreadableRowsNotice(*_watcher));
    // Keeps its default value if the preferences cannot be read.
    PlanningTabs tabs;
    try {
        tabs = planningTabs(_watcher->watch(app::preferencesProvider).latest());
    } catch (...) {
        // No open profile: the page is on its way out.
    }
    QStringList labels;
    if (tabs.budget) {
        labels.append(QStringLiteral("Orçamento"));
    }
    if (tabs.goals) {
        labels.append(QStringLiteral("Metas"));
    }
    // The old index may not fit the new labels, so it goes back to the first. Going from both tabs
    // to Metas alone deletes the bar and sets the index to 0; if Metas was on screen its name
    // still matches _shownTab, and its body stays.
    if (labels != _tabLabels) {
        _tabLabels = labels;
        _current = 0;
        delete _tabs;
        _tabs = nullptr;
        // With a single module there is nothing to switch between, so no bar is made.
        if (labels.size() > 1) {
            _tabs = new ui::TabBar(labels);
            connect(_tabs, &ui::TabBar::currentChanged, this, &PlanningPage::selectTab);
            _page->appBar()->setBottom(_tabs);
        }
    }
    _hideValues->setVisible(!labels.isEmpty());
    if (labels.isEmpty()) {
        // Forgets the shown tab, so that when a module is turned on again showTab() runs and puts
        // back the body and the add button removed here.
        _shownTab.clear();
        _page->setFloatingButton(nullptr);
        _page->showEmpty();
        return;
    }
    if (_tabs != nullptr) {
        // Brings the bar in line with _current, which may have been reset above.
        _tabs->setCurrentIndex(_current);
    }
    const QString shown = labels.value(_current);
    // Rebuilding only on a change of tab keeps scroll and selection through renders caused by new
    // data.
    if (shown != _shownTab) {
        showTab(shown == QStringLiteral("Orçamento"));
        _shownTab = shown;
    }
    // Stays null when nothing failed, and also when applyTab() throws; both lead to the content.
    std::exception_ptr failure;
    try {
        failure = applyTab();
    } catch (...) {
        // No open profile: the page is on its way out.
    }
    // Progress of lists that failed before they arrived would read as nothing spent or saved.
    if (failure) {
        _page->showError(QStringLiteral("Erro ao carregar o planejamento: ") + ui::userMessage(failure));
        return;
    }
    _page->showContent();
}

// Replaces the body and the add button with those of one tab. The button is made anew each time,
// so its label and its form belong to the tab on screen.
void PlanningPage::showTab(bool budget)
{
    // Both are cleared first because applyTab() goes by which pointer is set and tries the budget
    // first; a leftover one would receive the data in place of the shown tab.
    _budgetTab = nullptr;
    _goalsTab = nullptr;
    _page->setBody(budget ? budgetTab() : goalsTab());
    auto *add = addButton(budget ? QStringLiteral("Limite") : QStringLiteral("Meta"));
    add->setObjectName(QStringLiteral("addButton"));
    if (budget) {
        connect(add, &QAbstractButton::clicked, this, [this] { openBudgetForm(this, std::nullopt); });
    } else {
        connect(add, &QAbstractButton::clicked, this, [this] { openGoalForm(this, std::nullopt); });
    }
    _page->setFloatingButton(add);
}

// Keeps the typed pointer for applyTab() and returns the same widget for the scaffold's body.
QWidget *PlanningPage::budgetTab()
{
    auto *tab = new BudgetTab(this);
    _budgetTab = tab;
    return tab;
}

QWidget *PlanningPage::goalsTab()
{
    auto *tab = new GoalsTab(this);
    _goalsTab = tab;
    return tab;
}

// Feeds the tab on screen and watches just the providers it needs. It returns the failure of a
// list that has no value to show, or null if there is none; with no tab it does nothing.
std::exception_ptr PlanningPage::applyTab()
{
    if (_budgetTab != nullptr) {
        const auto &progress = _watcher->watch(app::budgetProgressProvider);
        // The tab is filled even if loading failed, with the fallback from valueOr(); render()
        // then puts the error in front.
        _budgetTab->apply(progress.valueOr(), _watcher->watch(app::categoriesByIdProvider), todayOf(_watcher->container()));
        // Categories are checked too, since the budget rows are built from them as well as from
        // the progress.
        return app::failureWithoutValue(progress, _watcher->watch(app::categoriesProvider));
    }
    if (_goalsTab != nullptr) {
        const auto &progress = _watcher->watch(app::goalProgressProvider);
        _goalsTab->apply(progress.valueOr());
        return app::failureWithoutValue(progress);
    }
    return nullptr;
}

}  // namespace vorlek::features
