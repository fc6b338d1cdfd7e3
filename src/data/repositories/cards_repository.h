#pragma once

#include "data/database/app_database.h"
#include "data/repositories/transaction_draft.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vorlek {

// The editable fields of a card.
struct CardFields {
    CardBrand brand = CardBrand::other;
    qint64 closingDay = 1;
    quint32 color = 0;
    qint64 dueDay = 10;
    // Checked and stored without trimming; empty stores none.
    QString last4;
    qint64 limitCents = 0;
    QString name;
    std::optional<QString> paymentAccountId;
};

// One payment of a card invoice.
struct InvoicePayment {
    QString accountId;
    qint64 amountCents = 0;
    QString cardId;
    QString date;
    QString invoiceMonth;
};

// Credit cards and the entries that live on a card: purchases and refunds, in one or many
// installments, and invoice payments. Cards are archived, never deleted; a single card entry
// is deleted through TransactionsRepository.
class CardsRepository {
public:
    static constexpr qint64 maxInstallments = 72;

    explicit CardsRepository(AppDatabase &db) : _db(db) {}

    // Live cards, archived ones included, by sort order, then name.
    Watch<CreditCard> watchAll(std::function<void(const QList<CreditCard> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});
    // The card, deleted or not; StateError when there is none.
    QCoro::Task<CreditCard> byId(QString id);

    // The first pt-BR message that applies, or none.
    static std::optional<QString> validateCard(qint64 closingDay, qint64 dueDay, const QString &last4, const QString &name);

    QCoro::Task<QString> create(CardFields fields);
    // Entries already on the card keep their invoice keys when its days change.
    QCoro::Task<void> edit(QString id, CardFields fields);
    QCoro::Task<void> setArchived(QString id, bool archived);

    // Records a purchase or refund in `installments` rows, all or none; returns the group id,
    // or an empty text for a single installment.
    QCoro::Task<QString> createPurchase(TransactionDraft draft, QString cardId, qint64 installments);
    // Changes this one row; a single purchase follows its new date to another invoice, an
    // installment keeps its key.
    QCoro::Task<void> editPurchase(TransactionRecord entry, TransactionDraft draft);
    // Soft-deletes the live installments of a purchase; returns how many.
    QCoro::Task<qint64> deleteInstallmentGroup(QString groupId);
    // The amount is not compared with what the invoice owes.
    QCoro::Task<void> payInvoice(InvoicePayment payment);

    // The date `months` after the purchase, the day clamped to the month's length.
    static QString addMonthsClamped(const QString &isoDate, qint64 months);
    // The rows createPurchase inserts for a valid purchase; groupId is empty for one installment.
    static std::vector<TransactionsCompanion> purchaseRows(const TransactionDraft &draft, const CreditCard &card,
        qint64 installments, const QString &groupId, const DateTime &now);
    // The row payInvoice inserts.
    static TransactionsCompanion paymentRow(const InvoicePayment &payment, const CreditCard &card, const DateTime &now);

private:
    AppDatabase &_db;
};

}  // namespace vorlek
