/*
 * Checks how RecurrencesRepository creates, extends, edits, ends and deletes repeating
 * transactions. A series row holds the rule and the values to copy; its occurrences are
 * transaction rows linked by recurrenceId, with recurrenceDate as the scheduled day. Creating a
 * series writes the first occurrence from the draft and pending ones up to 62 days after the
 * clock's today, and generate() later adds those still lacking. The expected dates therefore
 * depend on where a test has set the clock. Deleted rows stay in the table, which is why the
 * helpers can read them as well.
 */
#include "data/repositories/recurrences_repository.h"
#include "data/repositories/transactions_repository.h"
#include "repository_fixture.h"

#include "core/errors.h"
#include "core/ids.h"
#include "data/database/sqlite_exception.h"

#include <algorithm>

namespace vorlek {
namespace {

class RecurrencesRepositoryTest : public test::RepositoryTest {
protected:
    // The base constructor has opened the database by now, so the accounts and the category can be
    // written here. The second account serves as the destination of a transfer.
    RecurrencesRepositoryTest() : repo(*db), account(addAccount()), other(addAccount(QStringLiteral("Carteira"))), category(addCategory()) {}

    // The occurrences of a series by scheduled date, deleted ones included.
    std::vector<TransactionRecord> occurrencesOf(const QString &seriesId)
    {
        Query query;
        query.where = QStringLiteral("recurrence_id = ?");
        query.args = {seriesId};
        query.orderBy = QStringLiteral("recurrence_date ASC");
        return all<TransactionRecord>(query);
    }
    static QStringList datesOf(const std::vector<TransactionRecord> &rows, bool liveOnly = true)
    {
        // Collects the actual date of each row, not its scheduled one, and by default skips
        // deleted rows. An empty list thus means that no live occurrence is left.
        QStringList dates;
        for (const auto &row : rows) {
            if (!liveOnly || !row.deletedAt) {
                dates << row.date;
            }
        }
        return dates;
    }
    TransactionRecord occurrenceOn(const QString &seriesId, const QString &date)
    {
        // Matches the scheduled date, which still finds a row whose own date has changed, and may
        // return a deleted row. A miss records a failure and hands back an empty record, so the
        // test runs on.
        for (const auto &row : occurrencesOf(seriesId)) {
            if (row.recurrenceDate == date) {
                return row;
            }
        }
        ADD_FAILURE() << "no occurrence on " << date.toStdString();
        return {};
    }
    // A monthly series from `start`, created on that day; returns the series id.
    QString monthlySeries(const QString &start, std::optional<QString> endDate = std::nullopt)
    {
        // The 62 days count from this day. The clock stays here after the call, so a test that
        // needs another today must set it afterwards.
        setToday(QDate::fromString(start, Qt::ISODate));
        const QString first = test::run(repo.createWithFirst(expenseDraft(account, category, start, 150000),
            RecurrenceRule{RecurrenceFrequency::monthly, 1, std::move(endDate)}));
        // createWithFirst returns the id of the first transaction, so the series id is read from
        // that row.
        return byId<TransactionRecord>(first).recurrenceId.value();
    }

    RecurrencesRepository repo;
    QString account;
    QString other;
    QString category;
};

TEST_F(RecurrencesRepositoryTest, CreateWithFirstGeneratesSixtyTwoDaysAhead)
{
    // Sixty-two days after 31 January is 3 April, so the dates in February and March are generated
    // and the one in April is not.
    setToday(QDate(2025, 1, 31));
    auto draft = expenseDraft(account, category, QStringLiteral("2025-01-31"), 150000);
    draft.description = QStringLiteral("  Aluguel  ");
    draft.paymentMethod = PaymentMethod::boleto;
    // An interval of 0 is accepted and stored as 1, as checked below.
    const QString firstId = test::run(repo.createWithFirst(draft, RecurrenceRule{RecurrenceFrequency::monthly, 0, std::nullopt}));
    const auto first = byId<TransactionRecord>(firstId);
    const QString seriesId = first.recurrenceId.value();
    const auto series = byId<Recurrence>(seriesId);
    EXPECT_EQ(series.interval, 1);
    EXPECT_EQ(series.startDate, "2025-01-31");
    EXPECT_EQ(series.description, "Aluguel");
    EXPECT_EQ(first.status, TransactionStatus::paid);
    EXPECT_EQ(first.paymentMethod, PaymentMethod::boleto);
    EXPECT_EQ(first.recurrenceDate, "2025-01-31");

    const auto rows = occurrencesOf(seriesId);
    // February is cut to the 28th, yet March returns to the 31st: dates are worked out from the
    // start day, since stepping on from 28 February would give 28 March.
    EXPECT_EQ(datesOf(rows), QStringList({"2025-01-31", "2025-02-28", "2025-03-31"}));
    // The first row keeps the draft's paid status and payment method. The generated ones are still
    // unpaid, so they start pending and without a method.
    for (const auto &generated : std::vector(rows.begin() + 1, rows.end())) {
        EXPECT_EQ(generated.status, TransactionStatus::pending);
        EXPECT_EQ(generated.paymentMethod, std::nullopt);
        EXPECT_EQ(generated.description, "Aluguel");
        EXPECT_EQ(generated.recurrenceDate, generated.date);
    }
    // A second run on the same day finds each date already present and adds nothing.
    EXPECT_EQ(test::run(repo.generate()), 0);
}

TEST_F(RecurrencesRepositoryTest, CreateWithFirstRefusals)
{
    auto card = expenseDraft(account, category);
    card.cardId = QStringLiteral("k1");
    auto noAccount = expenseDraft(account, category);
    noAccount.cardId = QStringLiteral("k1");
    noAccount.accountId.reset();
    const RecurrenceRule monthly{RecurrenceFrequency::monthly, 1, std::nullopt};
    // A card is refused with or without an account beside it. The end date of 9 June lies one day
    // before the first occurrence, and the last draft has a date that is not in ISO form.
    const std::tuple<TransactionDraft, RecurrenceRule, QString> cases[] = {
        {card, monthly, QStringLiteral("A repetição está disponível para lançamentos em conta (não no cartão).")},
        {noAccount, monthly, QStringLiteral("A repetição está disponível para lançamentos em conta (não no cartão).")},
        {expenseDraft(account, category, QStringLiteral("2025-06-10")),
            RecurrenceRule{RecurrenceFrequency::monthly, 1, QStringLiteral("2025-06-09")},
            QStringLiteral("A data de término precisa ser depois da primeira ocorrência.")},
        {expenseDraft(account, category, QStringLiteral("10/06/2025")), monthly, QStringLiteral("Data inválida.")},
    };
    for (const auto &[draft, rule, message] : cases) {
        try {
            test::run(repo.createWithFirst(draft, rule));
            ADD_FAILURE() << "accepted";
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.message(), message);
        }
    }
    // A refusal must leave neither a series without its first entry nor an entry without its
    // series.
    EXPECT_TRUE(all<Recurrence>().empty());
    EXPECT_TRUE(all<TransactionRecord>().empty());
}

TEST_F(RecurrencesRepositoryTest, EndOnTheFirstDateMakesOneEntry)
{
    // The end date is inclusive: a series ending on its first day is valid and yields that one
    // entry.
    const QString seriesId = monthlySeries(QStringLiteral("2025-06-10"), QStringLiteral("2025-06-10"));
    EXPECT_EQ(datesOf(occurrencesOf(seriesId)), QStringList({"2025-06-10"}));
}

TEST_F(RecurrencesRepositoryTest, TransferSeriesStoresNoCategoryAndCopiesTheDestination)
{
    // The draft still carries a category, which the repository has to drop for a transfer, both in
    // the series and in its occurrences.
    auto move = expenseDraft(account, category);
    move.type = TransactionType::transfer;
    move.toAccountId = other;
    const QString firstId = test::run(repo.createWithFirst(move, RecurrenceRule{RecurrenceFrequency::weekly, 1, std::nullopt}));
    const QString seriesId = byId<TransactionRecord>(firstId).recurrenceId.value();
    EXPECT_EQ(byId<Recurrence>(seriesId).categoryId, std::nullopt);
    const auto rows = occurrencesOf(seriesId);
    // Makes sure the loop below sees generated rows and not just the first one.
    ASSERT_GT(rows.size(), 2u);
    for (const auto &row : rows) {
        EXPECT_EQ(row.toAccountId, other);
        EXPECT_EQ(row.categoryId, std::nullopt);
    }
}

TEST_F(RecurrencesRepositoryTest, DeletedOccurrenceIsNotGeneratedAgain)
{
    const QString seriesId = monthlySeries(QStringLiteral("2025-06-10"));
    const auto july = occurrenceOn(seriesId, QStringLiteral("2025-07-10"));
    // The deleted July row still holds its date, so generate() does not fill the gap again.
    test::run(TransactionsRepository(*db).remove(july.id));
    EXPECT_EQ(test::run(repo.generate()), 0);
    EXPECT_EQ(datesOf(occurrencesOf(seriesId)), QStringList({"2025-06-10", "2025-08-10"}));
}

TEST_F(RecurrencesRepositoryTest, GeneratedIdsAreTheSameOnEveryComputer)
{
    const QString seriesId = monthlySeries(QStringLiteral("2025-06-10"));
    const auto july = occurrenceOn(seriesId, QStringLiteral("2025-07-10"));
    // The id follows from the series id and the scheduled date alone, which lets two computers
    // generate the same occurrence without making a duplicate.
    EXPECT_EQ(july.id, occurrenceId(seriesId, u"2025-07-10"));

    // A second copy of the profile that received the series with its first entry (and its
    // accounts and category) but not yet the generated occurrences makes the very same rows.
    test::TempFolder otherFolder;
    auto copy = test::run(openProfileDatabase(otherFolder.file(QStringLiteral("copy.db")),
        QByteArray("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100"), clock));
    // The rows are read from the first database while the captures are built, before the
    // transaction on the copy begins. The copy has default categories of its own, so upsert is
    // used where an id may already exist; the series and its first entry are new there.
    test::run(copy->transaction([accounts = all<Account>(), categories = all<Category>(), series = byId<Recurrence>(seriesId),
                                    first = occurrenceOn(seriesId, QStringLiteral("2025-06-10"))](TransactionContext &tx) {
        for (const auto &row : accounts) {
            tx.upsert(row);
        }
        for (const auto &row : categories) {
            tx.upsert(row);
        }
        tx.insert(series);
        tx.insert(first);
    }));
    // The copy shares the fixture's clock and so covers the same days. It already has 10 June and
    // adds 10 July and 10 August.
    EXPECT_EQ(test::run(RecurrencesRepository(*copy).generate()), 2);
    QStringList here;
    for (const auto &row : occurrencesOf(seriesId)) {
        here << row.id;
    }
    Query ofSeries;
    ofSeries.where = QStringLiteral("recurrence_id = ?");
    ofSeries.args = {seriesId};
    ofSeries.orderBy = QStringLiteral("recurrence_date ASC");
    QStringList there;
    for (const auto &row : test::run(copy->select<TransactionRecord>(ofSeries))) {
        there << row.id;
    }
    EXPECT_EQ(there, here);
    test::run(copy->close());
}

TEST_F(RecurrencesRepositoryTest, UnreadableSeriesIsSkippedAndTheOthersGenerate)
{
    const QString seriesId = monthlySeries(QStringLiteral("2025-06-10"));
    // Written with plain SQL because createWithFirst refuses a date it cannot read.
    test::run(db->customStatement(QStringLiteral("UPDATE recurrences SET start_date = 'xxxx-06-10' WHERE id = ?"), {seriesId}));
    const QString healthy = monthlySeries(QStringLiteral("2025-06-15"));
    EXPECT_EQ(datesOf(occurrencesOf(healthy)), QStringList({"2025-06-15", "2025-07-15", "2025-08-15"}));
    // The broken series is passed over without an exception, and the healthy one already has its
    // dates up to 15 August.
    EXPECT_EQ(test::run(repo.generate()), 0);
}

TEST_F(RecurrencesRepositoryTest, EditKeepingTheDateChangesThisAndLaterPendingOnly)
{
    const QString seriesId = monthlySeries(QStringLiteral("2025-01-05"));
    setToday(QDate(2025, 4, 10));
    test::run(repo.generate());  // pending up to 06-05
    const auto june = occurrenceOn(seriesId, QStringLiteral("2025-06-05"));
    // June lies after the edited occurrence but is now paid, so the edit below must leave it
    // alone.
    test::run(TransactionsRepository(*db).markPaid(june, Settlement{account, 150000, QStringLiteral("2025-05-30")}));

    const auto third = occurrenceOn(seriesId, QStringLiteral("2025-03-05"));
    clock->advanceMicroseconds(1000);
    // The draft keeps the occurrence's own date. That makes the edit update the existing series
    // instead of splitting it.
    auto draft = expenseDraft(account, category, third.date, 170000);
    draft.description = QStringLiteral("Aluguel novo");
    test::run(repo.editThisAndFollowing(third, draft));

    EXPECT_EQ(byId<Recurrence>(seriesId).amountCents, 170000);
    EXPECT_EQ(byId<Recurrence>(seriesId).startDate, "2025-01-05");
    for (const auto &row : occurrencesOf(seriesId)) {
        // ISO dates compare correctly as text. March, April and May change; January and February
        // come earlier, and June is paid.
        const bool changed = row.recurrenceDate >= QStringLiteral("2025-03-05") && row.recurrenceDate != QStringLiteral("2025-06-05");
        EXPECT_EQ(row.amountCents, changed ? 170000 : 150000) << row.recurrenceDate->toStdString();
        EXPECT_EQ(row.description, changed ? "Aluguel novo" : "Aluguel");
    }
    // The edited row takes the draft's paid status, while the later rows take its amount and
    // description but stay pending.
    EXPECT_EQ(occurrenceOn(seriesId, QStringLiteral("2025-03-05")).status, TransactionStatus::paid);
    EXPECT_EQ(occurrenceOn(seriesId, QStringLiteral("2025-04-05")).status, TransactionStatus::pending);
}

TEST_F(RecurrencesRepositoryTest, MovingTheFirstOccurrenceReplacesTheSeries)
{
    const QString oldSeries = monthlySeries(QStringLiteral("2025-06-10"));
    const auto first = occurrenceOn(oldSeries, QStringLiteral("2025-06-10"));
    test::run(repo.editThisAndFollowing(first, expenseDraft(account, category, QStringLiteral("2025-06-12"), 150000)));

    // Nothing comes before the first occurrence, so the old series is deleted and not merely
    // ended.
    EXPECT_TRUE(byId<Recurrence>(oldSeries).deletedAt);
    EXPECT_EQ(datesOf(occurrencesOf(oldSeries)), QStringList());
    // The moved row keeps its id and passes to the new series, with its scheduled date changed
    // along with its date.
    const auto moved = byId<TransactionRecord>(first.id);
    ASSERT_TRUE(moved.recurrenceId);
    EXPECT_NE(*moved.recurrenceId, oldSeries);
    EXPECT_EQ(moved.date, "2025-06-12");
    EXPECT_EQ(moved.recurrenceDate, "2025-06-12");
    EXPECT_EQ(byId<Recurrence>(*moved.recurrenceId).startDate, "2025-06-12");
    // Today is still 10 June, so generation reaches 11 August and 12 August falls just outside.
    EXPECT_EQ(datesOf(occurrencesOf(*moved.recurrenceId)), QStringList({"2025-06-12", "2025-07-12"}));
}

TEST_F(RecurrencesRepositoryTest, MovingAPendingOccurrenceSplitsTheSeries)
{
    const QString oldSeries = monthlySeries(QStringLiteral("2025-06-10"));
    const auto july = occurrenceOn(oldSeries, QStringLiteral("2025-07-10"));
    auto draft = expenseDraft(account, category, QStringLiteral("2025-07-20"), 150000);
    // Drafts from expenseDraft are paid by default, so the pending status has to be asked for.
    draft.status = TransactionStatus::pending;
    test::run(repo.editThisAndFollowing(july, draft));

    const auto old = byId<Recurrence>(oldSeries);
    EXPECT_FALSE(old.deletedAt);
    // The old series ends the day before the scheduled date of the moved occurrence: 10 July gives
    // 9 July.
    EXPECT_EQ(old.endDate, "2025-07-09");
    EXPECT_EQ(datesOf(occurrencesOf(oldSeries)), QStringList({"2025-06-10"}));
    const auto moved = byId<TransactionRecord>(july.id);
    EXPECT_FALSE(moved.deletedAt);
    EXPECT_EQ(moved.status, TransactionStatus::pending);
    // The next date, 20 August, is beyond 11 August. The old series' August row has been deleted,
    // so it does not show up beside the new one.
    EXPECT_EQ(datesOf(occurrencesOf(*moved.recurrenceId)), QStringList({"2025-07-20"}));
}

TEST_F(RecurrencesRepositoryTest, MovingTheLastOccurrencePastTheEndDoesNotRepeatForEver)
{
    const QString oldSeries = monthlySeries(QStringLiteral("2025-06-10"), QStringLiteral("2025-07-10"));
    const auto last = occurrenceOn(oldSeries, QStringLiteral("2025-07-10"));
    test::run(repo.editThisAndFollowing(last, expenseDraft(account, category, QStringLiteral("2025-07-15"), 150000)));

    const auto moved = byId<TransactionRecord>(last.id);
    const auto continued = byId<Recurrence>(*moved.recurrenceId);
    // The old end of 10 July would precede the new start, so the end moves to 15 July. Dropping it
    // instead would leave a series without an end.
    EXPECT_EQ(continued.endDate, "2025-07-15");
    EXPECT_EQ(datesOf(occurrencesOf(continued.id)), QStringList({"2025-07-15"}));
    EXPECT_EQ(test::run(repo.generate()), 0);
}

TEST_F(RecurrencesRepositoryTest, EditRefusals)
{
    const QString seriesId = monthlySeries(QStringLiteral("2025-06-10"));
    const auto first = occurrenceOn(seriesId, QStringLiteral("2025-06-10"));
    auto cardDraft = expenseDraft(account, category);
    // With a card and no account the edit is refused for want of an account, in other words than
    // createWithFirst uses.
    cardDraft.cardId = QStringLiteral("k1");
    cardDraft.accountId.reset();
    try {
        test::run(repo.editThisAndFollowing(first, cardDraft));
        ADD_FAILURE() << "accepted";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.message(), "Escolha a conta.");
    }
    // A transaction created on its own has no series, which is reported as a StateError and not as
    // an ArgumentError.
    const QString single = test::run(TransactionsRepository(*db).create(expenseDraft(account, category)));
    try {
        test::run(repo.editThisAndFollowing(byId<TransactionRecord>(single), expenseDraft(account, category)));
        ADD_FAILURE() << "accepted";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(), "Este lançamento não faz parte de uma recorrência.");
    }
}

TEST_F(RecurrencesRepositoryTest, FailedSeriesEditLeavesNothingWritten)
{
    const QString oldSeries = monthlySeries(QStringLiteral("2025-06-10"));
    const auto before = all<TransactionRecord>();
    const auto seriesBefore = all<Recurrence>();
    const auto july = occurrenceOn(oldSeries, QStringLiteral("2025-07-10"));
    // The old series is ended and its pending rows deleted before the new series is inserted.
    failInsertsWhen(QStringLiteral("recurrences"), QStringLiteral("1"));
    EXPECT_THROW(test::run(repo.editThisAndFollowing(july, expenseDraft(account, category, QStringLiteral("2025-07-20")))),
        SqliteException);
    // Both tables must equal the lists taken before, which shows that the earlier steps of the
    // edit were rolled back with the failed insert.
    EXPECT_EQ(all<TransactionRecord>(), before);
    EXPECT_EQ(all<Recurrence>(), seriesBefore);
}

TEST_F(RecurrencesRepositoryTest, DeleteThisAndFollowing)
{
    const QString seriesId = monthlySeries(QStringLiteral("2025-06-10"));
    const auto first = occurrenceOn(seriesId, QStringLiteral("2025-06-10"));
    ASSERT_EQ(first.status, TransactionStatus::paid);
    // Unlike an edit, which spares later paid rows, this removes the chosen row although it is
    // paid. Being the first, it takes the whole series with it.
    test::run(repo.deleteThisAndFollowing(first));
    EXPECT_TRUE(byId<Recurrence>(seriesId).deletedAt);
    EXPECT_EQ(datesOf(occurrencesOf(seriesId)), QStringList());

    const QString running = monthlySeries(QStringLiteral("2025-06-15"));
    test::run(repo.deleteThisAndFollowing(occurrenceOn(running, QStringLiteral("2025-07-15"))));
    // Deleting from 15 July on ends the series on 14 July and keeps June.
    EXPECT_EQ(byId<Recurrence>(running).endDate, "2025-07-14");
    EXPECT_EQ(datesOf(occurrencesOf(running)), QStringList({"2025-06-15"}));

    const QString single = test::run(TransactionsRepository(*db).create(expenseDraft(account, category)));
    // A transaction outside any series is simply deleted here, whereas editThisAndFollowing throws
    // for one.
    test::run(repo.deleteThisAndFollowing(byId<TransactionRecord>(single)));
    EXPECT_TRUE(byId<TransactionRecord>(single).deletedAt);
}

TEST_F(RecurrencesRepositoryTest, StopEndsTodayOrRemovesAFutureSeries)
{
    const QString running = monthlySeries(QStringLiteral("2025-05-10"));
    setToday(QDate(2025, 6, 10));
    test::run(repo.generate());
    test::run(repo.stop(byId<Recurrence>(running)));
    // The series ends today inclusive, so the occurrence of 10 June stays and the pending ones of
    // July and August go.
    EXPECT_EQ(byId<Recurrence>(running).endDate, "2025-06-10");
    EXPECT_EQ(datesOf(occurrencesOf(running)), QStringList({"2025-05-10", "2025-06-10"}));
    EXPECT_EQ(test::run(repo.generate()), 0);

    const QString future = monthlySeries(QStringLiteral("2025-07-01"));
    // monthlySeries left the clock on 1 July; setting it back puts the start of the series in the
    // future. Ending it today would place the end before the start, so it is deleted.
    setToday(QDate(2025, 6, 10));
    test::run(repo.stop(byId<Recurrence>(future)));
    EXPECT_TRUE(byId<Recurrence>(future).deletedAt);
    // The first entry was written paid by createWithFirst, so it stays.
    EXPECT_EQ(datesOf(occurrencesOf(future)), QStringList({"2025-07-01"}));
}

TEST_F(RecurrencesRepositoryTest, StoppingAnEndedSeriesDoesNotReopenIt)
{
    const QString ended = monthlySeries(QStringLiteral("2025-01-10"), QStringLiteral("2025-02-10"));
    setToday(QDate(2025, 6, 10));
    // The series ended on 10 February. Writing today as its end would lengthen it, and generate()
    // would then fill in March to June.
    test::run(repo.stop(byId<Recurrence>(ended)));
    EXPECT_EQ(byId<Recurrence>(ended).endDate, "2025-02-10");
    EXPECT_EQ(test::run(repo.generate()), 0);
}

}  // namespace
}  // namespace vorlek
