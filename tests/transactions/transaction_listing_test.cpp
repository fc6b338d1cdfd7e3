/*
 * Checks that lazily built transaction rows, their sums and their change reports agree with a
 * plain full pass over the same entries. Sample entries come from a fixed random seed;
 * referenceListed narrows them by date, filter and search, and groupedTransactions turns the
 * result into the expected rows. These are compared position by position with the rows that
 * listTransactions or entryRows hand out. Further tests cover how a new listing relates to the
 * rows already shown, how a stale one gives up, and TransactionLister, whose result arrives only
 * while the event loop runs.
 */
#include "features/transactions/transaction_listing.h"

#include "core/dates.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace vorlek::features {
namespace {

// Entries are dated backwards from this day and day headings are built against it, so the results
// do not depend on the date of the run.
const QDate today(2025, 6, 14);

// The screen's list as it was made before the rows became lazy: every match copied, the search
// line looked up name by name, every row built.
bool referenceSearch(const TransactionRecord &entry, const TransactionLookups &lookups, const QString &needle)
{
    // An absent id and an id missing from the map both give an empty name, so such an entry can
    // still be found by its other texts.
    const auto nameIn = [](const auto &byId, const std::optional<QString> &id) {
        if (!id) {
            return QString();
        }
        const auto found = byId.constFind(*id);
        return found == byId.cend() ? QString() : found->name;
    };
    // The parts are joined in this fixed order by single spaces, so a search may run across a
    // joint: "maio nota" matches the description "FATURA de maio" followed by the notes "nota da
    // fatura". An empty part still leaves its space, so two parts around an empty one are two
    // spaces apart. Changing the order or the separator changes which searches match.
    const QString line = entry.description + u' ' + entry.notes + u' ' + nameIn(lookups.categories, entry.categoryId) + u' '
                         + nameIn(lookups.accounts, entry.accountId) + u' ' + nameIn(lookups.accounts, entry.toAccountId);
    // Case is ignored but marks are not: "FATURA" is found by "fatura", while "Açúcar" is not
    // found by "ACUCAR".
    return line.contains(needle, Qt::CaseInsensitive);
}

// Keeps the input order, which decides where each day's group later appears. The month counts only
// when the filter does not span all periods.
QList<TransactionRecord> referenceListed(const QList<TransactionRecord> &entries, const TransactionFilter &filter, QDate month,
                                         const QString &search, const TransactionLookups &lookups)
{
    const IsoDateRange range = monthRange(month);
    // Trimming comes before the empty test, so a search of blanks alone lists everything, and "
    // fatura " searches for "fatura".
    const QString needle = search.trimmed().toLower();
    QList<TransactionRecord> listed;
    for (const TransactionRecord &entry : entries) {
        // ISO dates (yyyy-MM-dd) sort as text in calendar order, so plain string comparison is
        // enough. Both ends of the range belong to the month.
        if (!filter.allPeriods && (entry.date < range.start || entry.date > range.end)) {
            continue;
        }
        if (filter.matches(entry) && (needle.isEmpty() || referenceSearch(entry, lookups, needle))) {
            listed.append(entry);
        }
    }
    return listed;
}

// Known ids are c0 to c4, a0 to a2 and k0. sampleEntries draws one index past the categories and
// the accounts on purpose, so adding a c5 or an a3 here would remove the unknown-id cases.
TransactionLookups sampleLookups()
{
    TransactionLookups lookups;
    const char *categories[] = {"Alimentação", "Fatura do cartão", "Lazer", "Saúde", "Água e luz"};
    for (int i = 0; i < 5; ++i) {
        const QString id = QStringLiteral("c%1").arg(i);
        lookups.categories.insert(id, Category{.id = id, .name = QString::fromUtf8(categories[i]), .icon = QStringLiteral("food")});
    }
    const char *accounts[] = {"Carteira", "Banco Roxo", "Poupança"};
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("a%1").arg(i);
        lookups.accounts.insert(id, Account{.id = id, .name = QString::fromUtf8(accounts[i])});
    }
    lookups.cards.insert(QStringLiteral("k0"), CreditCard{.id = QStringLiteral("k0"), .name = QStringLiteral("Roxinho")});
    return lookups;
}

// Newest first, several a day over two years, with what the rules tell apart: every type and
// status, deleted rows, card purchases and refunds, unknown ids, marks and case in the texts, and
// now and then an entry out of date order, whose day is met again further down.
QList<TransactionRecord> sampleEntries(int count)
{
    // The standard fixes the number sequence of mt19937 for a given seed, and the plain modulo
    // below keeps the entries the same with any standard library, which its distributions do not
    // promise. Each pick consumes one number, so adding, removing or reordering a pick changes
    // every entry after it.
    std::mt19937 random(20250614);
    // Gives 0 to n - 1; n must be above zero.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char *descriptions[] = {"Fatura Roxinho", "FATURA de maio", "Pão de Açúcar", "café", "Mercado", "", "Salário", "aluguel da sala"};
    QList<TransactionRecord> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        TransactionRecord entry;
        entry.id = QStringLiteral("t%1").arg(i);
        // Spreads the entries over 730 days and throws one in 97 three days further back. With
        // 24000 entries, i = 102 gives 102 * 730 / 24000 = 3, plus 3 makes 6 days back, while its
        // neighbours are 3 days back; the regular run of day 6 starts only at i = 198, so that day
        // is met twice. The product is an int, which bounds count to a little under three million.
        const int daysBack = i * 730 / count + (i % 97 == 5 ? 3 : 0);
        entry.date = today.addDays(-daysBack).toString(Qt::ISODate);
        // Of 20 values, 0 to 10 give an expense, 11 to 15 an income, 16 to 18 a transfer and 19 a
        // card payment.
        const int kind = pick(20);
        entry.type = kind < 11 ? TransactionType::expense : kind < 16 ? TransactionType::income
                     : kind < 19 ? TransactionType::transfer : TransactionType::cardPayment;
        entry.status = pick(6) == 0 ? TransactionStatus::pending : TransactionStatus::paid;
        if (pick(40) == 0) {
            entry.deletedAt = DateTime::fromLocal(today, QTime(9, 0));
        }
        entry.amountCents = 100 + pick(500000);
        entry.description = QString::fromUtf8(descriptions[pick(8)]);
        entry.notes = pick(5) == 0 ? QStringLiteral("nota da fatura") : QString();
        entry.accountId = QStringLiteral("a%1").arg(pick(4));  // a3 is unknown
        if (entry.type == TransactionType::transfer) {
            // The target is drawn independently of the source, so some transfers go from an
            // account to itself.
            entry.toAccountId = QStringLiteral("a%1").arg(pick(3));
        } else if (entry.type != TransactionType::cardPayment) {
            entry.categoryId = QStringLiteral("c%1").arg(pick(6));  // c5 is unknown
            // Applies to expenses and incomes alike, which yields both card purchases and refunds.
            // These entries keep their accountId as well.
            if (pick(4) == 0) {
                entry.cardId = QStringLiteral("k0");
                entry.installmentNumber = 1 + pick(3);
                entry.installmentCount = 3;
            }
        } else {
            entry.cardId = QStringLiteral("k0");
        }
        if (pick(3) == 0) {
            entry.paymentMethod = PaymentMethod::pix;
        }
        entries.append(entry);
    }
    return entries;
}

QStringList idsOf(const QList<TransactionRecord> &entries)
{
    QStringList ids;
    for (const TransactionRecord &entry : entries) {
        ids << entry.id;
    }
    return ids;
}

// Checks id and isHeading apart from row, because a lazy source answers them through separate
// calls that could disagree with the built row. The sizes are compared first so that full.at stays
// in range. A failed ASSERT leaves only this helper, not the calling test.
void expectSameRows(const ui::RowSource &lazy, const ui::ListRows &full)
{
    ASSERT_EQ(lazy.size(), full.size());
    for (int position = 0; position < lazy.size(); ++position) {
        const ui::ListRow &expected = full.at(position);
        ASSERT_EQ(lazy.row(position), expected) << "row " << position << " " << expected.id.toStdString();
        ASSERT_EQ(lazy.id(position), expected.id);
        ASSERT_EQ(lazy.isHeading(position), expected.heading);
    }
}

// One combination of filter, month and search; the name shows up in the trace when a case fails.
struct ListingCase {
    const char *name;
    TransactionFilter filter;
    QDate month;
    QString search;
};

// More entries than a listing copies out, so both of its ways of holding them are compared.
class TransactionListingTable : public ::testing::Test {
protected:
    // Built once for the whole suite, as the tests only read the list. The count has to stay above
    // what a listing copies out, or only one way of holding the entries is exercised.
    static void SetUpTestSuite() { entries = new QList<TransactionRecord>(sampleEntries(24'000)); }
    static void TearDownTestSuite() { delete entries; }

    static QList<TransactionRecord> *entries;
    const TransactionLookups lookups = sampleLookups();
};

QList<TransactionRecord> *TransactionListingTable::entries = nullptr;

TEST_F(TransactionListingTable, RowsAndSumsAreThoseOfTheFullPath)
{
    const QDate june(2025, 6, 1);
    // The cases with all periods still pass June, which must then have no effect. "ACUCAR" must
    // find as little as the reference does, "roxo" is reached only through the name of account a1,
    // and "cartão carteira" only matches across the joint between a category name and an account
    // name.
    const ListingCase cases[] = {
        {"this month", {}, june, {}},
        {"a month with a day met twice", {}, QDate(2025, 5, 1), {}},
        {"an empty month", {}, QDate(2031, 1, 1), {}},
        {"every date", {.allPeriods = true}, june, {}},
        {"every date, a broad search", {.allPeriods = true}, june, QStringLiteral("a")},
        {"every date, a word in any case", {.allPeriods = true}, june, QStringLiteral("  fatura ")},
        {"a mark in the search", {.allPeriods = true}, june, QStringLiteral("ACUCAR")},
        {"a mark kept", {.allPeriods = true}, june, QStringLiteral("açúcar")},
        {"a category's name", {.allPeriods = true}, june, QStringLiteral("saúde")},
        {"an account's name", {.allPeriods = true}, june, QStringLiteral("roxo")},
        {"words across parts", {.allPeriods = true}, june, QStringLiteral("maio nota")},
        {"words across names", {.allPeriods = true}, june, QStringLiteral("cartão carteira")},
        {"nothing found", {.allPeriods = true}, june, QStringLiteral("xyzzy")},
        {"an account, seen from it", {.allPeriods = true, .accountId = QStringLiteral("a1")}, june, {}},
        {"an unknown account", {.accountId = QStringLiteral("a3")}, june, {}},
        {"a card", {.allPeriods = true, .cardId = QStringLiteral("k0")}, june, QStringLiteral("fatura")},
        {"a category in a month", {.categoryId = QStringLiteral("c1")}, QDate(2024, 12, 1), {}},
        {"pending income", {.allPeriods = true, .type = TransactionType::income, .status = TransactionStatus::pending}, june, {}},
        {"transfers of an account", {.allPeriods = true, .accountId = QStringLiteral("a0"), .type = TransactionType::transfer}, june,
         QStringLiteral("ban")},
    };
    for (const ListingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ListingRequest request{.entries = *entries, .filter = c.filter, .month = c.month, .search = c.search,
                                     .lookups = lookups, .today = today};
        // With no earlier rows and no staleness check passed, the listing has to run to its end.
        const std::optional<TransactionListing> listing = listTransactions(request, nullptr);
        ASSERT_TRUE(listing.has_value());
        const QList<TransactionRecord> listed = referenceListed(*entries, c.filter, c.month, c.search, lookups);
        // The sums are taken over the listed entries, so they follow the search as well as the
        // filter.
        EXPECT_EQ(listing->summary, listedSummary(listed));
        EXPECT_EQ(listing->rows->entryCount(), listed.size());
        expectSameRows(*listing->rows, groupedTransactions(listed, lookups, c.filter.accountId, today));
        EXPECT_EQ(idsOf(listedEntries(*entries, c.filter, c.month, c.search, lookups)), idsOf(listed)) << "the screen's own filter";
    }
}

TEST(EntryRows, AreTheRowsOfTheFullPathGroupedOrNot)
{
    const TransactionLookups lookups = sampleLookups();
    const QList<TransactionRecord> entries = sampleEntries(300);
    for (const bool grouped : {true, false}) {
        for (const std::optional<QString> &perspective : {std::optional<QString>(), std::optional(QStringLiteral("a2"))}) {
            const auto rows = entryRows(entries, {.lookups = lookups, .perspectiveAccountId = perspective, .today = today, .grouped = grouped});
            ui::ListRows full;
            if (grouped) {
                full = groupedTransactions(entries, lookups, perspective, today);
            } else {
                // Without grouping there are no headings, so each row is simply the tile of the
                // entry at the same index.
                for (const TransactionRecord &entry : entries) {
                    full.append(transactionTile(entry, lookups, perspective));
                }
            }
            expectSameRows(*rows, full);
        }
    }
    // Position 0 does not exist in an empty source; asking for its entry must give null rather
    // than read past the end.
    const auto none = entryRows({}, {.lookups = lookups, .today = today});
    EXPECT_EQ(none->size(), 0);
    EXPECT_EQ(none->entryAt(0), nullptr) << "no row, no entry";
}

// The second entry of the 14th, "c", joins "a" under the first heading, although "b" of the 13th
// stands between them in the input.
TEST(EntryRows, GatherADayMetAgainWhereItFirstOccurs)
{
    const auto on = [](const char *id, const char *date) {
        return TransactionRecord{.id = QString::fromLatin1(id), .type = TransactionType::expense, .amountCents = 1,
                                 .date = QString::fromLatin1(date)};
    };
    const QList<TransactionRecord> entries{on("a", "2025-06-14"), on("b", "2025-06-13"), on("c", "2025-06-14"),
                                           on("d", "2025-06-12"), on("e", "2025-06-13")};
    const auto rows = entryRows(entries, {.today = today});
    QStringList ids;
    for (int position = 0; position < rows->size(); ++position) {
        ids << rows->id(position);
    }
    EXPECT_EQ(ids, (QStringList{"day:2025-06-14", "a", "c", "day:2025-06-13", "b", "e", "day:2025-06-12", "d"}));
    // Positions count headings too: 0 is the first heading, 1 and 2 are "a" and "c", 3 is the
    // heading of the 13th, 4 and 5 are "b" and "e". A heading has no entry behind it, hence the
    // null at 3.
    EXPECT_EQ(rows->entryAt(5)->id, QStringLiteral("e"));
    EXPECT_EQ(rows->entryAt(3), nullptr);
}

// Unlike idsOf, this includes the heading ids, so an index into the result is a row position.
QStringList idsOfRows(const ui::RowSource &source)
{
    QStringList ids;
    for (int position = 0; position < source.size(); ++position) {
        ids << source.id(position);
    }
    return ids;
}

TEST(TransactionListing, FollowsTheRowsShownBy)
{
    const TransactionLookups lookups = sampleLookups();
    // With 2000 entries, t11 to t13 fall 4 days back (11 * 730 / 2000 = 4), and t5 lands there too
    // through its extra three days. Another count could leave t11 alone on its day, and removing
    // it would then take the heading with it.
    QList<TransactionRecord> entries = sampleEntries(2000);
    const ListingRequest request{.entries = entries, .filter = {.allPeriods = true}, .month = QDate(2025, 6, 1), .lookups = lookups,
                                 .today = today};
    // This pointer keeps the shown rows alive through all cases; the listing's basis has to be
    // locked to reach them.
    const std::shared_ptr<const ui::RowSource> shown = listTransactions(request, nullptr)->rows;

    struct Case {
        const char *name;
        std::function<void(QList<TransactionRecord> &)> edit;
        // For a splice, the position here is only a placeholder and is worked out below. A changed
        // amount still counts as the same, since the sequence of rows is unchanged.
        ui::RowSourceChange change;
    };
    // t11 shares its day with other entries, so no heading comes or goes with it.
    const Case cases[] = {
        {"the same list", [](QList<TransactionRecord> &) {}, {.kind = ui::RowSourceChange::Kind::same}},
        {"an amount changed", [](QList<TransactionRecord> &list) { list[11].amountCents = 1; }, {.kind = ui::RowSourceChange::Kind::same}},
        {"one row added", [](QList<TransactionRecord> &list) {
             TransactionRecord added = list.at(11);
             added.id = QStringLiteral("new");
             list.insert(11, added);
         }, {.kind = ui::RowSourceChange::Kind::splice, .at = 0, .removed = 0, .inserted = 1}},
        {"one row gone", [](QList<TransactionRecord> &list) { list.removeAt(11); },
         {.kind = ui::RowSourceChange::Kind::splice, .at = 0, .removed = 1, .inserted = 0}},
        {"most of the list gone", [](QList<TransactionRecord> &list) { list.remove(0, 1500); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy, so the entries behind the shown rows stay as they were.
        QList<TransactionRecord> edited = entries;
        c.edit(edited);
        ListingRequest next = request;
        next.entries = edited;
        const std::optional<TransactionListing> listing = listTransactions(next, shown);
        ASSERT_TRUE(listing.has_value());
        ui::RowSourceChange expected = c.change;
        // Only a splice has a first difference to find; for equal lists the loop below would run
        // past the end. It also needs that difference to come before either list ends, which holds
        // as t11 has later entries after it.
        if (expected.kind == ui::RowSourceChange::Kind::splice) {
            // Where the rows differ, found from the ids themselves.
            const QStringList before = idsOfRows(*shown);
            const QStringList after = idsOfRows(*listing->rows);
            int at = 0;
            while (before.at(at) == after.at(at)) {
                ++at;
            }
            expected.at = at;
        }
        EXPECT_EQ(listing->change, expected);
        EXPECT_EQ(listing->basis.lock(), shown);
    }
}

TEST(TransactionListing, GivesUpWhenStale)
{
    const ListingRequest request{.entries = sampleEntries(10'000), .filter = {.allPeriods = true}, .month = QDate(2025, 6, 1),
                                 .today = today};
    int looks = 0;
    // The first look counts to 1 and answers "still wanted", the second counts to 2 and answers
    // "stale". The list must be long enough for the listing to look twice.
    EXPECT_FALSE(listTransactions(request, nullptr, [&looks] { return ++looks > 1; }).has_value());
    EXPECT_EQ(looks, 2) << "stops at the first look after the newer request";
}

class TransactionListerTest : public ::testing::Test {
protected:
    // Runs the event loop until the lister delivered (5 s at most).
    bool settle() { return QTest::qWaitFor([this] { return !lister.isBusy(); }, 5000); }

    TransactionLister lister;
    // Declared after the lister because it connects to it on construction; swapping the two would
    // use the lister before it exists.
    QSignalSpy spy{&lister, &TransactionLister::listed};
    const TransactionLookups lookups = sampleLookups();
    const QList<TransactionRecord> entries = sampleEntries(20'000);
};

TEST_F(TransactionListerTest, ShowsOnlyTheLatestOfABurstOfSearches)
{
    ListingRequest request{.entries = entries, .filter = {.allPeriods = true}, .month = QDate(2025, 6, 1), .lookups = lookups,
                           .today = today};
    // The event loop does not run between these requests, so nothing can be delivered until the
    // last one has been made.
    for (const char *typed : {"f", "fa", "fat", "fatu", "fatur", "fatura"}) {
        request.search = QString::fromLatin1(typed);
        lister.request(request, nullptr);
    }
    ASSERT_TRUE(settle());
    // Leaves time for a surplus result to arrive, which the count below would then show.
    QTest::qWait(50);
    ASSERT_EQ(spy.count(), 1) << "every earlier search was stale when it ended";
    const auto listing = spy.at(0).at(0).value<TransactionListing>();
    EXPECT_EQ(listing.rows->entryCount(), referenceListed(entries, request.filter, request.month, QStringLiteral("fatura"), lookups).size());
}

TEST(TransactionLister, GoneBeforeItsListingEndsIsNeverCalledBack)
{
    // As a page deleted at locking: the worker ends on its own, with nothing to deliver to.
    auto lister = std::make_unique<TransactionLister>();
    lister->request({.entries = sampleEntries(50'000), .filter = {.allPeriods = true}, .month = QDate(2025, 6, 1),
                     .search = QStringLiteral("fatura"), .today = today},
                    nullptr);
    // Destroys the lister right after its request, while the worker may still be busy with the
    // 50000 entries.
    lister.reset();
    QTest::qWait(200);
    // The worker must have finished before events are processed, so that anything it posted to
    // this thread is handled inside this test. There is no value to check: a call to the deleted
    // lister would show as a crash.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    SUCCEED();
}

}  // namespace
}  // namespace vorlek::features
