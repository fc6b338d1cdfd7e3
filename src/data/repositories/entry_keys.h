#pragma once

// A list of entries as a window over the table: the keys of every entry a filter and a search
// pass, in the list's order, with the sums of what passed, read on the worker in one pass; the
// records themselves are read a page at a time, for the rows on screen.

#include "data/database/transaction_context.h"
#include "domain/balances.h"
#include "domain/records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorlek {

// What narrows the list. Every user text reaches SQL as a bound value.
struct EntryCriteria {
    // Inclusive ISO dates; none on both sides takes every date.
    std::optional<QString> firstDay;
    std::optional<QString> lastDay;
    // Matches the source or the destination account.
    std::optional<QString> accountId;
    std::optional<QString> cardId;
    // The invoice key (yyyy-MM) an entry on a card carries.
    std::optional<QString> invoiceMonth;
    std::optional<QString> categoryId;
    std::optional<TransactionType> type;
    std::optional<TransactionStatus> status;
    // The searched text, already trimmed and in lower case; empty searches nothing. It is found,
    // in any case, marks counting, in the line that joins with blanks the description, the notes
    // and the names of the category, the account and the destination account.
    QString needle;
    // The names those ids stand for (the lookups the rows show); a missing one is empty text.
    QHash<QString, QString> categoryNames;
    QHash<QString, QString> accountNames;

    friend bool operator==(const EntryCriteria &, const EntryCriteria &) = default;
};

// The entries that pass, in the list's order: newest date first, then newest created, then rowid.
struct EntryKeys {
    std::vector<qint64> rowids;
    // Where each day starts among `rowids`, ascending, with its date.
    std::vector<int> dayStarts;
    QStringList dayDates;
    // Money in and out of the paid entries that passed.
    PeriodSummary summary;
    // Whether each entry of `rowids` waits to be paid, and how many do.
    std::vector<bool> pending;
    qsizetype pendingCount = 0;
    // Whether the profile has any live entry at all, whatever passed.
    bool profileHasEntries = false;
    // Rows that passed the criteria but make no entry, left out (sorted rowids).
    std::vector<qint64> unreadable;
    // What each entry of `rowids` adds to `summary`, and the sum of their sizes (stopped at the
    // end of the range): while that stays far from the 64-bit ends the summary is their plain sum,
    // so a change of a few rows moves it by those rows alone (patchEntryKeys).
    std::vector<PeriodSummary> shares;
    qint64 shareMagnitude = 0;
};

// Thrown out of a read that `isStale` stopped.
struct StaleRead {};

// Reads the keys on the worker. `isStale` is asked every few hundred rows; once it says yes the
// read stops with StaleRead.
EntryKeys readEntryKeys(TransactionContext &tx, const EntryCriteria &criteria, const std::function<bool()> &isStale = {});

// The first entries that pass, in the list's order: what a screen shows first, read through the
// date index without visiting the other rows.
struct EntryHead {
    EntryKeys keys;
    // Every row that passes was read (fewer than asked for within the criteria's own dates):
    // the keys are the whole list's, with its sums and unreadable rows.
    bool complete = false;
};

// At most `count` rows of the list's head; stops (StaleRead) between days once `isStale` says so.
EntryHead readEntryHead(TransactionContext &tx, const EntryCriteria &criteria, int count, const std::function<bool()> &isStale = {});

// The keys of `criteria` after a commit that wrote the rows `changed`, from `before`, the whole
// keys of the same criteria read before it: only the changed rows, and the creation instants of
// the entries listed on their days, are read again. None where only a whole read can tell: sums
// that may have stopped at a 64-bit end, a day whose stored text is not plain ASCII.
std::optional<EntryKeys> patchEntryKeys(TransactionContext &tx, const EntryKeys &before, const EntryCriteria &criteria,
                                        const QSet<qint64> &changed);

// The records of `rowids` by rowid; a row gone or unreadable since is left out.
QHash<qint64, TransactionRecord> readEntriesAt(TransactionContext &tx, std::span<const qint64> rowids);

// Every entry that passes, read whole in the list's order: for short lists such as one invoice's.
struct ListedEntries {
    QList<TransactionRecord> entries;
    // Rows that passed the criteria but make no entry, left out (sorted rowids).
    std::vector<qint64> unreadable;
};
ListedEntries readListedEntries(TransactionContext &tx, const EntryCriteria &criteria);

// Whether `haystack` holds `needle` as the search compares them: in any case (Qt's case
// folding), marks counting. The SQL function the key read calls, for a table test to compare.
bool searchTextHolds(std::string_view haystack, std::string_view needle);

}  // namespace vorlek
