// The home screen's figures folded from the buckets SQL groups must be those today's rules give
// over the whole transaction list: on generated profiles written in either order, after every
// kind of change.
#include "app/providers/data_providers.h"
#include "app/providers/run_providers.h"
#include "core/clock.h"
#include "core/ids.h"
#include "data/database/connection.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/ledger_buckets.h"
#include "domain/entry_buckets.h"
#include "household_generator.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vorlek::test {
namespace {

const QByteArray key = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
// The generator, the clock and the rules all take this date, so the current month is the same
// whenever the tests run. The dates written out in the changes below depend on it.
const QDate today(2025, 6, 10);

// Newest first, with the lowest rowid first among entries of equal date and creation. The pending
// entries are compared in their order, so this counts as part of the result.
const Query everyLiveEntry{.where = QStringLiteral("deleted_at IS NULL"),
                           .orderBy = QStringLiteral("date DESC, stamp_micros(created_at) DESC, rowid")};

std::string cents(const CentsById &byId)
{
    std::map<QString, qint64> sorted;
    for (const auto &[id, amount] : byId.entries()) {
        sorted.emplace(id, amount);
    }
    std::ostringstream out;
    for (const auto &[id, amount] : sorted) {
        out << ' ' << id.toStdString() << '=' << amount;
    }
    return out.str();
}

// A QHash has no fixed order, so the invoices are first laid out in one list with the help of the
// cards. The status is printed as its number.
std::string invoicesText(const QHash<QString, QList<InvoiceSummary>> &invoices, const QList<CreditCard> &cards)
{
    std::ostringstream out;
    for (const InvoiceSummary &invoice : app::allInvoices(invoices, cards)) {
        out << "invoice " << invoice.card.id.toStdString() << ' ' << invoice.monthKey.toStdString() << ' '
            << invoice.chargesCents << '/' << invoice.creditsCents << '/' << invoice.paymentsCents << ' '
            << static_cast<int>(invoice.status) << ' ' << invoice.itemCount() << '\n';
    }
    return out.str();
}

// Every figure the home screen shows, as text, so that a difference names its figure. The ids of
// balances and spending are listed sorted: their order is no figure.
struct Figures {
    LedgerFigures ledger;
    QHash<QString, QList<InvoiceSummary>> invoices;
    QList<InvoiceSummary> payable;
    QList<TransactionRecord> pending;
    QList<BudgetProgress> budgets;
    MonthForecast forecast;
    QList<QDate> dueDates;

    // Both sides of the comparison are printed here, so they differ only where a figure does.
    // Payable invoices, pending entries, budgets and due dates keep the order they come in, which
    // makes a wrong order a difference too.
    std::string text(const QList<CreditCard> &cards) const
    {
        std::ostringstream out;
        out << "balances" << cents(ledger.balances) << "\nspent" << cents(ledger.monthSpending) << "\nmonth "
            << ledger.month.start.toStdString() << ' ' << ledger.monthTotals.income << ' ' << ledger.monthTotals.expense << '\n'
            << invoicesText(invoices, cards);
        for (const InvoiceSummary &invoice : payable) {
            out << "payable " << invoice.card.id.toStdString() << ' ' << invoice.monthKey.toStdString() << '\n';
        }
        for (const TransactionRecord &entry : pending) {
            out << "pending " << entry.id.toStdString() << '\n';
        }
        for (const BudgetProgress &budget : budgets) {
            out << "budget " << budget.budget.id.toStdString() << ' ' << budget.spentCents << '\n';
        }
        out << "forecast " << forecast.balanceCents << ' ' << forecast.pendingIncomeCents << ' ' << forecast.pendingExpenseCents
            << ' ' << forecast.unpaidInvoicesCents << "\ndue";
        for (const QDate &day : dueDates) {
            out << ' ' << day.toString(Qt::ISODate).toStdString();
        }
        return out.str();
    }
};

class BucketFigures : public ::testing::Test {
public:
    // `split`: a second connection shares every whole pass, as it does for a large profile.
    // `beforeWatching` runs between the generated rows and the first figures.
    void open(quint64 seed, qint64 transactions, bool split = false, const std::function<void()> &beforeWatching = {})
    {
        auto connection = std::make_unique<Connection>(folder.file(QStringLiteral("profile.db")), key);
        // A limit of 0 brings every profile up to it, the largest qint64 practically none. It is
        // set now because the connection then moves into the database.
        connection->setReadHelperFrom(split ? 0 : std::numeric_limits<qint64>::max());
        db = std::make_shared<AppDatabase>(std::move(connection), clock);
        run(db->customSelect(QStringLiteral("SELECT 1")));
        run(dev::generateHousehold(*db, seed, today, transactions));
        // Read once, after the generator: none of the changes below writes a card.
        const auto cardRows = run(db->select<CreditCard>());
        cards = QList<CreditCard>(cardRows.begin(), cardRows.end());
        // The rows changed here reach the providers with their first read, not as a change they
        // have to follow.
        if (beforeWatching) {
            beforeWatching();
        }
        container.overrideWith(app::databaseProvider, db);
        container.overrideWith(app::clockProvider, clock);
        // These keep the providers running between changes, so that they follow each commit
        // instead of being built anew at every read. They are the four that providers() waits for.
        subscriptions.push_back(container.listen(app::forecastProvider, {}));
        subscriptions.push_back(container.listen(app::payableInvoicesProvider, {}));
        subscriptions.push_back(container.listen(app::budgetProgressProvider, {}));
        subscriptions.push_back(container.listen(app::dueDatesProvider, {}));
    }

    void TearDown() override
    {
        // The subscriptions go before the database closes, so that none is still listening to
        // figures drawn from it. db is null if open() never got that far.
        subscriptions.clear();
        if (db) {
            run(db->close());
        }
    }

    void expectFiguresFollowEveryKindOfChange();

    // Today's rules over the whole list as read now.
    std::string rulesOverTheList()
    {
        const auto accountRows = run(db->select<Account>());
        const QList<Account> accounts(accountRows.begin(), accountRows.end());
        // One reading of the list feeds every rule below, without the buckets, so a mistake in the
        // grouping cannot show on both sides.
        const auto rows = run(db->select<TransactionRecord>(everyLiveEntry));
        const QList<TransactionRecord> list(rows.begin(), rows.end());
        const auto budgetRows = run(db->select<Budget>(Query{.where = QStringLiteral("deleted_at IS NULL")}));
        const QList<Budget> budgets(budgetRows.begin(), budgetRows.end());
        // The cards and the modules as the screen has them: the entries are what is compared.
        const QList<CreditCard> liveCards = *container.read(app::cardsProvider).latest();
        const bool cardsOn = container.read(app::preferencesProvider).latest()->has(AppModule::cards);
        Figures figures;
        figures.ledger = ledgerFigures(accounts, list, today);
        figures.invoices = invoicesOfCards(liveCards, list, today);
        figures.payable = app::payableInvoices(figures.invoices, liveCards);
        figures.pending = app::pendingTransactions(list);
        figures.budgets = budgetProgress(budgets, list, today);
        figures.forecast = monthEndForecast(accounts, app::allInvoices(figures.invoices, liveCards), today, list);
        // Pending expenses come first and open invoices after them, the order in which the
        // provider's due dates must come too. A pending income adds no due date.
        for (const TransactionRecord &entry : figures.pending) {
            if (entry.type == TransactionType::expense) {
                figures.dueDates.append(QDate::fromString(entry.date, Qt::ISODate));
            }
        }
        for (const InvoiceSummary &invoice : app::allInvoices(figures.invoices, liveCards)) {
            // With the cards module off no invoice falls due. One cent left to pay is enough, 0 or
            // an overpayment is not.
            if (cardsOn && invoice.remainingCents() >= 1 && invoice.status != InvoiceStatus::paid) {
                figures.dueDates.append(invoice.dueDate);
            }
        }
        return figures.text(liveCards);
    }

    // What the providers hold, once every one has a value.
    std::string providers()
    {
        // hasValue() alone is not enough: a value being loaded again or one that failed can still
        // hold the last figures.
        const auto settled = [](const auto &value) { return value.hasValue() && !value.isLoading() && !value.hasError(); };
        if (!settled(container.read(app::forecastProvider)) || !settled(container.read(app::budgetProgressProvider))
            || !settled(container.read(app::dueDatesProvider)) || !settled(container.read(app::payableInvoicesProvider))) {
            // No text from Figures can equal this, since those start with "balances", so a wait
            // for agreement goes on.
            return "not settled";
        }
        // The ledger figures, invoices, pending entries and cards are taken without a check of
        // their own and rely on the four above having settled.
        Figures figures;
        figures.ledger = *container.read(app::ledgerFiguresProvider).latest();
        figures.invoices = *container.read(app::invoicesProvider).latest();
        figures.payable = *container.read(app::payableInvoicesProvider).latest();
        figures.pending = *container.read(app::pendingProvider).latest();
        figures.budgets = *container.read(app::budgetProgressProvider).latest();
        figures.forecast = *container.read(app::forecastProvider).latest();
        figures.dueDates = *container.read(app::dueDatesProvider).latest();
        return figures.text(*container.read(app::cardsProvider).latest());
    }

    // The providers catch up with a commit in a later turn: they must come to today's figures.
    void expectRulesFigures(const std::string &what)
    {
        // Settled may still mean the figures from before the commit, so agreement gets a wait of
        // its own below. If this one fails, only this helper returns and the caller goes on to the
        // next change.
        ASSERT_TRUE(QTest::qWaitFor([&] { return providers() != "not settled"; }, 10000)) << what;
        // Read from the database once: the test writes nothing while the providers catch up.
        const std::string expected = rulesOverTheList();
        // The wait ends early only when they agree; the comparison below names what differs.
        static_cast<void>(QTest::qWaitFor([&] { return providers() == expected; }, 5000));
        EXPECT_EQ(providers(), expected) << what;
        // After a commit the list on show has only the touched months written again: it must be
        // the list a whole pass makes, record for record.
        const EntryBuckets whole = run(db->transaction([](TransactionContext &tx) { return readEntryBuckets(tx); }));
        const EntryBuckets &live = container.read(app::ledgerSummaryProvider).latest()->buckets;
        EXPECT_TRUE(live == whole) << what << ": " << live.size() << " buckets on show, " << whole.size() << " in a whole pass";
    }

    // Takes the match with the lowest rowid, so the same profile yields the same row on each run.
    // At least one row has to match.
    TransactionRecord someEntry(const QString &where)
    {
        return run(db->select<TransactionRecord>(Query{.where = where, .orderBy = QStringLiteral("rowid"), .limit = 1})).at(0);
    }

    void edit(const QString &id, TransactionsCompanion change)
    {
        run(db->update(change, Query{.where = QStringLiteral("id = ?"), .args = {id}}));
    }

    // Only builds the row; the caller inserts it. A transfer needs a second account and takes no
    // category. The other types borrow the category of an existing row, so it is one the profile
    // already uses.
    TransactionsCompanion entry(TransactionType type, TransactionStatus status, const QString &date, qint64 amount, const DateTime &created)
    {
        const Account account = run(db->select<Account>()).at(0);
        auto row = TransactionsCompanion::insert(newId(), created, created, type, amount, date, status);
        row.accountId = std::optional(account.id);
        if (type == TransactionType::transfer) {
            row.toAccountId = std::optional(run(db->select<Account>()).at(1).id);
        } else {
            row.categoryId = someEntry(QStringLiteral("category_id IS NOT NULL")).categoryId;
        }
        return row;
    }

    // Declared first so that it is destroyed last, after the database whose file it holds.
    TempFolder folder;
    std::shared_ptr<const Clock> clock = std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)));
    std::shared_ptr<AppDatabase> db;
    QList<CreditCard> cards;
    app::ProviderContainer container;
    std::vector<app::ProviderSubscription> subscriptions;
};

// The name appears in failure messages, and expectFiguresFollowEveryKindOfChange() also compares
// it to find the changes it checks further. Renaming one of those in the list alone would silently
// skip its extra check.
struct Change {
    const char *name;
    std::function<void(BucketFigures &)> write;
};

// Gives creation times whole seconds apart: stamp(2) is 1'000'000 microseconds after stamp(1).
// Entries of the same date thus have a definite order.
DateTime stamp(qint64 seconds)
{
    return DateTime::fromMicrosecondsSinceEpoch(1'749'000'000'000'000LL + seconds * 1'000'000LL, true);
}

// The changes build on one another and run in this order on one database: amounts too large are
// brought back, a damaged row is mended, and the last change leaves the table empty, so a new one
// goes before it. Many pick their rows by a condition, and a matching row must still exist when
// their turn comes.
std::vector<Change> everyKindOfChange()
{
    using T = BucketFigures;
    using Type = TransactionType;
    using Status = TransactionStatus;
    return {
        {"insert at the top", [](T &t) { run(t.db->insert(t.entry(Type::expense, Status::paid, QStringLiteral("2025-06-10"), 1234, stamp(1)))); }},
        {"insert in the middle", [](T &t) { run(t.db->insert(t.entry(Type::income, Status::paid, QStringLiteral("2024-11-03"), 777, stamp(2)))); }},
        {"insert on a month's 29th", [](T &t) { run(t.db->insert(t.entry(Type::expense, Status::paid, QStringLiteral("2025-05-29"), 55, stamp(3)))); }},
        {"insert a pending bill", [](T &t) { run(t.db->insert(t.entry(Type::expense, Status::pending, QStringLiteral("2025-06-12"), 9900, stamp(4)))); }},
        {"insert a transfer", [](T &t) { run(t.db->insert(t.entry(Type::transfer, Status::paid, QStringLiteral("2025-06-01"), 4000, stamp(5)))); }},
        {"insert tying another's date and creation", [](T &t) {
             const TransactionRecord twin = t.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND card_id IS NULL"));
             // With date and creation both equal, only the rowid decides which of the two comes
             // first.
             run(t.db->insert(t.entry(Type::expense, Status::paid, twin.date, 31, twin.createdAt)));
         }},
        {"card purchases on the closing day and the day after", [](T &t) {
             const CreditCard card = t.cards.at(0);
             Batch batch;
             for (int day : {card.closingDay, card.closingDay + 1}) {
                 TransactionDraft draft;
                 draft.type = TransactionType::expense;
                 // A closing day of 10 gives amounts of 2510 and 2511 cents, so the two purchases
                 // can be told apart.
                 draft.amountCents = 2500 + day;
                 // The cap at 28 keeps the date valid when the closing day is at the end of a
                 // month, as June has no 31st.
                 draft.date = QDate(2025, 6, std::min(day, 28)).toString(Qt::ISODate);
                 draft.categoryId = t.someEntry(QStringLiteral("category_id IS NOT NULL")).categoryId;
                 draft.description = QStringLiteral("Compra");
                 for (const auto &row : CardsRepository::purchaseRows(draft, card, 3, newId(), stamp(6 + day))) {
                     batch.insert(row);
                 }
             }
             run(t.db->batch(std::move(batch)));
         }},
        {"edit that moves a row across months", [](T &t) {
             // The row leaves an old month and enters June 2025, so the figures of both months
             // have to be worked out again.
             t.edit(t.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND date < '2025-01-01'")).id,
                    {.date = QStringLiteral("2025-06-03")});
         }},
        {"edit that moves a row to a 31st", [](T &t) {
             t.edit(t.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND date >= '2025-06-01'")).id,
                    {.date = QStringLiteral("2025-05-31")});
         }},
        {"amount of a card entry", [](T &t) { t.edit(t.someEntry(QStringLiteral("card_id IS NOT NULL")).id, {.amountCents = 1}); }},
        {"paid to pending", [](T &t) {
             t.edit(t.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND date >= '2025-06-01'")).id, {.status = Status::pending});
         }},
        {"pending to paid", [](T &t) { t.edit(t.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'pending'")).id, {.status = Status::paid}); }},
        {"soft delete", [](T &t) { t.edit(t.someEntry(QStringLiteral("deleted_at IS NULL AND card_id IS NOT NULL")).id, {.deletedAt = std::optional(stamp(9))}); }},
        {"delete of a row", [](T &t) {
             run(t.db->deleteWhere<TransactionRecord>(Query{.where = QStringLiteral("id = ?"), .args = {t.someEntry(QStringLiteral("deleted_at IS NULL")).id}}));
         }},
        {"many rows in one transaction", [](T &t) {
             // Plain SQL that touches about one row in seven, whatever its date, in a single
             // statement.
             run(t.db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = amount_cents + 1 WHERE rowid % 7 = 0")));
         }},
        {"amounts past what 64 bits sum", [](T &t) {
             // Each amount still fits in 64 bits, 807 below the largest value, but two of them
             // come to 18446744073709550000, which does not.
             run(t.db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 9223372036854775000 WHERE rowid IN "
                                                      "(SELECT rowid FROM transactions WHERE status = 'paid' AND deleted_at IS NULL LIMIT 2)")));
         }},
        {"back within range", [](T &t) {
             run(t.db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 100 WHERE amount_cents > 1000000000000")));
         }},
        // Rows the record reader refuses count in no figure and no list, pending or on an invoice.
        {"a pending row and a card row damaged", [](T &t) {
             // The text is no time the record reader accepts. This row stays damaged, as the
             // mending below only touches amounts.
             run(t.db->customStatement(QStringLiteral("UPDATE transactions SET created_at = 'ontem' WHERE rowid = "
                                                      "(SELECT min(rowid) FROM transactions WHERE status = 'pending' AND deleted_at IS NULL)")));
             // SQLite keeps '12,50' as text because it is not a number, and this is how the
             // mending finds it again through typeof.
             run(t.db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = '12,50' WHERE rowid = "
                                                      "(SELECT min(rowid) FROM transactions WHERE card_id IS NOT NULL AND deleted_at IS NULL)")));
         }},
        {"a damaged row mended", [](T &t) {
             run(t.db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 1250 WHERE typeof(amount_cents) <> 'integer'")));
         }},
        // A damaged row's date one character short sorts among a month's days ("2025-05-1" between
        // the 9th and the 10th): the month's days are then no longer one run.
        {"a damaged row dated within a month's days but on none", [](T &t) {
             run(t.db->customStatement(QStringLiteral("UPDATE transactions SET date = '2025-05-1', created_at = 'ontem' WHERE rowid = "
                                                      "(SELECT min(rowid) FROM transactions WHERE status = 'paid' AND deleted_at IS NULL "
                                                      "AND date BETWEEN '2025-05-01' AND '2025-05-28')")));
         }},
        {"every row deleted", [](T &t) { run(t.db->deleteWhere<TransactionRecord>()); }},
    };
}

TEST_F(BucketFigures, EqualTheRulesOverTheListAfterEveryChange)
{
    open(3, 2500);
    expectFiguresFollowEveryKindOfChange();
}

// A large profile's whole passes are shared with a second connection.
TEST_F(BucketFigures, EqualTheRulesOverTheListWhenTwoConnectionsShareEachWholePass)
{
    // Enough rows for many runs of rowids, so that both connections take some, and the pending
    // entries (the generator writes them first) spread over all the runs.
    open(3, 20000, true, [this] {
        // Rowid 5 becomes 105000 and 6 becomes 106000, so the pending rows lie 1000 apart instead
        // of side by side.
        run(db->customStatement(QStringLiteral("UPDATE transactions SET rowid = 100000 + rowid * 1000 WHERE status = 'pending'")));
    });
    expectFiguresFollowEveryKindOfChange();
}

// Runs of rowids from one end of the 64-bit range to the other, most of them empty.
TEST_F(BucketFigures, EqualTheRulesOverTheListWhateverTheRowids)
{
    open(13, 1200, true, [this] {
        // One above the lowest 64-bit value; the next update takes the highest, and the third
        // moves 600 to 4611686018427388504, about halfway up the positive range. Once the highest
        // rowid is taken, SQLite cannot number a new row one past it, and this test inserts none.
        run(db->customStatement(QStringLiteral("UPDATE transactions SET rowid = -9223372036854775807 WHERE rowid = (SELECT min(rowid) FROM transactions)")));
        run(db->customStatement(QStringLiteral("UPDATE transactions SET rowid = 9223372036854775807 WHERE rowid = (SELECT max(rowid) FROM transactions)")));
        run(db->customStatement(QStringLiteral("UPDATE transactions SET rowid = rowid + 4611686018427387904 WHERE rowid BETWEEN 600 AND 700")));
    });
    expectRulesFigures("rowids at both ends");
}

// The second connection sees only what is committed: a pass inside a write must count the write.
TEST_F(BucketFigures, AWholePassInsideAWriteCountsWhatTheWriteHolds)
{
    open(5, 800, true);
    // Built before the transaction, because entry() runs queries of its own through db.
    const TransactionsCompanion added = entry(TransactionType::expense, TransactionStatus::paid, QStringLiteral("2025-06-10"), 1234, stamp(1));
    const auto [before, after] = run(db->transaction([added](TransactionContext &tx) {
        const auto entriesCounted = [&tx] {
            // Each bucket knows how many entries it stands for, so the total of the counts is the
            // number of entries the pass has seen.
            const EntryBuckets buckets = readEntryBuckets(tx);
            return std::accumulate(buckets.sums.begin(), buckets.sums.end(), qint64(0),
                                   [](qint64 total, const BucketSum &sum) { return total + sum.count; });
        };
        const qint64 counted = entriesCounted();
        // Not committed yet when the second count is taken, so only the connection that writes can
        // see the row.
        tx.insert(added);
        return std::pair(counted, entriesCounted());
    }));
    EXPECT_EQ(after, before + 1);
}

void BucketFigures::expectFiguresFollowEveryKindOfChange()
{
    // Compared before any change, so a failure here points to the first reading and not to the
    // following of commits.
    expectRulesFigures("as generated");
    for (const Change &change : everyKindOfChange()) {
        change.write(*this);
        expectRulesFigures(change.name);
        // The created_at of one row and the amount of another cannot be read, which makes two. The
        // count may lag behind the figures, so it is waited for.
        if (std::string_view(change.name) == "a pending row and a card row damaged") {
            EXPECT_TRUE(QTest::qWaitFor([&] { return db->unreadableRowCount(RecordTraits<TransactionRecord>::table) == 2; }, 5000));
        }
        // Only the amount was mended; the row with the damaged created_at is still unreadable.
        if (std::string_view(change.name) == "a damaged row mended") {
            EXPECT_TRUE(QTest::qWaitFor([&] { return db->unreadableRowCount(RecordTraits<TransactionRecord>::table) == 1; }, 5000));
        }
    }
}

// The same profile's rows written again newest last: the rows' order (rowids, ties) is another.
TEST_F(BucketFigures, EqualTheRulesOverTheListWrittenInTheOtherOrder)
{
    open(11, 1500, true);
    expectRulesFigures("as generated");
    // No condition, so softly deleted rows are written again as well. With the highest rowid
    // first, rows 1, 2, 3 go back in as 3, 2, 1.
    auto rows = run(db->select<TransactionRecord>(Query{.orderBy = QStringLiteral("rowid DESC")}));
    // Deleting and inserting in one transaction keeps the providers from seeing the empty table in
    // between.
    run(db->transaction([rows](TransactionContext &tx) {
        tx.deleteWhere<TransactionRecord>();
        for (const TransactionRecord &row : rows) {
            tx.insert(row);
        }
    }));
    expectRulesFigures("written in the other order");
    // The same conditions can now pick other rows, since someEntry() takes the lowest rowid.
    for (const Change &change : everyKindOfChange()) {
        change.write(*this);
        expectRulesFigures(change.name);
    }
}

}  // namespace
}  // namespace vorlek::test
