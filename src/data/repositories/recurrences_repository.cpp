/*
 * Turns repeating series into pending transactions and keeps the two in step when a series is
 * created, edited, split or ended. Dates travel as ISO text, so plain string comparison orders
 * them. The public methods check their input, read the clock and then open a database transaction,
 * in which the helper steps do the writing with one shared time stamp. Creating and editing write
 * first and generate afterwards, because generation works from the stored series and passes over
 * dates that their rows already hold.
 */
#include "data/repositories/recurrences_repository.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/ids.h"
#include "data/repositories/repository_queries.h"
#include "data/repositories/transactions_repository.h"
#include "domain/recurrence_dates.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace vorlek {

namespace {

QString pendingName()
{
    return enumName(TransactionStatus::pending);
}

// --- rows ---------------------------------------------------------------------------------

// The values a series shares with its occurrences, by the transfer rule of single entries.
RecurrencesCompanion sharedSeriesValues(const TransactionDraft &draft, const DateTime &now)
{
    // Start date, end date, frequency and interval stay unset, so updating a series with this row
    // changes what it books but not when.
    RecurrencesCompanion row;
    row.updatedAt = now;
    row.type = draft.type;
    row.amountCents = draft.amountCents;
    row.description = draft.description.trimmed();
    row.notes = draft.notes.trimmed();
    // A series must have an account while a draft may lack one; createWithFirst and
    // editThisAndFollowing refuse such a draft before this fallback is reached.
    row.accountId = draft.accountId.value_or(QString());
    row.categoryId = draft.storedCategoryId();
    row.toAccountId = draft.storedToAccountId();
    return row;
}

// Leaves out date, status and recurrence date, so one update can cover many occurrences while each
// keeps its own; moveToNewSeries adds them for the single entry it moves.
TransactionsCompanion sharedOccurrenceValues(const TransactionDraft &draft, const DateTime &now)
{
    TransactionsCompanion row;
    row.updatedAt = now;
    row.type = draft.type;
    row.amountCents = draft.amountCents;
    row.description = draft.description.trimmed();
    row.notes = draft.notes.trimmed();
    row.accountId = draft.accountId;
    row.categoryId = draft.storedCategoryId();
    row.toAccountId = draft.storedToAccountId();
    return row;
}

RecurrencesCompanion newSeriesRow(const QString &id, const TransactionDraft &draft, RecurrenceFrequency frequency,
    qint64 interval, const std::optional<QString> &endDate, const DateTime &now)
{
    auto row = RecurrencesCompanion::insert(
        id, now, now, draft.type, draft.amountCents, draft.accountId.value_or(QString()), frequency, draft.date);
    row.description = draft.description.trimmed();
    row.notes = draft.notes.trimmed();
    row.categoryId = draft.storedCategoryId();
    row.toAccountId = draft.storedToAccountId();
    row.interval = std::max<qint64>(interval, 1);
    row.endDate = endDate;
    return row;
}

// The id is derived from the series and the date, not drawn at random, which lets generateIn
// recognise an occurrence by id even after the row has left the series.
TransactionsCompanion occurrenceRow(const Recurrence &series, const QString &date, const DateTime &now)
{
    auto row = TransactionsCompanion::insert(occurrenceId(series.id, date), now, now, series.type, series.amountCents,
        date, TransactionStatus::pending);
    row.description = series.description;
    row.categoryId = series.categoryId;
    row.accountId = std::optional<QString>(series.accountId);
    row.toAccountId = series.toAccountId;
    row.notes = series.notes;
    row.recurrenceId = std::optional<QString>(series.id);
    row.recurrenceDate = std::optional<QString>(date);
    return row;
}

// The end of the series that continues an edited one from `start`: the old end, or none. An
// old end before the new start would leave the new series without end, repeating for ever a
// series that had finished; it ends on its first date instead.
std::optional<QString> continuedEnd(const std::optional<QString> &oldEnd, const QString &start)
{
    if (!oldEnd) {
        return std::nullopt;
    }
    // With a start of 2024-04-05, an old end of 2024-03-31 becomes 2024-04-05, while 2024-12-31 is
    // kept.
    return *oldEnd < start ? start : *oldEnd;
}

// --- steps inside a transaction -----------------------------------------------------------

Query pendingOccurrencesOf(const QString &seriesId, const char *dateCondition, const QString &date)
{
    // `dateCondition` becomes part of the SQL text, so it must be a fixed operator such as ">" or
    // ">="; the other values are bound in the order of the question marks. Rows without a
    // recurrence date match no comparison and are left alone.
    return queries::where(QStringLiteral("recurrence_id = ? AND deleted_at IS NULL AND status = ? AND recurrence_date ")
                              + QLatin1String(dateCondition) + QStringLiteral(" ?"),
        {seriesId, pendingName(), date});
}

// Ends the series so that its last possible occurrence is the day before `date`, or deletes it
// when nothing of it would remain; its pending occurrences from `date` on go too, paid ones
// never. An end already earlier stays: ending a series never reopens it.
void endSeriesBefore(TransactionContext &tx, const Recurrence &series, const QString &date, const DateTime &now)
{
    // For a `date` of 2024-05-10 the last day is 2024-05-09, or 2024-04-30 if the series already
    // ended then.
    QString last = dayBefore(date);
    if (series.endDate && *series.endDate < last) {
        last = *series.endDate;
    }
    RecurrencesCompanion row;
    row.updatedAt = now;
    // Happens when the cut falls on or before the first date: a series starting 2024-05-10 and cut
    // at that date would end on 2024-05-09, before it began.
    if (last < series.startDate) {
        row.deletedAt = std::optional<DateTime>(now);
    } else {
        row.endDate = std::optional<QString>(last);
    }
    tx.update(row, queries::byId(series.id));
    tx.update(TransactionsRepository::softDeleted(now), pendingOccurrencesOf(series.id, ">=", date));
}

// Reads rows of every status and does not filter on deleted_at; with such a filter, generateIn
// would offer a removed date again.
QSet<QString> takenDates(TransactionContext &tx, const QString &seriesId)
{
    QSet<QString> taken;
    const auto rows = tx.customSelect(
        QStringLiteral("SELECT recurrence_date FROM transactions WHERE recurrence_id = ? AND recurrence_date IS NOT NULL"),
        {seriesId});
    for (const Row &row : rows) {
        if (const auto *date = std::get_if<QString>(&row.at(0))) {
            taken.insert(*date);
        }
    }
    return taken;
}

// None when the series' dates cannot be read: one bad imported series must not stop every
// other series from being generated, nor the profile from opening.
std::optional<QStringList> scheduledDates(const Recurrence &series, const QString &until)
{
    // Only VorlekError is turned into a skipped series; any other exception passes through to
    // generateIn's caller.
    try {
        OccurrenceQuery query;
        query.endDate = series.endDate;
        query.frequency = series.frequency;
        query.interval = series.interval;
        query.startDate = series.startDate;
        query.until = until;
        return occurrenceDates(query);
    } catch (const VorlekError &error) {
        qDebug().noquote() << "generate: skipped series" << series.id << "with unreadable dates:" << error.detail();
        return std::nullopt;
    }
}

bool idTaken(TransactionContext &tx, const QString &id)
{
    return tx.count<TransactionRecord>(queries::byId(id)) > 0;
}

// Can be repeated without doubling anything: rows inserted by one run are among the taken dates of
// the next. Ended series are still visited, since they are live, but their end date goes into the
// schedule query.
int generateIn(TransactionContext &tx, const QString &until, const DateTime &now)
{
    int inserted = 0;
    for (const Recurrence &series : tx.select<Recurrence>(queries::live())) {
        const auto dates = scheduledDates(series, until);
        if (!dates) {
            continue;
        }
        const QSet<QString> taken = takenDates(tx, series.id);
        for (const QString &date : *dates) {
            if (taken.contains(date)) {
                continue;
            }
            // moveToNewSeries changes a row's series but not its id, so the old series no longer
            // lists that date as taken although the id derived from it is still in use.
            auto row = occurrenceRow(series, date, now);
            // The occurrence's id may already name a row that an edit moved to another series.
            if (idTaken(tx, row.id.value())) {
                continue;
            }
            tx.insert(row);
            ++inserted;
        }
    }
    return inserted;
}

// Later occurrences already paid keep their old values. The entry is written separately by id
// because it may itself be paid, which the pending filter would miss; the strict ">" keeps it out
// of the bulk update.
void editKeepingDates(TransactionContext &tx, const Recurrence &series, const TransactionRecord &entry,
    const TransactionDraft &draft, const QString &pivot, const DateTime &now)
{
    tx.update(sharedSeriesValues(draft, now), queries::byId(series.id));
    tx.update(sharedOccurrenceValues(draft, now), pendingOccurrencesOf(series.id, ">", pivot));
    tx.update(TransactionsRepository::editedRow(draft, now), queries::byId(entry.id));
}

// Moving the entry of 2024-05-10 to 2024-05-15 ends the old series on 2024-05-09, removes its
// pending rows from 2024-05-10 on and starts a new series on 2024-05-15 with the same frequency
// and interval. The later rows of the new series come from the generate call that follows.
void moveToNewSeries(TransactionContext &tx, const Recurrence &series, const TransactionRecord &entry,
    const TransactionDraft &draft, const QString &pivot, const QString &newSeriesId, const DateTime &now)
{
    endSeriesBefore(tx, series, pivot, now);
    tx.insert(newSeriesRow(
        newSeriesId, draft, series.frequency, series.interval, continuedEnd(series.endDate, draft.date), now));
    auto moved = sharedOccurrenceValues(draft, now);
    moved.date = draft.date;
    // Marks the new series' first date as taken; the entry keeps its old id, so the id check in
    // generateIn would not prevent a second row on that day.
    moved.recurrenceDate = std::optional<QString>(draft.date);
    moved.recurrenceId = std::optional<QString>(newSeriesId);
    moved.status = draft.status;
    // A pending entry was deleted with the old series' later occurrences just above.
    moved.deletedAt = std::optional<DateTime>();
    tx.update(moved, queries::byId(entry.id));
}

// The scheduled date wins over the booked one, because pending occurrences are filtered by
// recurrence date. An entry scheduled for 2024-05-10 but booked on 2024-05-13 splits the series at
// 2024-05-10.
QString pivotOf(const TransactionRecord &entry)
{
    return entry.recurrenceDate.value_or(entry.date);
}

// The day number may run past the end of the month, as in 31 + 62 = 93; this counts on civilDate
// to carry it into the following months.
QString daysFrom(QDate day, qint64 days)
{
    return toIsoDate(civilDate(day.year(), day.month(), day.day() + days));
}

}  // namespace

Watch<Recurrence> RecurrencesRepository::watchAll(
    std::function<void(const QList<Recurrence> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<Recurrence>(queries::live(QStringLiteral("start_date ASC")), std::move(onRows), std::move(onError));
}

QCoro::Task<std::optional<Recurrence>> RecurrencesRepository::byId(QString id)
{
    return _db.singleOrNull<Recurrence>(queries::byId(id));
}

QCoro::Task<int> RecurrencesRepository::generate()
{
    // From 2024-01-01, 62 days ahead reaches 2024-03-03.
    const QString until = daysFrom(_db.clock().today(), daysAhead);
    const DateTime now = _db.clock().nowUtc();
    co_return co_await _db.transaction([until, now](TransactionContext &tx) { return generateIn(tx, until, now); });
}

QCoro::Task<QString> RecurrencesRepository::createWithFirst(TransactionDraft draft, RecurrenceRule rule)
{
    draft.requireValid();
    if (draft.isCardEntry() || !draft.accountId) {
        throw ArgumentError(QStringLiteral("A repetição está disponível para lançamentos em conta (não no cartão)."));
    }
    // An end equal to the first date is accepted and gives a series of a single occurrence.
    if (rule.endDate && *rule.endDate < draft.date) {
        throw ArgumentError(QStringLiteral("A data de término precisa ser depois da primeira ocorrência."));
    }
    const QString seriesId = newId();
    const QString entryId = newId();
    const DateTime now = _db.clock().nowUtc();
    const auto series = newSeriesRow(seriesId, draft, rule.frequency, rule.interval, rule.endDate, now);
    auto first = TransactionsRepository::newRow(entryId, draft, now);
    // The first entry has a random id, so these two fields are what tells generate that the start
    // date is already filled.
    first.recurrenceId = std::optional<QString>(seriesId);
    first.recurrenceDate = std::optional<QString>(draft.date);
    co_await _db.transaction([series, first](TransactionContext &tx) {
        tx.insert(series);
        tx.insert(first);
    });
    co_await generate();
    co_return entryId;
}

QCoro::Task<void> RecurrencesRepository::editThisAndFollowing(TransactionRecord entry, TransactionDraft draft)
{
    draft.requireValid();
    if (!draft.accountId || draft.accountId->isEmpty()) {
        throw ArgumentError(QStringLiteral("Escolha a conta."));
    }
    std::optional<Recurrence> series;
    if (entry.recurrenceId) {
        series = co_await byId(*entry.recurrenceId);
    }
    if (!series) {
        throw StateError(QStringLiteral("Este lançamento não faz parte de uma recorrência."));
    }
    const DateTime now = _db.clock().nowUtc();
    const QString pivot = pivotOf(entry);
    // Compares with the booked date, not the pivot, so an entry that had already drifted from its
    // scheduled day can be edited without splitting the series.
    if (draft.date == entry.date) {
        co_await _db.transaction([series = *series, entry, draft, pivot, now](TransactionContext &tx) {
            editKeepingDates(tx, series, entry, draft, pivot, now);
        });
    } else {
        co_await _db.transaction([series = *series, entry, draft, pivot, newSeriesId = newId(), now](TransactionContext &tx) {
            moveToNewSeries(tx, series, entry, draft, pivot, newSeriesId, now);
        });
    }
    co_await generate();
}

QCoro::Task<void> RecurrencesRepository::deleteThisAndFollowing(TransactionRecord entry)
{
    std::optional<Recurrence> series;
    if (entry.recurrenceId) {
        series = co_await byId(*entry.recurrenceId);
    }
    const DateTime now = _db.clock().nowUtc();
    co_await _db.transaction([series, entry, pivot = pivotOf(entry), now](TransactionContext &tx) {
        if (series) {
            endSeriesBefore(tx, *series, pivot, now);
        }
        // Needed even after the series was ended, since that step removes only pending rows and
        // this entry may be paid; an entry without a series is deleted by this line alone.
        tx.update(TransactionsRepository::softDeleted(now), queries::byId(entry.id));
    });
}

QCoro::Task<void> RecurrencesRepository::stop(Recurrence series)
{
    // Cutting at tomorrow makes today the last possible day, so a pending occurrence of today
    // survives. A series that starts tomorrow or later is deleted whole.
    const QString tomorrow = daysFrom(_db.clock().today(), 1);
    const DateTime now = _db.clock().nowUtc();
    co_await _db.transaction(
        [series, tomorrow, now](TransactionContext &tx) { endSeriesBefore(tx, series, tomorrow, now); });
}

}  // namespace vorlek
