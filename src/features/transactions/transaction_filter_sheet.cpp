/*
 * Lets the user edit a transaction filter in a sheet and hands back the result. The panel works on
 * its own copy of the filter: the switch, chips and drop-downs write straight into that copy, so
 * the caller's filter stays as it was. The account, card and category lists come from watched
 * providers and are filled again when those change, with the selection taken from the copy.
 * Closing goes through one callback: applying passes the copy, clearing passes a default filter,
 * and the awaiting coroutine returns that value to its caller.
 */
#include "features/transactions/transaction_filter_sheet.h"

#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "shared/ui/button.h"
#include "shared/ui/chips.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/label.h"
#include "shared/ui/switch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorlek::features {
namespace {

// A row of choice chips, "Todos" first, that stands for one optional value: exactly one chip is
// on, and only "Todos" clears the value.
template<typename E>
class EnumChips : public QWidget {
public:
    // `value` is kept by reference, so the variable passed in must live as long as the chips can
    // be clicked. `changed` is copied into each chip's handler.
    EnumChips(const QString &name, std::initializer_list<E> values, std::optional<E> &value, std::function<void()> changed)
        : _value(value)
    {
        setObjectName(name);
        auto *row = new ui::FlowLayout(this, 8, 8);
        row->setContentsMargins(0, 0, 0, 0);
        add(row, QStringLiteral("Todos"), std::nullopt, changed);
        for (const E item : values) {
            add(row, label(item), item, changed);
        }
        refresh();
    }

    void refresh()
    {
        for (const auto &[item, chip] : _chips) {
            chip->setChecked(item == _value);
        }
    }

private:
    void add(ui::FlowLayout *row, const QString &text, std::optional<E> item, const std::function<void()> &changed)
    {
        auto *chip = new ui::ChoiceChip(text, this);
        chip->setObjectName(objectName() + QLatin1Char('_') + (item ? enumName(*item) : QStringLiteral("all")));
        row->addWidget(chip);
        // Assigns first, then redraws, then reports, so `changed` sees the new value. Clicking the
        // chip already on assigns the same value again and refresh() restores its check, so the
        // row is never left with none on.
        connect(chip, &QAbstractButton::clicked, this, [this, item, changed] {
            _value = item;
            refresh();
            changed();
        });
        _chips.append({item, chip});
    }

    std::optional<E> &_value;
    QList<std::pair<std::optional<E>, ui::ChoiceChip *>> _chips;
};

// An invalid variant means no choice and becomes an empty optional; valueOf() is the way back.
std::optional<QString> idOf(const QVariant &value)
{
    return value.isValid() ? std::optional(value.toString()) : std::nullopt;
}

QVariant valueOf(const std::optional<QString> &id)
{
    return id ? QVariant(*id) : QVariant();
}

// The sheet: its controls hold a working copy of the filter until "Aplicar" or "Limpar".
class FilterSheetPanel : public ui::FormPanel {
public:
    FilterSheetPanel(app::AppContext &context, const TransactionFilter &filter, ui::FormCloser<TransactionFilter> close)
        : ui::FormPanel(QStringLiteral("Filtros"), QStringLiteral("Aplicar")),
          _draft(filter),
          _watcher(new app::ProviderWatcher(context.container, [this] { readLists(); }, this))
    {
        setObjectName(QStringLiteral("filterSheet"));
        _allPeriods = addField(new ui::SwitchTile(QStringLiteral("Todo o período"), QStringLiteral("Desligado: mostra um mês por vez.")));
        _allPeriods->setObjectName(QStringLiteral("allPeriodsSwitch"));
        _allPeriods->setChecked(_draft.allPeriods);
        connect(_allPeriods, &ui::SwitchTile::toggled, this, [this](bool on) { _draft.allPeriods = on; });

        addField(new ui::Label(QStringLiteral("Tipo"), &ui::TextTheme::titleSmall));
        // The chips write into `_draft.type` themselves, which leaves the callback nothing to do.
        addField(new EnumChips<TransactionType>(
            QStringLiteral("typeChips"),
            {TransactionType::expense, TransactionType::income, TransactionType::transfer, TransactionType::cardPayment}, _draft.type,
            [] {}));
        addField(new ui::Label(QStringLiteral("Status"), &ui::TextTheme::titleSmall));
        addField(new EnumChips<TransactionStatus>(QStringLiteral("statusChips"), {TransactionStatus::paid, TransactionStatus::pending},
                                                  _draft.status, [] {}));

        _account = addField(new ui::DropDown(QStringLiteral("Conta")));
        _account->setObjectName(QStringLiteral("accountFilter"));
        connect(_account, &ui::DropDown::activated, this, [this](int, const QVariant &value) { _draft.accountId = idOf(value); });
        _card = addField(new ui::DropDown(QStringLiteral("Cartão")));
        _card->setObjectName(QStringLiteral("cardFilter"));
        connect(_card, &ui::DropDown::activated, this, [this](int, const QVariant &value) { _draft.cardId = idOf(value); });
        _category = addField(new ui::DropDown(QStringLiteral("Categoria")));
        _category->setObjectName(QStringLiteral("categoryFilter"));
        connect(_category, &ui::DropDown::activated, this, [this](int, const QVariant &value) { _draft.categoryId = idOf(value); });
        // Called only now because it fills the three drop-downs; nothing is watched before this,
        // so the watcher has no reason to call it earlier.
        readLists();

        // "Limpar" and "Aplicar" share the last line in equal halves.
        auto *buttons = new QWidget;
        auto *row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto *clear = new ui::Button(QStringLiteral("Limpar"), ui::Button::Variant::outlined);
        clear->setObjectName(QStringLiteral("clearFiltersButton"));
        row->addWidget(clear, 1);
        // The base panel has its submit button in its own layout; it is taken out there before it
        // joins the row beside "Limpar".
        layout()->removeWidget(submitButton());
        row->addWidget(submitButton(), 1);
        layout()->addWidget(buttons);
        // Closes with a value rather than without one, so the caller can tell a cleared filter
        // from a dismissed sheet.
        connect(clear, &QAbstractButton::clicked, this, [close] { close(TransactionFilter{}); });
        setSubmit([this, close](ui::FlowGuard) -> QCoro::Task<void> {
            markDone();
            close(_draft);
            co_return;
        });
    }

private:
    // The lists follow their providers while the sheet is open; the choices made stay.
    void readLists()
    {
        // Each run drops the watches of the run before and takes them anew, so they don't pile up
        // with every change.
        _watcher->clear();
        const QList<Account> accounts = _watcher->watch(app::accountsProvider).valueOr();
        const QList<CreditCard> cards = _watcher->watch(app::cardsProvider).valueOr();
        const QList<Category> categories = _watcher->watch(app::categoriesProvider).valueOr();
        _account->setItems(accountFilterItems(accounts));
        // Selected after the items are in place, and from the draft rather than from the control,
        // so refilling the list doesn't lose the choice.
        _account->setCurrentValue(valueOf(_draft.accountId));
        // Hiding the field leaves `_draft.cardId` as it is.
        _card->setVisible(!cards.isEmpty());
        _card->setItems(cardFilterItems(cards));
        _card->setCurrentValue(valueOf(_draft.cardId));
        _category->setItems(categoryFilterItems(categories));
        _category->setCurrentValue(valueOf(_draft.categoryId));
    }

    TransactionFilter _draft;
    app::ProviderWatcher *_watcher;
    ui::SwitchTile *_allPeriods = nullptr;
    ui::DropDown *_account = nullptr;
    ui::DropDown *_card = nullptr;
    ui::DropDown *_category = nullptr;
};

}  // namespace

QCoro::Task<std::optional<TransactionFilter>> showFilterSheet(QWidget *anchor, app::AppContext &context, TransactionFilter filter)
{
    // The builder captures a pointer, not a copy, so the context must outlive the sheet. `filter`
    // is taken by value and lives in the coroutine.
    app::AppContext *const shared = &context;
    co_return co_await ui::showAdaptiveForm<TransactionFilter>(
        anchor, [shared, filter](ui::FormCloser<TransactionFilter> close) -> QWidget * {
            return new FilterSheetPanel(*shared, filter, std::move(close));
        });
}

}  // namespace vorlek::features
