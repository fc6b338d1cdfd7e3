/*
 * Checks a draft from the transaction form and settles which optional fields reach the row.
 * validate goes from what all entries share to what the kind of entry needs and stops at the first
 * message; requireValid turns that message into an exception. The stored getters drop values that
 * do not fit the type, so leftovers in the form are not saved.
 */
#include "data/repositories/transaction_draft.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace vorlek {

namespace {

bool missing(const std::optional<QString> &id)
{
    return !id || id->isEmpty();
}

// Runs for transfers as well as plain account entries. A card payment is refused first, so the
// user is sent to the card's screen rather than asked for an account.
std::optional<QString> accountEntryMessage(const TransactionDraft &draft)
{
    if (draft.type == TransactionType::cardPayment) {
        return QStringLiteral("Pague faturas pela tela do cartão.");
    }
    if (missing(draft.accountId)) {
        return QStringLiteral("Escolha a conta.");
    }
    return std::nullopt;
}

std::optional<QString> transferMessage(const TransactionDraft &draft)
{
    if (missing(draft.toAccountId)) {
        return QStringLiteral("Escolha a conta de destino.");
    }
    // accountEntryMessage has already refused a missing source account, so this compares two ids
    // that are both present.
    if (draft.toAccountId == draft.accountId) {
        return QStringLiteral("A conta de origem e a de destino precisam ser diferentes.");
    }
    return std::nullopt;
}

}  // namespace

bool looksLikeIsoDate(const QString &text)
{
    // Anchoring makes the whole text count: "2025-01-02 10:00" fails although it begins with a
    // date.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    return pattern.match(text).hasMatch();
}

std::optional<QString> TransactionDraft::validate() const
{
    if (amountCents < 1) {
        return QStringLiteral("Informe um valor maior que zero.");
    }
    if (!looksLikeIsoDate(date)) {
        return QStringLiteral("Data inválida.");
    }
    if (!isCardEntry()) {
        if (auto message = accountEntryMessage(*this)) {
            return message;
        }
        if (isTransfer()) {
            // A transfer needs no category.
            return transferMessage(*this);
        }
    } else if (type != TransactionType::expense && type != TransactionType::income) {
        return QStringLiteral("No cartão só é possível lançar compras ou estornos.");
    }
    if (!categoryId) {
        return QStringLiteral("Escolha uma categoria.");
    }
    return std::nullopt;
}

void TransactionDraft::requireValid() const
{
    if (const auto message = validate()) {
        throw ArgumentError(*message);
    }
}

std::optional<QString> TransactionDraft::storedCategoryId() const
{
    return isTransfer() ? std::nullopt : categoryId;
}

std::optional<QString> TransactionDraft::storedToAccountId() const
{
    return isTransfer() ? toAccountId : std::nullopt;
}

std::optional<PaymentMethod> TransactionDraft::storedPaymentMethod() const
{
    return isTransfer() ? std::nullopt : paymentMethod;
}

}  // namespace vorlek
