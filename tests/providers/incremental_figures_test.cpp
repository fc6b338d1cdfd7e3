// The figures the providers update from the rows a commit changed must be those a fresh read of
// the same profile gives, after every kind of change.
#include "app/providers/data_providers.h"
#include "app/providers/run_providers.h"
#include "core/clock.h"
#include "data/database/profile_file.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vorlek::test {
namespace {

const QByteArray key = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

// Counts whole seconds from a fixed instant, so equal arguments give identical creation times. The
// cases that need ties between entries rely on this.
DateTime stamp(qint64 seconds)
{
    return DateTime::fromMicrosecondsSinceEpoch(1'740'000'000'000'000LL + seconds * 1'000'000LL, true);
}

// Every figure the home screen shows, as text, so that a difference names its figure.
class HomeFigures {
public:
    HomeFigures(const std::shared_ptr<AppDatabase> &db, const std::shared_ptr<const Clock> &clock)
    {
        // The overrides come before the first listen, so the providers are first built on the
        // test's database and fixed clock.
        _container.overrideWith(app::databaseProvider, db);
        _container.overrideWith(app::clockProvider, clock);
        // Captures this, so the object has to stay at one address while its subscriptions live.
        // Only the forecast listener counts; the others have empty callbacks and just keep their
        // providers watched.
        const auto count = [this] { ++_updates; };
        _subscriptions.push_back(_container.listen(app::balancesProvider, {}));
        _subscriptions.push_back(_container.listen(app::payableInvoicesProvider, {}));
        _subscriptions.push_back(_container.listen(app::budgetProgressProvider, {}));
        _subscriptions.push_back(_container.listen(app::dueDatesProvider, {}));
        _subscriptions.push_back(_container.listen(app::forecastProvider, count));
        // The figures need no list; the text below shows it, so it is watched for as long.
        _subscriptions.push_back(_container.listen(app::transactionsProvider, {}));
    }

    // Tests take this number before a write and wait for it to grow, which tells a new result from
    // a settled old one.
    int updates() const { return _updates; }

    // A provider can hold an earlier value while it reloads, so having a value is not enough:
    // loading and errors must be ruled out too. The tests wait for this before reading text(),
    // which dereferences the latest values directly.
    bool ready()
    {
        const auto settled = [](const auto &value) { return value.hasValue() && !value.isLoading() && !value.hasError(); };
        return settled(_container.read(app::transactionsProvider)) && settled(_container.read(app::forecastProvider))
            && settled(_container.read(app::budgetProgressProvider)) && settled(_container.read(app::dueDatesProvider))
            && settled(_container.read(app::payableInvoicesProvider));
    }

    // Writes a labelled line per figure in the order the providers give them, so two texts differ
    // when a value differs and also when only the order does.
    std::string text()
    {
        std::ostringstream out;
        const LedgerFigures &ledger = *_container.read(app::ledgerFiguresProvider).latest();
        for (const auto &[id, cents] : ledger.balances.entries()) {
            out << "balance " << id.toStdString() << ' ' << cents << '\n';
        }
        for (const auto &[id, cents] : ledger.monthSpending.entries()) {
            out << "spent " << id.toStdString() << ' ' << cents << '\n';
        }
        out << "month " << ledger.month.start.toStdString() << ' ' << ledger.monthTotals.income << ' '
            << ledger.monthTotals.expense << '\n';
        // All ids go on one line in list order, which exposes a row put in the wrong place even
        // when the totals agree.
        out << "list";
        for (const TransactionRecord &entry : *_container.read(app::transactionsProvider).latest()) {
            out << ' ' << entry.id.toStdString();
        }
        out << '\n';
        for (const BudgetProgress &budget : *_container.read(app::budgetProgressProvider).latest()) {
            out << "budget " << budget.budget.id.toStdString() << ' ' << budget.spentCents << '\n';
        }
        const auto &cards = *_container.read(app::cardsProvider).latest();
        for (const InvoiceSummary &invoice : app::allInvoices(*_container.read(app::invoicesProvider).latest(), cards)) {
            out << "invoice " << invoiceText(invoice) << '\n';
        }
        // Card and month are enough here, since the amounts of the same invoices are already in
        // the invoice lines above.
        for (const InvoiceSummary &invoice : *_container.read(app::payableInvoicesProvider).latest()) {
            out << "payable " << invoice.card.id.toStdString() << ' ' << invoice.monthKey.toStdString() << '\n';
        }
        for (const TransactionRecord &entry : *_container.read(app::pendingProvider).latest()) {
            out << "pending " << entry.id.toStdString() << ' ' << entry.date.toStdString() << ' ' << entry.amountCents << '\n';
        }
        for (const QDate &day : *_container.read(app::dueDatesProvider).latest()) {
            out << "due " << day.toString(Qt::ISODate).toStdString() << '\n';
        }
        const MonthForecast forecast = *_container.read(app::forecastProvider).latest();
        out << "forecast " << forecast.balanceCents << ' ' << forecast.pendingIncomeCents << ' '
            << forecast.pendingExpenseCents << ' ' << forecast.unpaidInvoicesCents << '\n';
        return out.str();
    }

private:
    // Keeps charges, credits and payments apart instead of printing what remains, so two errors
    // that cancel out in the remainder still show.
    static std::string invoiceText(const InvoiceSummary &invoice)
    {
        std::ostringstream out;
        out << invoice.card.id.toStdString() << ' ' << invoice.monthKey.toStdString() << ' '
            << invoice.closingDate.toString(Qt::ISODate).toStdString() << ' ' << invoice.dueIso().toStdString() << ' '
            << invoice.chargesCents << '/' << invoice.creditsCents << '/' << invoice.paymentsCents << ' '
            << static_cast<int>(invoice.status) << ' ' << invoice.itemCount() << " entries";
        return out.str();
    }

    app::ProviderContainer _container;
    // Declared after the container so that it is destroyed first, ending the subscriptions while
    // the container still exists.
    std::vector<app::ProviderSubscription> _subscriptions;
    int _updates = 0;
};

// The cases of the table below write through the fixture.
class IncrementalFigures : public ::testing::Test {
public:
    IncrementalFigures()
    {
        // The folder and clock members are declared before the database, so they are ready here
        // and outlive it on the way out.
        db = std::shared_ptr<AppDatabase>(run(openProfileDatabase(folder.file(QStringLiteral("profile.db")), key, clock)));
        seed();
    }
    ~IncrementalFigures() override { run(db->close()); }

    void seed()
    {
        // A newly opened profile must already hold at least two categories, since none are
        // inserted here. The two budgets below each follow one of them.
        const auto categories = run(db->select<Category>());
        food = categories.at(0).id;
        home = categories.at(1).id;
        Batch setup;
        for (const char *id : {"a1", "a2"}) {
            setup.insert(AccountsCompanion::insert(QString::fromLatin1(id), stamp(0), stamp(0), QStringLiteral("Conta"),
                AccountType::checking, 1, QStringLiteral("bank")));
        }
        for (const char *id : {"c1", "c2"}) {
            setup.insert(CardsCompanion::insert(QString::fromLatin1(id), stamp(0), stamp(0), QStringLiteral("Cartão"),
                CardBrand::visa, 1, 500000, 3, 10));
        }
        setup.insert(BudgetsCompanion::insert(QStringLiteral("b1"), stamp(0), stamp(0), food, 50000));
        setup.insert(BudgetsCompanion::insert(QStringLiteral("b2"), stamp(0), stamp(0), home, 20000));
        run(db->batch(std::move(setup)));
        run(db->transaction([this](TransactionContext &tx) {
            // The fixed clock stands at 2025-06-10, so these dates fall before, in and after the
            // current month. With 21 entries each position is used three times, and the repeated
            // 2025-06-02 gathers six entries on one date.
            const char *dates[] = {"2025-04-20", "2025-05-15", "2025-06-02", "2025-06-02", "2025-06-09", "2025-06-20", "2025-07-05"};
            for (int i = 0; i < 21; ++i) {
                const QString date = QString::fromLatin1(dates[i % 7]);
                // Entries 0, 5, 10, 15 and 20 are pending. The edits below depend on this: t5 and
                // t10 are edited as pending entries, t15 goes to paid and t6 goes to pending.
                const auto status = i % 5 == 0 ? TransactionStatus::pending : TransactionStatus::paid;
                auto row = TransactionsCompanion::insert(QStringLiteral("t%1").arg(i), stamp(i), stamp(i),
                    i % 4 == 0 ? TransactionType::income : TransactionType::expense, 1000 + i * 10, date, status);
                row.categoryId = std::optional(i % 2 ? food : home);
                row.accountId = std::optional(QString::fromLatin1(i % 3 ? "a1" : "a2"));
                tx.insert(row);
            }
            for (int i = 0; i < 9; ++i) {
                const QString date = QString::fromLatin1(dates[i % 7]);
                // Odd numbers go to c1 and even ones to c2, with creation instants from 100
                // upwards, clear of the account entries at 0 to 20.
                tx.insert(cardEntry(QStringLiteral("k%1").arg(i), i % 2 ? "c1" : "c2", date, 2000 + i, stamp(100 + i)));
            }
            auto transfer = TransactionsCompanion::insert(QStringLiteral("x1"), stamp(50), stamp(50), TransactionType::transfer,
                700, QStringLiteral("2025-06-05"), TransactionStatus::paid);
            transfer.accountId = std::optional(QStringLiteral("a1"));
            transfer.toAccountId = std::optional(QStringLiteral("a2"));
            tx.insert(transfer);
            // The June invoice of c2 holds k2 and k4, 2002 + 2004 = 4006 cents, so this payment
            // covers exactly half and the invoice stays partly unpaid.
            auto payment = TransactionsCompanion::insert(QStringLiteral("p1"), stamp(60), stamp(60), TransactionType::cardPayment,
                2003, QStringLiteral("2025-06-10"), TransactionStatus::paid);
            payment.accountId = std::optional(QStringLiteral("a1"));
            payment.cardId = std::optional(QStringLiteral("c2"));
            payment.invoiceMonth = std::optional(QStringLiteral("2025-06"));
            tx.insert(payment);
        }));
    }

    TransactionsCompanion cardEntry(const QString &id, const char *card, const QString &date, qint64 cents, const DateTime &created)
    {
        auto row = TransactionsCompanion::insert(id, created, created, TransactionType::expense, cents, date, TransactionStatus::paid);
        row.categoryId = std::optional(food);
        row.cardId = std::optional(QString::fromLatin1(card));
        // The invoice month is the first seven characters of the date, so 2025-09-01 gives
        // 2025-09. It is stored on its own, and a later edit of the date alone leaves it as it
        // was.
        row.invoiceMonth = std::optional(date.left(7));
        return row;
    }
    // Uses the home category and account a1, whereas card entries use food, so the two helpers
    // feed different budgets.
    TransactionsCompanion accountEntry(const QString &id, TransactionType type, TransactionStatus status, const QString &date,
        qint64 cents, const DateTime &created)
    {
        auto row = TransactionsCompanion::insert(id, created, created, type, cents, date, status);
        row.categoryId = std::optional(home);
        row.accountId = std::optional(QStringLiteral("a1"));
        return row;
    }
    // The change names just the columns to write. For deletedAt, an empty optional is itself a
    // value to store, which is how the restore case clears the deletion.
    void edit(const char *id, TransactionsCompanion change)
    {
        run(db->update(change, Query{.where = QStringLiteral("id = ?"), .args = {QString::fromLatin1(id)}}));
    }

    // A new container on the same database has no earlier results to update from, so its figures
    // serve as the expected ones. Call it after the write has finished.
    std::string freshFigures()
    {
        HomeFigures fresh(db, clock);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fresh.ready(); }, 5000));
        return fresh.text();
    }

    // The figures and the list follow a commit on watches of their own, so one can show it a
    // turn before the other: the live side is given the time to catch up on both.
    static std::string caughtUp(HomeFigures &live, const std::string &expected)
    {
        // The outcome of the wait is dropped on purpose: on a timeout the caller still gets the
        // current text, and its comparison shows which lines differ.
        static_cast<void>(QTest::qWaitFor([&] { return live.ready() && live.text() == expected; }, 5000));
        return live.text();
    }

    TempFolder folder;
    // A fixed noon keeps the current month and the invoice states from depending on when the test
    // runs.
    std::shared_ptr<const Clock> clock = std::make_shared<FixedClock>(DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0)));
    std::shared_ptr<AppDatabase> db;
    QString food;
    QString home;
};

// The write receives the fixture and must have committed by the time it returns, because the
// expected figures are read from the database afterwards.
struct Change {
    const char *name;
    std::function<void(IncrementalFigures &)> write;
};

TEST_F(IncrementalFigures, EqualAFreshReadAfterEveryChange)
{
    using T = IncrementalFigures;
    using Type = TransactionType;
    using Status = TransactionStatus;
    // The changes run in this order on one database with no reset, so later ones build on earlier
    // ones: n3 is inserted, deleted and restored. A new case must also make the forecast notify,
    // or the wait in the loop times out.
    const std::vector<Change> changes = {
        {"insert a paid expense of this month", [](T &t) { run(t.db->insert(t.accountEntry("n1", Type::expense, Status::paid, "2025-06-04", 999, stamp(200)))); }},
        {"insert a pending income", [](T &t) { run(t.db->insert(t.accountEntry("n2", Type::income, Status::pending, "2025-06-25", 3100, stamp(201)))); }},
        {"insert a card purchase into a new invoice", [](T &t) { run(t.db->insert(t.cardEntry("n3", "c1", "2025-09-01", 4500, stamp(202)))); }},
        {"amount of a paid entry", [](T &t) { t.edit("t3", {.amountCents = 777}); }},
        {"amount of a pending entry", [](T &t) { t.edit("t5", {.amountCents = 5}); }},
        {"amount of a card purchase", [](T &t) { t.edit("k3", {.amountCents = 1}); }},
        {"amount of a transfer", [](T &t) { t.edit("x1", {.amountCents = 1234}); }},
        {"date into the month", [](T &t) { t.edit("t1", {.date = QStringLiteral("2025-06-30")}); }},
        {"date out of the month", [](T &t) { t.edit("t2", {.date = QStringLiteral("2025-03-30")}); }},
        {"date of a pending entry", [](T &t) { t.edit("t10", {.date = QStringLiteral("2025-05-01")}); }},
        {"account", [](T &t) { t.edit("t4", {.accountId = std::optional(QStringLiteral("a2"))}); }},
        {"card and invoice", [](T &t) {
             // Moves k4 from the 2025-06 invoice of c2 to the 2025-07 invoice of c1, so one commit
             // has to correct two invoices on two cards.
             t.edit("k4", {.cardId = std::optional(QStringLiteral("c1")), .invoiceMonth = std::optional(QStringLiteral("2025-07"))});
         }},
        {"status to paid", [](T &t) { t.edit("t15", {.status = Status::paid}); }},
        {"status to pending", [](T &t) { t.edit("t6", {.status = Status::pending}); }},
        {"category", [](T &t) { t.edit("t9", {.categoryId = std::optional(t.food)}); }},
        {"type", [](T &t) { t.edit("t7", {.type = Type::income}); }},
        {"type of a card entry to a refund", [](T &t) { t.edit("k6", {.type = Type::income}); }},
        {"soft delete of an invoice's only entry", [](T &t) { t.edit("n3", {.deletedAt = std::optional(stamp(300))}); }},
        {"soft delete of a pending entry", [](T &t) { t.edit("n2", {.deletedAt = std::optional(stamp(301))}); }},
        {"restore", [](T &t) { t.edit("n3", {.deletedAt = std::optional<DateTime>()}); }},
        {"entry tying another's date and creation", [](T &t) {
             // Entry k3 has the same date and was created at stamp(100 + 3), so date and creation
             // cannot order the two.
             run(t.db->insert(t.cardEntry("n4", "c1", "2025-06-02", 50, stamp(103))));
         }},
        {"pending entry tying another's date and creation", [](T &t) {
             // Ties with t0, which is also pending. This is the kind of tie a patch of the pending
             // list refuses, and the live figures must still come out right.
             run(t.db->insert(t.accountEntry("n5", Type::expense, Status::pending, "2025-04-20", 60, stamp(0))));
         }},
        {"merge of many rows", [](T &t) {
             // A single transaction makes all these writes reach the watchers as one commit that
             // mixes inserts, edits and a deletion.
             run(t.db->transaction([&t](TransactionContext &tx) {
                 for (int i = 0; i < 12; ++i) {
                     // Adds m0 to m11 on 2025-06-10 to 2025-06-21; every third one, starting with
                     // m0, is pending.
                     tx.upsert(TransactionRecord{.id = QStringLiteral("m%1").arg(i), .createdAt = stamp(400 + i), .updatedAt = stamp(400 + i),
                         .type = TransactionType::expense, .amountCents = 300 + i, .date = QStringLiteral("2025-06-%1").arg(10 + i),
                         .categoryId = t.food, .accountId = QStringLiteral("a2"),
                         .status = i % 3 ? TransactionStatus::paid : TransactionStatus::pending});
                 }
                 // One statement reaches three kinds of row: an account entry, a card purchase and
                 // an invoice payment.
                 tx.update(TransactionsCompanion{.amountCents = 4242}, Query{.where = QStringLiteral("id IN ('t0', 'k0', 'p1')")});
                 // As k4 has already moved away, deleting k2 leaves the June invoice of c2 with a
                 // payment but no purchase.
                 tx.update(TransactionsCompanion{.deletedAt = std::optional(stamp(500))}, Query{.where = QStringLiteral("id = 'k2'")});
             }));
         }},
        {"replace of every row", [](T &t) {
             run(t.db->transaction([&t](TransactionContext &tx) {
                 // The deletion and the new rows share a commit, so the live side never sees an
                 // empty profile and must drop every figure that came from the old rows.
                 tx.deleteWhere<TransactionRecord>();
                 tx.insert(t.cardEntry("r1", "c2", "2025-06-01", 100, stamp(600)));
                 tx.insert(t.accountEntry("r2", TransactionType::expense, TransactionStatus::pending, "2025-06-12", 200, stamp(601)));
             }));
         }},
        {"insert after the replace", [](T &t) { run(t.db->insert(t.accountEntry("r3", Type::expense, Status::paid, "2025-06-11", 300, stamp(602)))); }},
    };

    HomeFigures live(db, clock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.ready(); }, 5000));
    // Checks that both sides agree before the first change, so a later mismatch can be put down to
    // the change named in its message.
    ASSERT_EQ(live.text(), freshFigures());
    for (const Change &change : changes) {
        // Read before the write; taken afterwards, it could already include the update and the
        // wait would then never end in time.
        const int before = live.updates();
        change.write(*this);
        // Being ready alone would pass at once on the figures from before the write, so a new
        // forecast update is required as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return live.updates() > before && live.ready(); }, 5000)) << change.name;
        const std::string expected = freshFigures();
        EXPECT_EQ(caughtUp(live, expected), expected) << change.name;
    }
}

// A generated profile, long enough for the list to be read with room at its ends: many entries
// share a date, some also their creation instant; changes land at the top of the list, in its
// middle and at its end, move rows across dates and delete them.
TEST_F(IncrementalFigures, EqualAFreshReadOnAGeneratedProfile)
{
    // The fixed seed makes the same build generate the same profile and edits, so a failure can be
    // repeated.
    std::mt19937 dice(5);
    // Gives 0 to count - 1; count must be above zero.
    const auto pick = [&dice](int count) { return static_cast<int>(dice() % static_cast<unsigned>(count)); };
    // Months run from 03 to 07 and days from 01 to 28, so each combination is a real date. That is
    // 140 dates for 1200 entries, more than eight per date on average. Zero padding keeps text
    // order equal to date order.
    const auto day = [&pick] { return QStringLiteral("2025-%1-%2").arg(3 + pick(5), 2, 10, QLatin1Char('0')).arg(1 + pick(28), 2, 10, QLatin1Char('0')); };
    const auto generated = [&](const QString &id, const QString &date, const DateTime &created) {
        const auto status = pick(6) == 0 ? TransactionStatus::pending : TransactionStatus::paid;
        // About a third are card entries, and a fifth of those become refunds. The status drawn
        // above applies only to account entries, since card entries stay paid.
        if (pick(3) == 0) {
            auto row = cardEntry(id, pick(2) ? "c1" : "c2", date, 100 + pick(9000), created);
            if (pick(5) == 0) {
                row.type = TransactionType::income;
            }
            return row;
        }
        return accountEntry(id, pick(4) == 0 ? TransactionType::income : TransactionType::expense, status, date, 100 + pick(9000), created);
    };
    run(db->transaction([&](TransactionContext &tx) {
        for (int i = 0; i < 1200; ++i) {
            // One in eight shares its creation instant with the entry before it.
            tx.insert(generated(QStringLiteral("g%1").arg(i), day(), stamp(1000 + i - (i % 8 == 1 ? 1 : 0))));
        }
    }));

    HomeFigures live(db, clock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.ready(); }, 5000));
    ASSERT_EQ(live.text(), freshFigures());
    using T = IncrementalFigures;
    // Rows deleted softly are left out, so the random edits pick from entries that still count.
    const auto liveIds = [this] { return run(db->customSelect(QStringLiteral("SELECT id FROM transactions WHERE deleted_at IS NULL"))); };
    // Has no filter on deletion, so it still finds an entry that an earlier round deleted softly.
    const auto dateOf = [this](const QString &id) {
        return std::get<QString>(run(db->customSelect(QStringLiteral("SELECT date FROM transactions WHERE id = ?"), {id})).at(0).at(0));
    };
    // Serves for ids and creation instants alike. Starting at 5000 keeps new entries later than
    // the generated ones, which end at 2199, so they come first within their date.
    int next = 5000;
    const auto insertDated = [&](T &t, const QString &date, const DateTime &created) {
        const QString id = QStringLiteral("n%1").arg(next++);
        run(t.db->insert(generated(id, date, created)));
    };
    for (int round = 0; round < 12; ++round) {
        // Read once per round. The deletion is the last change of the round, so these ids stay
        // live for the edits before it.
        const auto ids = liveIds();
        const auto anyId = [&ids, &dice] { return std::get<QString>(ids.at(dice() % ids.size()).at(0)).toStdString(); };
        const std::string gone = anyId();
        const int twin = pick(1200);
        // Generated dates lie between 2025-03-01 and 2025-07-28, so 2025-07-30 lands above them
        // all, 2025-01-02 below them all, and 2025-05-14 among them.
        const std::vector<Change> changes = {
            {"insert at the top", [&](T &t) { insertDated(t, QStringLiteral("2025-07-30"), stamp(next)); }},
            {"insert in the middle", [&](T &t) { insertDated(t, QStringLiteral("2025-05-14"), stamp(next)); }},
            {"insert at the end", [&](T &t) { insertDated(t, QStringLiteral("2025-01-02"), stamp(next)); }},
            {"insert tying another's date and creation", [&](T &t) {
                 // Repeats the formula used when the entry was generated: twin 9 gives
                 // stamp(1008), the instant it shares with g8. The date is read from the database
                 // because an earlier round may have moved it.
                 insertDated(t, dateOf(QStringLiteral("g%1").arg(twin)), stamp(1000 + twin - (twin % 8 == 1 ? 1 : 0)));
             }},
            {"date moved across the list", [&](T &t) { t.edit(anyId().c_str(), {.date = day()}); }},
            {"amount", [&](T &t) { t.edit(anyId().c_str(), {.amountCents = 1 + pick(500)}); }},
            {"delete", [&](T &t) { t.edit(gone.c_str(), {.deletedAt = std::optional(stamp(9000 + round))}); }},
        };
        for (const Change &change : changes) {
            const int before = live.updates();
            change.write(*this);
            ASSERT_TRUE(QTest::qWaitFor([&] { return live.updates() > before && live.ready(); }, 5000)) << change.name << ' ' << round;
            const std::string expected = freshFigures();
            // Stops at the first mismatch, whereas the table test above goes on to its next
            // change. The message gives the round too, since the same change names recur in each
            // one.
            ASSERT_EQ(caughtUp(live, expected), expected) << change.name << ' ' << round;
        }
    }
}

}  // namespace
}  // namespace vorlek::test
