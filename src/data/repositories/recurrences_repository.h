#pragma once

#include "data/database/app_database.h"
#include "data/repositories/recurrence_rule.h"
#include "data/repositories/transaction_draft.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vorlek {

// Recurring series and their occurrences. An occurrence is an ordinary transaction that names
// its series (`recurrenceId`) and the date the series scheduled it for (`recurrenceDate`).
// Generation never inserts a date that any row of the series, live or deleted, already
// carries, so a deleted occurrence stays deleted. Every operation that writes several rows is
// one transaction; the generation that follows a create or an edit runs in its own.
class RecurrencesRepository {
public:
    // How far ahead pending occurrences are generated.
    static constexpr int daysAhead = 62;

    explicit RecurrencesRepository(AppDatabase &db) : _db(db) {}

    // Every live series, ended ones included, by start date.
    Watch<Recurrence> watchAll(std::function<void(const QList<Recurrence> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});
    // The series with that id, deleted or not.
    QCoro::Task<std::optional<Recurrence>> byId(QString id);

    // Inserts the missing pending occurrences of every live series up to `daysAhead` days
    // from today and returns how many. A series whose dates cannot be read is skipped.
    QCoro::Task<int> generate();
    // Creates the series with its first entry and returns the entry's id.
    QCoro::Task<QString> createWithFirst(TransactionDraft draft, RecurrenceRule rule);
    // Edits the entry and every later pending occurrence. When the date changes, the series is
    // split: the old one ends before the entry and a new one starts on the new date.
    QCoro::Task<void> editThisAndFollowing(TransactionRecord entry, TransactionDraft draft);
    // Deletes the entry (whatever its status) and ends its series before it.
    QCoro::Task<void> deleteThisAndFollowing(TransactionRecord entry);
    // Ends the series today; its pending occurrences from tomorrow on are deleted.
    QCoro::Task<void> stop(Recurrence series);

private:
    AppDatabase &_db;
};

}  // namespace vorlek
