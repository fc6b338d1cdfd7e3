#pragma once

#include "data/repositories/entry_keys.h"
#include "domain/records.h"
#include "domain/balances.h"
#include "domain/enums.h"
#include "features/transactions/transaction_tile.h"
#include "shared/ui/drop_down.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vorlek::features {

// What narrows the transactions screen: one month or every date, and the entries' account, card,
// category, type and status. The default value narrows nothing and shows one month.
struct TransactionFilter {
    bool allPeriods = false;
    std::optional<QString> accountId;
    std::optional<QString> cardId;
    std::optional<QString> categoryId;
    std::optional<TransactionType> type;
    std::optional<TransactionStatus> status;

    // Every set criterion holds; the account matches the source or the destination. The period
    // is the screen's business.
    bool matches(const TransactionRecord &entry) const;
    // The criteria in use, all periods counting as one: 0 to 6.
    int activeCount() const;

    friend bool operator==(const TransactionFilter &, const TransactionFilter &) = default;
};

// The text with its first character in upper case: "março de 2025" → "Março de 2025".
QString capitalizeFirst(const QString &text);

// The first day of the month `step` months away from the month of `month`.
QDate movedMonth(QDate month, int step);

// The month navigator's label: "Março de 2025".
QString navigatorMonthLabel(QDate month);

// The search of the transactions screen: whether an entry's search line holds the search text
// (trimmed, in any case; marks count). The search line joins, with blanks, the description, the
// notes and the names of the category, the account and the destination account. Made once per
// search, it tests each entry without looking names up; several threads may test at once, each
// with its own `line`.
class EntrySearch {
public:
    EntrySearch(const QString &search, const TransactionLookups &lookups);

    // No text: every entry passes. `line` is room for the search line, kept from one entry to the next.
    bool matches(const TransactionRecord &entry, QString &line) const;

private:
    QString _needle;
    TransactionLookups _lookups;
    // Without a blank the needle cannot span two parts of the line: the ids whose names hold it.
    QSet<QString> _categoriesNamed;
    QSet<QString> _accountsNamed;
};

// The entries the screen lists, in their given order: those of `month` (unless the filter takes
// every date) that pass the filter and whose search line holds the search text (trimmed, in any
// case; marks count). The search line joins, with blanks, the description, the notes and the
// names of the category, the account and the destination account.
QList<TransactionRecord> listedEntries(const QList<TransactionRecord> &entries, const TransactionFilter &filter, QDate month,
                                       const QString &search, const TransactionLookups &lookups);

// The same narrowing as `listedEntries`, for a read of the table: the month (unless every date),
// the filter's criteria and the search, with the lookups' names.
EntryCriteria entryCriteria(const TransactionFilter &filter, QDate month, const QString &search, const TransactionLookups &lookups);

// "Entradas" and "Saídas" of the listed entries: only paid ones count, transfers and invoice
// payments never.
PeriodSummary listedSummary(const QList<TransactionRecord> &listed);

// The placeholder's message: the standard invitation for a profile without entries, else the
// hint that the month or the filter hide them.
std::optional<QString> emptyListMessage(bool profileHasEntries);

// The choices of the filter sheet's drop-downs, "all" (no value) first.
std::vector<ui::DropDownItem> accountFilterItems(const QList<Account> &accounts);
std::vector<ui::DropDownItem> cardFilterItems(const QList<CreditCard> &cards);
std::vector<ui::DropDownItem> categoryFilterItems(const QList<Category> &categories);

}  // namespace vorlek::features
