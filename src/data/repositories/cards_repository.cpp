/*
 * Keeps credit cards and writes the purchases, refunds and invoice payments made on them. Input is
 * checked first and rejected by exception, then the card is loaded where its closing and due days
 * or its name are needed, and only then are rows written. purchaseRows and paymentRow are static
 * and build rows without touching the database, while the coroutines supply the clock time and do
 * the writing. Purchases in several installments are tied together by a group id, which
 * deleteInstallmentGroup uses to find them again.
 */
#include "data/repositories/cards_repository.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/ids.h"
#include "data/repositories/repository_queries.h"
#include "data/repositories/row_updates.h"
#include "domain/installments.h"
#include "domain/invoice_months.h"
#include "domain/month_key.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace vorlek {

namespace {

std::optional<QString> storedLast4(const QString &last4)
{
    return last4.isEmpty() ? std::nullopt : std::optional<QString>(last4);
}

// Leaves the sort order unset, so an edited card keeps its place in the list.
CardsCompanion editedCard(const CardFields &fields)
{
    CardsCompanion row;
    row.name = fields.name.trimmed();
    row.brand = fields.brand;
    row.color = fields.color;
    row.limitCents = fields.limitCents;
    row.closingDay = fields.closingDay;
    row.dueDay = fields.dueDay;
    row.paymentAccountId = fields.paymentAccountId;
    row.last4 = storedLast4(fields.last4);
    return row;
}

// Turns the message of validateCard into an ArgumentError, so create and edit stop before anything
// is written.
void requireValidCard(const CardFields &fields)
{
    if (const auto message = CardsRepository::validateCard(fields.closingDay, fields.dueDay, fields.last4, fields.name)) {
        throw ArgumentError(*message);
    }
}

// The first failing rule decides the message. A refund is an income entry on the card, and it must
// be a single row.
void requireValidPurchase(const TransactionDraft &draft, qint64 installments)
{
    if (draft.type != TransactionType::expense && draft.type != TransactionType::income) {
        throw ArgumentError(QStringLiteral("No cartão só é possível lançar compras ou estornos."));
    }
    if (draft.amountCents < 1) {
        throw ArgumentError(QStringLiteral("Informe um valor maior que zero."));
    }
    if (!draft.categoryId) {
        throw ArgumentError(QStringLiteral("Escolha uma categoria."));
    }
    if (installments < 1 || installments > CardsRepository::maxInstallments) {
        throw ArgumentError(QStringLiteral("Número de parcelas inválido (1 a 72)."));
    }
    if (draft.type == TransactionType::income && installments > 1) {
        throw ArgumentError(QStringLiteral("Estorno não pode ser parcelado."));
    }
}

void requirePositive(qint64 amountCents)
{
    if (amountCents < 1) {
        throw ArgumentError(QStringLiteral("Informe um valor maior que zero."));
    }
}

// Skipping deleted rows keeps the deletion time of installments that were removed earlier, and
// keeps them out of the returned count.
Query liveInstallmentsOf(const QString &groupId)
{
    return queries::where(QStringLiteral("installment_group_id = ? AND deleted_at IS NULL"), {groupId});
}

}  // namespace

// Installment i is dated i months after the purchase and joins the invoice i months after the
// first one, whatever its own date would give.
std::vector<TransactionsCompanion> CardsRepository::purchaseRows(const TransactionDraft &draft, const CreditCard &card,
    qint64 count, const QString &groupId, const DateTime &now)
{
    // The card's closing and due days are used only for this first key; later installments count
    // months on from it.
    const QString firstKey = invoiceMonthFor(QStringView(draft.date), card.closingDay, card.dueDay);
    // The loop reads one share for each installment, so the split must return `count` values.
    const QList<qint64> shares = splitInstallments(draft.amountCents, count);
    std::vector<TransactionsCompanion> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        // The first of several installments uses the group id as its own id. A single purchase has
        // an empty group id and needs a fresh one.
        const QString id = (i == 0 && count > 1) ? groupId : newId();
        // Each date is counted from the purchase, not from the previous installment, so a clamped
        // day does not carry over: 31 January 2024 gives 29 February, then 31 March.
        const QString date = i == 0 ? draft.date : addMonthsClamped(draft.date, i);
        auto row = TransactionsCompanion::insert(id, now, now, draft.type, shares[i], date, TransactionStatus::paid);
        row.description = draft.description.trimmed();
        row.categoryId = draft.categoryId;
        row.notes = draft.notes.trimmed();
        row.cardId = std::optional<QString>(card.id);
        row.invoiceMonth = std::optional<QString>(addMonths(firstKey, i));
        // A single purchase leaves the three installment fields unset, and editPurchase reads the
        // missing count as 1.
        if (count > 1) {
            row.installmentGroupId = std::optional<QString>(groupId);
            row.installmentNumber = std::optional<qint64>(i + 1);
            row.installmentCount = std::optional<qint64>(count);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Rules are tried in order and the first broken one gives the message. The name is tested trimmed,
// as it is stored, but the four digits are tested exactly as typed, so a blank around them is
// refused.
std::optional<QString> CardsRepository::validateCard(qint64 closingDay, qint64 dueDay, const QString &last4, const QString &name)
{
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(u"[0-9]{4}"));
    if (name.trimmed().isEmpty()) {
        return QStringLiteral("Dê um apelido para o cartão.");
    }
    if (closingDay < 1 || closingDay > 31) {
        return QStringLiteral("Dia de fechamento inválido (1 a 31).");
    }
    if (dueDay < 1 || dueDay > 31) {
        return QStringLiteral("Dia de vencimento inválido (1 a 31).");
    }
    if (!last4.isEmpty() && !fourDigits.match(last4).hasMatch()) {
        return QStringLiteral("Informe só os 4 últimos dígitos (ou deixe em branco).");
    }
    return std::nullopt;
}

QString CardsRepository::addMonthsClamped(const QString &isoDate, qint64 months)
{
    const QDate purchase = parseIsoDate(isoDate);
    // The month may run past 12: November 2024 plus 3 gives month 14 of 2024. Both daysInMonth and
    // civilDate have to read that as February 2025, where day 30 is clamped to 28.
    const qint64 month = purchase.month() + months;
    const int day = std::min(purchase.day(), daysInMonth(purchase.year(), month));
    return toIsoDate(civilDate(purchase.year(), month, day));
}

Watch<CreditCard> CardsRepository::watchAll(
    std::function<void(const QList<CreditCard> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<CreditCard>(queries::liveBySortOrder(), std::move(onRows), std::move(onError));
}

// The lookup does not filter on deletion, so entries can still be edited on a card that is marked
// deleted.
QCoro::Task<CreditCard> CardsRepository::byId(QString id)
{
    auto card = co_await _db.singleOrNull<CreditCard>(queries::byId(id));
    if (!card) {
        throw StateError(QStringLiteral("Cartão não encontrado."));
    }
    co_return std::move(*card);
}

QCoro::Task<QString> CardsRepository::create(CardFields fields)
{
    requireValidCard(fields);
    const QString id = newId();
    const DateTime now = _db.clock().nowUtc();
    auto row = CardsCompanion::insert(id, now, now, fields.name.trimmed(), fields.brand, fields.color, fields.limitCents,
        fields.closingDay, fields.dueDay);
    row.paymentAccountId = fields.paymentAccountId;
    row.last4 = storedLast4(fields.last4);
    // The position is counted in the same transaction as the insert, so that two new cards cannot
    // end up with the same one. The lambda works on its own copy of the row, hence mutable.
    co_await _db.transaction([row](TransactionContext &tx) mutable {
        row.sortOrder = tx.count<CreditCard>();
        tx.insert(row);
    });
    co_return id;
}

QCoro::Task<void> CardsRepository::edit(QString id, CardFields fields)
{
    requireValidCard(fields);
    co_await updateById(_db, editedCard(fields), std::move(id));
}

QCoro::Task<void> CardsRepository::setArchived(QString id, bool archived)
{
    co_await setArchivedById<CardsCompanion>(_db, std::move(id), archived);
}

QCoro::Task<QString> CardsRepository::createPurchase(TransactionDraft draft, QString cardId, qint64 installments)
{
    // Runs before the card is read, so a bad draft fails without any database access; it also
    // keeps the installment count within the range purchaseRows relies on.
    requireValidPurchase(draft, installments);
    const CreditCard card = co_await byId(cardId);
    QString groupId = installments > 1 ? newId() : QString();
    // The clock is read once, so all installments of a purchase share the same creation time.
    const auto rows = purchaseRows(draft, card, installments, groupId, _db.clock().nowUtc());
    // One transaction for all rows: if an insert fails, no partial set of installments stays
    // behind.
    co_await _db.transaction([rows](TransactionContext &tx) {
        for (const auto &row : rows) {
            tx.insert(row);
        }
    });
    co_return groupId;
}

QCoro::Task<void> CardsRepository::editPurchase(TransactionRecord entry, TransactionDraft draft)
{
    requirePositive(draft.amountCents);
    if (!entry.cardId) {
        throw StateError(QStringLiteral("Cartão não encontrado."));
    }
    const CreditCard card = co_await byId(*entry.cardId);
    TransactionsCompanion row;
    row.updatedAt = _db.clock().nowUtc();
    row.type = draft.type;
    row.amountCents = draft.amountCents;
    row.date = draft.date;
    row.description = draft.description.trimmed();
    row.categoryId = draft.categoryId;
    row.notes = draft.notes.trimmed();
    // A missing count means a single purchase, whose invoice is worked out again from the new date
    // and the card's present days. For an installment the key is left unset and so stays
    // unchanged, which keeps the group on consecutive invoices even if one date is moved.
    if (entry.installmentCount.value_or(1) <= 1) {
        row.invoiceMonth = std::optional<QString>(invoiceMonthFor(QStringView(draft.date), card.closingDay, card.dueDay));
    }
    co_await _db.update(row, queries::byId(entry.id));
}

// Stamps all live rows of the group in a single update, with the same time for change and
// deletion. A second call finds no live rows and returns 0.
QCoro::Task<qint64> CardsRepository::deleteInstallmentGroup(QString groupId)
{
    TransactionsCompanion row;
    const DateTime now = _db.clock().nowUtc();
    row.updatedAt = now;
    row.deletedAt = std::optional<DateTime>(now);
    const Query liveInstallments = liveInstallmentsOf(groupId);
    co_return co_await _db.update(row, liveInstallments);
}

QCoro::Task<void> CardsRepository::payInvoice(InvoicePayment payment)
{
    requirePositive(payment.amountCents);
    // Loading the card confirms that it exists and gives the name used in the description.
    const CreditCard card = co_await byId(payment.cardId);
    co_await _db.insert(paymentRow(payment, card, _db.clock().nowUtc()));
}

// The invoice month comes from the payment and not from its date, so a payment made in May can
// settle the April invoice.
TransactionsCompanion CardsRepository::paymentRow(const InvoicePayment &payment, const CreditCard &card, const DateTime &now)
{
    auto row = TransactionsCompanion::insert(
        newId(), now, now, TransactionType::cardPayment, payment.amountCents, payment.date, TransactionStatus::paid);
    // The card's name is copied into the text, so renaming the card later does not alter old
    // payments.
    row.description = QStringLiteral("Fatura ") + card.name;
    row.accountId = std::optional<QString>(payment.accountId);
    row.notes = QString();
    row.cardId = std::optional<QString>(card.id);
    row.invoiceMonth = std::optional<QString>(payment.invoiceMonth);
    return row;
}

}  // namespace vorlek
