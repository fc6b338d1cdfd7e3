/*
 * Builds the bills screen once in the constructor and refills its changing parts in render.
 * Changes of view, kind, month or day are stored in members and followed by scheduleRender, and
 * the provider watcher asks for a render the same way. render reads the providers, filters and
 * totals the data through shownBills and billFigures, and passes the sorted items to fillList or
 * fillCalendar, which fill _itemsLayout. Rows report clicks by signals, which the page forwards to
 * the BillActions callbacks.
 */
#include "features/bills/bills_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/data_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "shared/icons/glyph.h"
#include "features/bills/bill_tile.h"
#include "features/bills/bills_feature.h"
#include "features/bills/invoice_tile.h"
#include "shared/display/empty_state.h"
#include "shared/display/money_text.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/card.h"
#include "shared/ui/chips.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/theme_access.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

// Caps the calendar card in pixels; the day cells expand sideways and would otherwise stretch it
// across the page.
constexpr int calendarMaxWidth = 460;

// An icon drawn in a colour that follows the theme.
class GlyphMark : public QWidget {
public:
    GlyphMark(ui::Glyph glyph, ui::ColorRole color, int size, QWidget *parent = nullptr)
        : QWidget(parent), _glyph(glyph), _color(color), _size(size)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The role is a pointer to a member of the theme's colours, looked up at paint time, so a
        // repaint is enough to pick up a new theme.
        ui::paintGlyph(painter, rect(), _glyph, ui::themeOf(this).colors.*_color, _size);
    }

private:
    ui::Glyph _glyph;
    ui::ColorRole _color;
    int _size;
};

// One day of the calendar grid: its number (bold with items), a dot in the due colour of the
// day when it has items, the selection fill and the ring of today.
class DayCell : public QAbstractButton {
public:
    // An empty items value means a day with nothing due, which gives a normal weight number and no
    // dot. The cell holds no live state: a new selection is shown by building new cells.
    DayCell(int day, std::optional<DueStatus> items, bool selected, bool today, QWidget *parent = nullptr)
        : QAbstractButton(parent), _items(items), _selected(selected), _today(today)
    {
        setText(QString::number(day));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // Seven columns of 36 with six gaps of 2 let the grid shrink to 264 pixels, while the
        // fixed vertical policy keeps the height at the hint of 48.
        setMinimumSize(36, 44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool hasItems() const { return _items.has_value(); }
    bool isSelectedDay() const { return _selected; }
    bool isToday() const { return _today; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &theme = ui::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset leaves a gap between the fills of neighbouring cells.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.colors.primaryContainer);
            painter.drawRoundedRect(box, 12, 12);
        }
        // Drawn after the fill so that today shows its ring even when it is selected. The box
        // shrinks by 0.75, half the pen width, to keep the whole stroke inside it.
        if (_today) {
            painter.setPen(QPen(theme.colors.primary, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
        }
        QFont font = theme.text.bodyMedium;
        font.setWeight(_items ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(_selected ? theme.colors.onPrimaryContainer : theme.colors.onSurface);
        // Leaves room for the dot below the number. In a cell 48 high the box runs from 2 to 46,
        // the number is centred between 6 and 36, and the dot is centred at 38 with a radius of 3.
        const QRectF number(box.left(), box.top() + 4, box.width(), box.height() - 14);
        painter.drawText(number, Qt::AlignCenter, text());
        if (_items) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(dueColor(theme, *_items));
            painter.drawEllipse(QPointF(box.center().x(), box.bottom() - 8), 3, 3);
        }
    }

private:
    std::optional<DueStatus> _items;
    bool _selected;
    bool _today;
};

// A card holding a label of up to two lines above a bold amount in one colour.
ui::Card *figureCard(const QString &label, ui::MoneyText *&amount, QWidget *parent)
{
    auto *card = new ui::Card(parent);
    auto *text = new ui::Label(label, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
    text->setWordWrap(true);
    card->body()->addWidget(text);
    // Handed back through the reference parameter so the caller can name, colour and update the
    // amount later; the card's layout takes the widget over.
    amount = new ui::MoneyText(0, {.font = ui::styled(ui::themeOf(parent).text.titleLarge, QFont::Bold)});
    card->body()->addWidget(amount);
    return card;
}

// Empties the layout before new rows go in. It handles widget items, which is what fillList and
// fillCalendar add directly; a nested layout would leave its widgets behind.
void clearLayout(QVBoxLayout *layout)
{
    while (auto *item = layout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            // Deletion waits for the event loop because the render may follow a click on one of
            // these very widgets. Hiding takes the old row off the screen until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace

// Uses the default actions; the other constructor lets a caller supply its own callbacks.
BillsPage::BillsPage(app::AppContext &context, QWidget *parent) : BillsPage(context, defaultBillActions(context), parent)
{
}

BillsPage::BillsPage(app::AppContext &context, BillActions actions, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Contas a pagar"), 820, parent),
      _context(context),
      _actions(std::move(actions)),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this))
{
    setObjectName(QStringLiteral("BillsPage"));
    const QDate today = context.container.read(app::clockProvider)->today();
    // The calendar opens on the current month, held as its first day.
    _month = QDate(today.year(), today.month(), 1);

    auto *recurrences = addAction(ui::glyphs::autorenew, QStringLiteral("Recorrências"));
    connect(recurrences, &QAbstractButton::clicked, this, [this] { _context.router.push(billRecurrences()); });
    appBar()->addActionWidget(new ui::HideValuesButton);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // buildFigures has to run before the next line, because it also creates _overdueCard, which is
    // placed here as a row of its own.
    column->addWidget(buildFigures());
    column->addWidget(_overdueCard);
    column->addWidget(buildControls());
    _items = new QWidget;
    _itemsLayout = new QVBoxLayout(_items);
    _itemsLayout->setContentsMargins(0, 0, 0, 0);
    _itemsLayout->setSpacing(8);
    column->addWidget(_items);
    column->addStretch(1);
    setBody(content);

    auto *newBill = new ui::FloatingActionButton(ui::glyphs::add, QStringLiteral("Nova conta"));
    newBill->setObjectName(QStringLiteral("newBill"));
    connect(newBill, &QAbstractButton::clicked, this, [this] {
        // An action that is not set turns the click into a no-op, as in rowOf.
        if (_actions.newBill) {
            _actions.newBill(this);
        }
    });
    setFloatingButton(newBill);

    // The render function is registered before the first render is requested.
    setRender([this] { render(); });
    // Captures the container by reference and not the page, so the container has to outlive this
    // callback.
    setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    scheduleRender();
}

// Returns the row with the two month-end figures. The overdue card is made here as well but stays
// outside the row, left in _overdueCard for the constructor to place.
QWidget *BillsPage::buildFigures()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Equal stretch factors give both figures the same width.
    layout->addWidget(figureCard(QStringLiteral("A pagar até o fim do mês"), _toPay, this), 1);
    layout->addWidget(figureCard(QStringLiteral("A receber até o fim do mês"), _toReceive, this), 1);
    _toPay->setObjectName(QStringLiteral("toPay"));
    _toPay->setColor(&ui::FinanceColors::expense);
    _toReceive->setObjectName(QStringLiteral("toReceive"));
    _toReceive->setColor(&ui::FinanceColors::income);

    _overdueCard = new ui::Card;
    _overdueCard->setObjectName(QStringLiteral("overdueCard"));
    _overdueCard->setColor(&ui::ColorScheme::errorContainer);
    auto *overdueRow = new QHBoxLayout;
    overdueRow->setSpacing(12);
    overdueRow->addWidget(new GlyphMark(ui::glyphs::warningAmber, &ui::ColorScheme::onErrorContainer, 24));
    overdueRow->addWidget(new ui::Label(QStringLiteral("Contas vencidas"), &ui::TextTheme::titleSmall,
                                        &ui::ColorScheme::onErrorContainer),
                          1);
    _overdue = new ui::MoneyText(0, {.font = ui::styled(ui::themeOf(this).text.titleMedium, QFont::Bold)});
    _overdue->setObjectName(QStringLiteral("overdue"));
    _overdue->setColor(&ui::ColorScheme::onErrorContainer);
    overdueRow->addWidget(_overdue);
    _overdueCard->body()->addLayout(overdueRow);
    // Stays hidden until render finds an overdue amount above zero.
    _overdueCard->hide();
    return row;
}

QWidget *BillsPage::buildControls()
{
    auto *row = new QWidget;
    auto *flow = new ui::FlowLayout(row, 8, 8);
    _viewSwitch = new ui::SegmentedButton({{QStringLiteral("Lista"), ui::glyphs::viewList},
                                           {QStringLiteral("Calendário"), ui::glyphs::calendarMonth}});
    _viewSwitch->setObjectName(QStringLiteral("viewSwitch"));
    // The segment index stands for the view: 0 is the list and 1 the calendar, the same mapping
    // setView uses in the other direction.
    connect(_viewSwitch, &ui::SegmentedButton::selectionChanged, this,
            [this](int index) { setView(index == 1 ? BillsView::calendar : BillsView::list); });
    flow->addWidget(_viewSwitch);
    // The order matters: setKind compares a chip's index with the numeric value of its BillKind,
    // so the chips have to follow the order of the enum.
    const std::array kinds{std::pair{BillKind::all, QStringLiteral("Todas")},
                           std::pair{BillKind::pay, QStringLiteral("A pagar")},
                           std::pair{BillKind::receive, QStringLiteral("A receber")}};
    for (const auto &choice : kinds) {
        // Copied so the click handler holds its own value, since the array is gone once this
        // function returns.
        const BillKind kind = choice.first;
        auto *chip = new ui::ChoiceChip(choice.second);
        chip->setChecked(kind == _kind);
        connect(chip, &QAbstractButton::clicked, this, [this, kind] { setKind(kind); });
        flow->addWidget(chip);
        _chips.append(chip);
    }
    return row;
}

// Serves both the switch and callers in code, so the stored view and the highlighted segment agree
// whichever side the change starts from.
void BillsPage::setView(BillsView view)
{
    _view = view;
    const int segment = view == BillsView::calendar ? 1 : 0;
    // After a click the switch already shows the segment, so it is set again just when the call
    // came from elsewhere.
    if (_viewSwitch->selected() != segment) {
        _viewSwitch->setSelected(segment);
    }
    scheduleRender();
}

void BillsPage::setKind(BillKind kind)
{
    _kind = kind;
    for (int i = 0; i < _chips.size(); ++i) {
        // Choosing the selected chip again keeps it selected.
        _chips[i]->setChecked(static_cast<int>(kind) == i);
    }
    scheduleRender();
}

// Negative values go back. The selected day is dropped because it belongs to the month being left,
// so the new month opens with the hint.
void BillsPage::moveMonth(int months)
{
    _month = shiftMonth(_month, months);
    _selectedDay.reset();
    scheduleRender();
}

// The text has to be in the form toIsoDate gives, because it is compared with the cells' dates and
// used as the key for the day's items.
void BillsPage::selectDay(const QString &iso)
{
    _selectedDay = iso;
    scheduleRender();
}

// Rebuilds the page from the current provider values. The error and loading cases return early,
// before the figures and rows are touched.
void BillsPage::render()
{
    // Drops the earlier watches; the reads below register them anew for this pass.
    _watcher->clear();
    setNotice(app::unreadableRowsNotice(*_watcher));
    // The providers are watched ahead of the early returns, so a page left on loading or on an
    // error still renders again when one of them changes.
    const auto &pending = _watcher->watch(app::pendingProvider);
    const auto &preferences = _watcher->watch(app::preferencesProvider);
    const auto &invoices = _watcher->watch(app::payableInvoicesProvider);
    // Kept in members because rowOf needs them while the rows are built.
    _categories = _watcher->watch(app::categoriesByIdProvider);
    _accounts = _watcher->watch(app::accountsByIdProvider);
    const QDate today = _watcher->watch(app::clockProvider)->today();
    // One date is used for the whole pass, so the figures, groups, dots and due texts agree even
    // around midnight.
    _today = toIsoDate(today);

    if (const std::exception_ptr failure = app::failureWithoutValue(pending, invoices)) {
        showError(QStringLiteral("Erro ao carregar as contas: ") + ui::userMessage(failure));
        return;
    }
    // Pending entries are required before content appears. Invoices are not waited for: valueOr()
    // below stands in while they have no value.
    if (!pending.hasValue()) {
        showLoading();
        return;
    }
    showContent();

    // Until the preferences have a value the cards module counts as off, which leaves the invoices
    // out.
    const bool cardsOn = preferences.hasValue() && preferences.latest()->has(AppModule::cards);
    // The filter comes before the totals, so the figures follow the chips: with the receive kind
    // chosen, the amount to pay is 0.
    const ShownBills shown = shownBills(*pending.latest(), invoices.valueOr(), cardsOn, _kind);
    // The limit is the end of today's month and not of _month, so paging through the calendar
    // leaves the figures unchanged.
    const BillFigures figures = billFigures(shown, _today, monthRange(today).end);
    _toPay->setCents(figures.toPayCents);
    _toReceive->setCents(figures.toReceiveCents);
    _overdue->setCents(figures.overdueCents);
    _overdueCard->setVisible(figures.overdueCents > 0);

    clearLayout(_itemsLayout);
    const QList<BillItem> items = billItems(shown);
    if (_view == BillsView::list) {
        fillList(items);
    } else {
        fillCalendar(items);
    }
}

// An item holds an entry or an invoice. A null entry() therefore means an invoice, which is
// dereferenced below without a further check. The compact flag affects entries and makes no
// difference to an invoice tile.
QWidget *BillsPage::rowOf(const BillItem &item, bool compact)
{
    if (const auto *entry = item.entry()) {
        auto *tile = new BillTile(*entry, billTileView(*entry, _categories, _accounts, _today, compact));
        connect(tile, &BillTile::settleRequested, this, [this](const TransactionRecord &record) {
            if (_actions.settle) {
                _actions.settle(this, record);
            }
        });
        connect(tile, &BillTile::openRequested, this, [this](const TransactionRecord &record) {
            if (_actions.open) {
                _actions.open(this, record);
            }
        });
        return tile;
    }
    auto *tile = new InvoiceTile(*item.invoice(), _today);
    connect(tile, &InvoiceTile::payRequested, this, [this](const InvoiceSummary &invoice) {
        if (_actions.payInvoice) {
            _actions.payInvoice(this, invoice);
        }
    });
    connect(tile, &InvoiceTile::openRequested, this, [this](const InvoiceSummary &invoice) {
        if (_actions.openCard) {
            _actions.openCard(this, invoice);
        }
    });
    return tile;
}

QWidget *BillsPage::cardOfRows(const QList<BillItem> &items, bool compact)
{
    auto *card = new ui::Card;
    // No side margins and no spacing, so the rows fill the card's width and sit directly against
    // each other.
    card->body()->setContentsMargins(0, 4, 0, 4);
    card->body()->setSpacing(0);
    for (const auto &item : items) {
        card->body()->addWidget(rowOf(item, compact));
    }
    return card;
}

// Shows one header and one card per due status that has items, or a single empty state when the
// filter leaves nothing.
void BillsPage::fillList(const QList<BillItem> &items)
{
    if (items.isEmpty()) {
        _itemsLayout->addWidget(new ui::EmptyState(
            ui::glyphs::eventAvailable, QStringLiteral("Nada pendente"),
            QStringLiteral("Cadastre contas a pagar ou a receber. Para repetir todo mês, ligue \"Repetir\" no formulário.")));
        return;
    }
    for (const auto &group : groupByDue(items, _today)) {
        auto *header = new ui::Label(groupHeader(group.status, group.items.size()), &ui::TextTheme::titleSmall);
        header->setObjectName(QStringLiteral("groupHeader"));
        header->setFontRole(&ui::TextTheme::titleSmall, QFont::Bold);
        // Passed as a function of the theme rather than as a fixed colour, with the status copied
        // in because the group is gone after the loop.
        header->setCustomColor([status = group.status](const ui::Theme &theme) { return dueColor(theme, status); });
        _itemsLayout->addWidget(header);
        _itemsLayout->addWidget(cardOfRows(group.items, false));
    }
}

// Builds the month header, the grid and, below it, the selected day's part: a hint without a
// selection, a note for a day without items, or that day's rows.
void BillsPage::fillCalendar(const QList<BillItem> &items)
{
    // The items arrive sorted and are appended in turn, so the rows of a day keep the order of
    // billItems.
    QHash<QString, QList<BillItem>> byDate;
    for (const auto &item : items) {
        byDate[item.date].append(item);
    }

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *previous = new ui::IconButton(ui::glyphs::chevronLeft, QStringLiteral("Mês anterior"));
    auto *next = new ui::IconButton(ui::glyphs::chevronRight, QStringLiteral("Próximo mês"));
    auto *title = new ui::Label(calendarTitle(_month), &ui::TextTheme::titleMedium);
    title->setObjectName(QStringLiteral("monthTitle"));
    title->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(previous);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(next);
    connect(previous, &QAbstractButton::clicked, this, [this] { moveMonth(-1); });
    connect(next, &QAbstractButton::clicked, this, [this] { moveMonth(1); });
    _itemsLayout->addWidget(header);

    auto *card = new ui::Card;
    card->setObjectName(QStringLiteral("calendarGrid"));
    card->setMaximumWidth(calendarMaxWidth);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    // Row 0 holds the weekday initials, which have to start with Sunday to match
    // leadingBlankCells.
    for (int column = 0; column < 7; ++column) {
        auto *initial = new ui::Label(QString::fromLatin1(weekdayInitials[static_cast<size_t>(column)]),
                                      &ui::TextTheme::labelMedium, &ui::ColorScheme::onSurfaceVariant);
        initial->setAlignment(Qt::AlignCenter);
        grid->addWidget(initial, 0, column);
    }
    const int blanks = leadingBlankCells(_month);
    for (int day = 1; day <= _month.daysInMonth(); ++day) {
        const QString iso = toIsoDate(QDate(_month.year(), _month.month(), day));
        const auto found = byDate.constFind(iso);
        // The status can be worked out once per cell, because the items of a day share its date. A
        // day missing from the table gets no dot.
        const std::optional<DueStatus> dot =
            found != byDate.constEnd() ? std::optional(dueStatus(iso, _today)) : std::nullopt;
        // Without a selection the comparison with the empty optional is false, so no cell is
        // marked.
        auto *cell = new DayCell(day, dot, _selectedDay == iso, iso == _today);
        cell->setObjectName(QStringLiteral("day-") + iso);
        connect(cell, &QAbstractButton::clicked, this, [this, iso] { selectDay(iso); });
        // Places the day in the grid, counting from 0 after the blanks. In a month that starts on
        // a Wednesday there are 3 blanks: day 1 gets slot 3, so row 1, column 3, and day 5 gets
        // slot 7, so row 2, column 0.
        const int slot = blanks + day - 1;
        grid->addWidget(cell, 1 + slot / 7, slot % 7);
    }
    card->body()->addLayout(grid);
    _itemsLayout->addWidget(card, 0, Qt::AlignHCenter);

    if (!_selectedDay) {
        auto *hint = new ui::Label(QStringLiteral("Toque em um dia para ver o que vence nele."), &ui::TextTheme::bodyMedium,
                                   &ui::ColorScheme::onSurfaceVariant);
        hint->setObjectName(QStringLiteral("calendarHint"));
        hint->setAlignment(Qt::AlignCenter);
        _itemsLayout->addWidget(hint);
        return;
    }
    auto *heading = new ui::Label(formatDayHeader(*_selectedDay, parseIsoDate(_today)), &ui::TextTheme::titleSmall);
    heading->setObjectName(QStringLiteral("dayHeading"));
    heading->setFontRole(&ui::TextTheme::titleSmall, QFont::DemiBold);
    _itemsLayout->addWidget(heading);
    // value() gives an empty list for a day without items. The list holds what the chosen kind
    // lets through, so a day can be empty under one chip and filled under another.
    const auto dayItems = byDate.value(*_selectedDay);
    if (dayItems.isEmpty()) {
        auto *none = new ui::Card;
        none->setObjectName(QStringLiteral("emptyDay"));
        none->body()->addWidget(new ui::Label(QStringLiteral("Nada pendente neste dia."), &ui::TextTheme::bodyMedium,
                                              &ui::ColorScheme::onSurfaceVariant));
        _itemsLayout->addWidget(none);
        return;
    }
    // Compact rows leave out the account name.
    _itemsLayout->addWidget(cardOfRows(dayItems, true));
}

}  // namespace vorlek::features
