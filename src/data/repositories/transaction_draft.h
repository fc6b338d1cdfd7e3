#pragma once

#include "domain/enums.h"

#include <QString>

#include <optional>

namespace vorlek {

// What the transaction form hands to every operation that creates or edits an entry. A draft
// with a `cardId` is a card entry; every other draft is an account entry.
struct TransactionDraft {
    TransactionType type = TransactionType::expense;
    qint64 amountCents = 0;
    QString date;
    // Null for card entries, empty when the form has none chosen.
    std::optional<QString> accountId;
    TransactionStatus status = TransactionStatus::paid;
    QString description;
    std::optional<QString> categoryId;
    std::optional<QString> toAccountId;
    QString notes;
    std::optional<QString> cardId;
    std::optional<PaymentMethod> paymentMethod;

    // The first pt-BR message that applies, or none when the draft is acceptable. Only the
    // form of the date is checked: "2025-02-30" passes.
    std::optional<QString> validate() const;
    // Raises an ArgumentError with the message of validate(), when there is one.
    void requireValid() const;

    bool isCardEntry() const { return cardId.has_value(); }
    bool isTransfer() const { return type == TransactionType::transfer; }
    // A transfer carries a destination and neither category nor payment method; every other
    // type the reverse.
    std::optional<QString> storedCategoryId() const;
    std::optional<QString> storedToAccountId() const;
    std::optional<PaymentMethod> storedPaymentMethod() const;

    friend bool operator==(const TransactionDraft &, const TransactionDraft &) = default;
};

// True for a "yyyy-MM-dd" text of ASCII digits, with nothing around it.
bool looksLikeIsoDate(const QString &text);

}  // namespace vorlek
