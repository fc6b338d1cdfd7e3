/*
 * Turns entries into list rows and shows them in a view whose activated row opens the entry's
 * form. `transactionTile` picks a fill helper by entry type and then lays the pending look over
 * the result; `groupedTransactions` calls it for each entry under day headings. The view takes its
 * rows from `entryRows` or from a caller, and both ways end in `showRows`, which updates the model
 * and `_rows` together. `openEntry` later finds the record through `_rows`, so the two must
 * describe the same list.
 */
#include "features/transactions/transaction_tile.h"

#include "app/pages/app_context.h"
#include "core/dates.h"
#include "domain/balances.h"
#include "domain/enums.h"
#include "features/transactions/transaction_form.h"
#include "shared/ui/detached_task.h"
#include "shared/display/empty_state.h"
#include "features/transactions/entry_rows.h"
#include "shared/display/lazy_row_model.h"
#include "shared/display/row_list_view.h"

#include <algorithm>
#include <vector>


namespace vorlek::features {
namespace {

constexpr ui::Glyph cardPaymentGlyph{0xeff1};
// Rows carry fixed colours: the transfer avatar and the avatar of an entry without category.
constexpr quint32 transferArgb = 0xFF1E88E5;
constexpr quint32 noCategoryArgb = 0xFF79747E;

// A dash stands both for no account and for an id the map no longer knows, so a subtitle never
// ends up with an empty part.
QString accountName(const std::optional<QString> &id, const TransactionLookups &lookups)
{
    if (!id) {
        return QStringLiteral("—");
    }
    const auto found = lookups.accounts.constFind(*id);
    return found == lookups.accounts.cend() ? QStringLiteral("—") : found->name;
}

// Null for an entry without category and for an unknown id alike. The pointer leads into the map
// in `lookups`, so it holds only while that map lives unchanged.
const Category *categoryOf(const TransactionRecord &entry, const TransactionLookups &lookups)
{
    if (!entry.categoryId) {
        return nullptr;
    }
    const auto found = lookups.categories.constFind(*entry.categoryId);
    return found == lookups.categories.cend() ? nullptr : &*found;
}

QString sourceLabel(const TransactionRecord &entry, const TransactionLookups &lookups)
{
    // A card known to the map wins over the account; an unknown card falls through to the
    // account's name. With a count of 12 and number 3 the label ends in " · 3/12", and with no
    // number in " · 1/12".
    if (entry.cardId && entry.type != TransactionType::cardPayment) {
        const auto card = lookups.cards.constFind(*entry.cardId);
        if (card != lookups.cards.cend()) {
            QString label = card->name;
            if (entry.installmentCount) {
                label += QStringLiteral(" · %1/%2").arg(entry.installmentNumber.value_or(1)).arg(*entry.installmentCount);
            }
            return label;
        }
    }
    return accountName(entry.accountId, lookups);
}

void fillExpenseOrIncome(ui::ListRow &row, const TransactionRecord &entry, const TransactionLookups &lookups)
{
    const bool income = entry.type == TransactionType::income;
    const Category *category = categoryOf(entry, lookups);
    if (category != nullptr) {
        row.iconKey = category->icon;
        row.color = category->color;
    } else {
        row.glyph = ui::glyphs::labelOutline;
        row.color = noCategoryArgb;
    }
    // The title is the description, else the category's name, else the word for the type.
    const QString fallback = category != nullptr ? category->name : (income ? QStringLiteral("Receita") : QStringLiteral("Despesa"));
    row.title = entry.description.isEmpty() ? fallback : entry.description;
    QStringList parts;
    // Without a description the category's name is already the title, so the subtitle leaves it
    // out.
    if (category != nullptr && !entry.description.isEmpty()) {
        parts << category->name;
    }
    if (entry.paymentMethod) {
        parts << label(*entry.paymentMethod);
    }
    parts << sourceLabel(entry, lookups);
    row.subtitle = parts.join(QStringLiteral(" · "));
    // The sign comes from the type, not from the record: 5000 cents stay 5000 for an income and
    // become -5000 for an expense.
    row.amountCents = income ? entry.amountCents : -entry.amountCents;
    row.amountKind = income ? ui::AmountKind::income : ui::AmountKind::expense;
    row.amountSign = true;
}

void fillTransfer(ui::ListRow &row, const TransactionRecord &entry, const TransactionLookups &lookups,
                  const std::optional<QString> &perspective)
{
    row.glyph = ui::glyphs::swapHoriz;
    row.color = transferArgb;
    row.title = entry.description.isEmpty() ? QStringLiteral("Transferência") : entry.description;
    row.subtitle = sourceLabel(entry, lookups) + QStringLiteral(" → ") + accountName(entry.toAccountId, lookups);
    row.amountKind = ui::AmountKind::transfer;
    if (perspective) {
        // `effectOn` gets a copy marked as paid, so the amount is what the transfer does to this
        // account once paid, even while the entry is pending. The entry itself keeps its status,
        // which `transactionTile` still reads afterwards.
        TransactionRecord paid = entry;
        paid.status = TransactionStatus::paid;
        row.amountCents = effectOn(*perspective, paid);
        row.amountSign = true;
    } else {
        // With no account to look from, the transfer is neither gain nor loss: the plain amount,
        // and `amountSign` stays at its default.
        row.amountCents = entry.amountCents;
    }
}

void fillCardPayment(ui::ListRow &row, const TransactionRecord &entry, const TransactionLookups &lookups)
{
    row.glyph = cardPaymentGlyph;
    row.color = transferArgb;
    row.title = entry.description.isEmpty() ? QStringLiteral("Pagamento de fatura") : entry.description;
    row.subtitle = accountName(entry.accountId, lookups);
    row.amountCents = -entry.amountCents;
    row.amountKind = ui::AmountKind::transfer;
}

}  // namespace

ui::ListRow transactionTile(const TransactionRecord &entry, const TransactionLookups &lookups,
                            const std::optional<QString> &perspectiveAccountId)
{
    ui::ListRow row;
    row.id = entry.id;
    switch (entry.type) {
    case TransactionType::expense:
    case TransactionType::income:
        fillExpenseOrIncome(row, entry, lookups);
        break;
    case TransactionType::transfer:
        fillTransfer(row, entry, lookups, perspectiveAccountId);
        break;
    case TransactionType::cardPayment:
        fillCardPayment(row, entry, lookups);
        break;
    }
    // Must follow the switch, since the fill helpers set `amountKind` too and would overwrite the
    // muted one. Amount and sign stay as they were filled.
    if (entry.status == TransactionStatus::pending) {
        row.mark = QStringLiteral("Pendente");
        row.amountKind = ui::AmountKind::muted;
    }
    return row;
}

ui::ListRows groupedTransactions(const QList<TransactionRecord> &entries, const TransactionLookups &lookups,
                                 const std::optional<QString> &perspectiveAccountId, const QDate &today)
{
    // Groups keep the order in which their date first occurs, entries their order within it.
    // Callers pass entries sorted by date, so a run of one date is looked up once.
    std::vector<std::vector<const TransactionRecord *>> groups;
    // Holds indexes rather than pointers, because `groups` may move its elements as it grows.
    QHash<QString, std::size_t> groupOf;
    const QString *runDate = nullptr;
    std::vector<const TransactionRecord *> *run = nullptr;
    for (const TransactionRecord &entry : entries) {
        // Dates 05, 05, 04, 05 make three lookups and two groups: 05 with three entries and 04
        // with one. Unsorted input is therefore still grouped correctly, only with more lookups.
        if (runDate == nullptr || entry.date != *runDate) {
            auto found = groupOf.constFind(entry.date);
            if (found == groupOf.cend()) {
                found = groupOf.insert(entry.date, groups.size());
                groups.emplace_back();
            }
            // Taken after the possible `emplace_back`, which can invalidate earlier pointers into
            // `groups`.
            run = &groups[*found];
            runDate = &entry.date;
        }
        run->push_back(&entry);
    }
    ui::ListRows rows;
    // One row for each entry plus one heading for each group.
    rows.reserve(entries.size() + std::ssize(groups));
    for (const auto &group : groups) {
        // `front` is valid because a new group receives its first entry in the same pass that
        // creates it.
        const QString &date = group.front()->date;
        rows.append(ui::ListRow::headingRow(QStringLiteral("day:") + date, formatDayHeader(date, today)));
        for (const TransactionRecord *entry : group) {
            rows.append(transactionTile(*entry, lookups, perspectiveAccountId));
        }
    }
    return rows;
}

ui::EmptyState *noTransactions(const std::optional<QString> &message, QWidget *parent)
{
    // Only an absent message gives the standard text; an empty string that is present is passed on
    // as it is.
    return new ui::EmptyState(ui::glyphs::receiptLong, QStringLiteral("Nenhum lançamento"),
                              message.value_or(QStringLiteral("Toque no botão + para registrar uma receita, despesa ou transferência.")),
                              nullptr, parent);
}

namespace {

// Rows a layout pass takes at once (Qt visits each row's index): a list of every date lays out in
// slices of a few milliseconds, a month or a card's list in one.
constexpr int layoutBatch = 20'000;

}  // namespace

TransactionListView::TransactionListView(QWidget *parent) : ui::RowListView(parent), _model(new ui::LazyRowModel(this))
{
    setLayoutMode(QListView::Batched);
    setBatchSize(layoutBatch);
    setModel(_model);
    connect(this, &ui::RowListView::rowActivated, this, &TransactionListView::openEntry);
}

void TransactionListView::setEntries(const QList<TransactionRecord> &entries, const TransactionLookups &lookups,
                                     const std::optional<QString> &perspectiveAccountId, const QDate &today, bool grouped)
{
    std::shared_ptr<const EntryRows> rows = entryRows(
        entries, {.lookups = lookups, .perspectiveAccountId = perspectiveAccountId, .today = today, .grouped = grouped});
    // Worked out while the model still has the old rows and before `rows` is moved away. The same
    // source is then passed as the basis, so `showRows` keeps the change.
    const ui::RowSourceChange change = ui::changeBetween(_model->source().get(), *rows);
    showRows(std::move(rows), change, _model->source());
}

void TransactionListView::showRows(std::shared_ptr<const EntrySource> rows, ui::RowSourceChange change,
                                   const std::weak_ptr<const ui::RowSource> &basis)
{
    // A change names rows relative to its basis, so against another list it would touch the wrong
    // ones. An expired basis locks to null and matches only a model that has no source yet.
    if (basis.lock() != _model->source()) {
        change = {};
    }
    // Set before the model is told, so that a call to `entry` made while the model updates already
    // searches the new rows.
    _rows = rows;
    _model->show(std::move(rows), change);
}

const TransactionRecord *TransactionListView::entry(const QString &id) const
{
    if (!_rows) {
        return nullptr;
    }
    // A tapped row is the current one: no walk over a long list.
    const int current = currentIndex().row();
    // The id is compared as well, since the caller may ask for an entry other than the current
    // row's. The null test covers positions that yield no entry.
    if (const TransactionRecord *shown = _rows->entryAt(current); shown != nullptr && shown->id == id) {
        return shown;
    }
    // A linear walk, reached only when the current row is not the one asked for. The pointer
    // returned belongs to the rows, so it should not be kept past the next `showRows`.
    for (int position = 0; position < _rows->size(); ++position) {
        if (const TransactionRecord *listed = _rows->entryAt(position); listed != nullptr && listed->id == id) {
            return listed;
        }
    }
    return nullptr;
}

void TransactionListView::openEntry(const QString &id)
{
    app::AppContext *context = app::contextOf(this);
    const TransactionRecord *found = entry(id);
    // An id that has left the list in the meantime opens nothing.
    if (context == nullptr || found == nullptr) {
        return;
    }
    ui::startDetached(showTransactionForm(this, *context, TransactionFormArgs{.existing = *found}), "entry row");
}

}  // namespace vorlek::features
