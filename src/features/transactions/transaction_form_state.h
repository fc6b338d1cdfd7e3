#pragma once

#include "domain/records.h"
#include "data/repositories/recurrence_rule.h"
#include "data/repositories/transaction_draft.h"
#include "features/transactions/transaction_form.h"
#include "shared/ui/drop_down.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vorlek::features {

// The lists the form offers from.
struct FormLists {
    QList<Account> accounts;
    QList<Category> categories;
    QList<CreditCard> cards;
    bool cardsModule = false;
};

// What the form shows for a state: items, labels and which blocks are present.
struct TransactionFormView {
    std::vector<ui::DropDownItem> categories;
    std::vector<ui::DropDownItem> sources;
    QVariant sourceValue;
    QString sourceLabel;
    bool merged = false;
    std::optional<CreditCard> chosenCard;
    bool showInstallments = false;
    std::vector<ui::DropDownItem> installmentItems;
    QString installmentNote;
    QString invoiceHint;
    std::vector<ui::DropDownItem> destinations;
    QString dateHeading;
    QString paidTitle;
    QString repeatSubtitle;
    QString intervalSuffix;
    QString endDateChip;
};

// The state of the entry form, free of widgets.
struct TransactionFormState {
    std::optional<TransactionRecord> existing;
    TransactionType type = TransactionType::expense;
    qint64 amountCents = 0;
    QString description;
    QString notes;
    QString date;
    std::optional<QString> categoryId;
    std::optional<QString> accountId;
    std::optional<QString> toAccountId;
    std::optional<PaymentMethod> paymentMethod;
    std::optional<QString> cardId;
    bool paid = true;
    bool showNotes = false;
    bool repeat = false;
    RecurrenceFrequency frequency = RecurrenceFrequency::monthly;
    QString intervalText = QStringLiteral("1");
    std::optional<QString> endDate;
    qint64 installments = 1;

    static TransactionFormState start(const TransactionFormArgs &args, const QString &today);

    void chooseType(TransactionType next);
    // A value of the source field: "acc:<id>" or "card:<id>" in the merged field, an id otherwise.
    void chooseSource(const QString &value, bool merged);
    void chooseFrequency(RecurrenceFrequency next);
    // Where the end-date picker opens: the chosen end, else a year after the entry's date.
    QDate endPickerStart() const;

    // Also applies the defaults of drawing: the first offered account, no category of the other kind.
    TransactionFormView view(const FormLists &lists, const QString &today);
    TransactionDraft draft() const;
    RecurrenceRule rule() const;
    // The first message that keeps the draft from being stored, or none.
    std::optional<QString> checkBeforeSave(const TransactionDraft &draft) const;
};

}  // namespace vorlek::features
