/*
 * Checks the windowed transaction list from the SQL read up to the page. The database tests
 * compare the keys read in SQL with the in-memory matcher run over the same profile, then one
 * connection with two, and stale reads with fresh ones. Others drive EntryWindow through its
 * listed signal, where a listing's first rows arrive before the whole, and save an entry with the
 * page on show. The last group needs no database: it builds layouts by hand and checks positions,
 * missing pages and the change reported between two row sources.
 */
#include "data/database/connection.h"
#include "data/database/stamp_order.h"
#include "data/repositories/accounts_repository.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/entry_keys.h"
#include "features/transactions/entry_window.h"
#include "features/transactions/transactions_page.h"
#include "features/transactions/transactions_view.h"
#include "shared/display/lazy_row_model.h"
#include "shared/ui/render_scheduler.h"
#include "support/profile_screen_fixture.h"

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// A profile whose descriptions, notes and names hold what a search in SQL could get wrong: marks
// and case, LIKE's wildcards, quotes, amounts as typed, several entries on one day created at
// the same instant, a card purchase and refund, a pending bill and a transfer.
class EntryWindowTest : public test::ProfileScreenTest {
protected:
    EntryWindowTest() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}

    // Order matters here: the card needs the market account's id, and the lookups are read back
    // after both accounts exist so that searches by account name can find them.
    void SetUp() override
    {
        auto accounts = container.read(app::accountsRepoProvider);
        market = run(accounts->create({.color = 1, .icon = QStringLiteral("bank"), .name = QStringLiteral("Mercado Pago")}));
        savings = run(accounts->create({.color = 1, .icon = QStringLiteral("bank"), .name = QStringLiteral("Poupança Ágil")}));
        CardFields fields;
        fields.name = QStringLiteral("Roxinho");
        fields.closingDay = 3;
        fields.dueDay = 10;
        fields.paymentAccountId = market;
        card = run(container.read(app::cardsRepoProvider)->create(fields));
        // The categories come with the profile rather than from this test. The entries below are
        // filed under the one named Lazer, so its name is part of what searches can match.
        for (const Category &category : run(db->select<Category>())) {
            lookups.categories.insert(category.id, category);
            if (category.name == QStringLiteral("Lazer")) {
                leisure = category.id;
            }
        }
        for (const Account &account : run(db->select<Account>())) {
            lookups.accounts.insert(account.id, account);
        }
        const struct {
            TransactionType type;
            const char *date;
            int createdMinute;
            const char *description;
            const char *notes;
            TransactionStatus status = TransactionStatus::paid;
        } rows[] = {
            {TransactionType::expense, "2025-06-10", 5, "Supermercado", ""},
            {TransactionType::expense, "2025-06-10", 5, "Café da manhã", "padaria"},
            {TransactionType::expense, "2025-06-10", 5, "cafe", "sem acento"},
            {TransactionType::expense, "2025-06-09", 1, "CAFÉ EM GRÃOS", ""},
            {TransactionType::income, "2025-06-09", 2, "Desconto de 50% no app", "cupom"},
            {TransactionType::expense, "2025-06-08", 3, "conta_luz", "boleto 12,50"},
            {TransactionType::expense, "2025-06-08", 4, "It's O'Brien \"pub\"", ""},
            {TransactionType::expense, "2025-06-07", 1, "Lançamento 12,50", "", TransactionStatus::pending},
            {TransactionType::expense, "2025-06-06", 1, "Straße", "Kelvin \u212A"},
            {TransactionType::transfer, "2025-06-05", 1, "Reserva", "guardar"},
            {TransactionType::income, "2025-06-30", 1, "Último dia", ""},
            {TransactionType::expense, "2025-07-01", 1, "Primeiro de julho", ""},
            {TransactionType::expense, "2025-05-31", 1, "Maio mercado", ""},
        };
        // Ids start at e1 because serial is raised before use. Braced initializers run in order,
        // so the amount sees the raised value: e4 carries 4000 cents.
        qint64 serial = 0;
        for (const auto &row : rows) {
            // The minute is the part of the creation time that varies. The first three rows share
            // 09:05 on one date, which leaves the rowid to settle their order.
            TransactionRecord entry{.id = QStringLiteral("e%1").arg(++serial),
                                    .createdAt = DateTime::fromUtc(QDate(2025, 6, 1), QTime(9, row.createdMinute)),
                                    .updatedAt = DateTime::fromUtc(QDate(2025, 6, 1), QTime(9, row.createdMinute)),
                                    .type = row.type,
                                    .amountCents = 1000 * serial,
                                    .date = QString::fromLatin1(row.date),
                                    .description = QString::fromUtf8(row.description),
                                    .accountId = market,
                                    .notes = QString::fromUtf8(row.notes),
                                    .status = row.status};
            // A transfer gets a destination account and no category; the other types get a
            // category and no destination.
            if (row.type == TransactionType::transfer) {
                entry.toAccountId = savings;
            } else {
                entry.categoryId = leisure;
            }
            run(db->insert(entry));
        }
        // A card purchase has a card and an invoice month but no account. It shares its date and
        // creation instant with e1, e2 and e3, so it joins their tie.
        TransactionRecord purchase{.id = QStringLiteral("buy"),
                                   .createdAt = DateTime::fromUtc(QDate(2025, 6, 1), QTime(9, 5)),
                                   .updatedAt = DateTime::fromUtc(QDate(2025, 6, 1), QTime(9, 5)),
                                   .type = TransactionType::expense,
                                   .amountCents = 4321,
                                   .date = QStringLiteral("2025-06-10"),
                                   .description = QStringLiteral("Livraria 100%"),
                                   .categoryId = leisure,
                                   .status = TransactionStatus::paid,
                                   .cardId = card,
                                   .invoiceMonth = QStringLiteral("2025-07")};
        run(db->insert(purchase));
        // Copying the purchase keeps card, invoice month, date and instant. The income type is
        // what makes it a refund, and it becomes the fifth live row in the same tie.
        TransactionRecord refund = purchase;
        refund.id = QStringLiteral("refund");
        refund.type = TransactionType::income;
        refund.amountCents = 1200;
        refund.description = QStringLiteral("Estorno livraria");
        run(db->insert(refund));
        // A paid June expense that would be listed if it were not deleted, so either path
        // forgetting the deletion mark shows up as a difference.
        TransactionRecord gone = purchase;
        gone.id = QStringLiteral("gone");
        gone.cardId = std::nullopt;
        gone.invoiceMonth = std::nullopt;
        gone.deletedAt = DateTime::fromUtc(QDate(2025, 6, 2));
        run(db->insert(gone));
    }

    // The matcher's input, already in list order: newest date, then newest creation instant, then
    // lowest rowid. Without the rowid the order of tied rows would be left to the database, and
    // comparing ids could fail at random.
    QList<TransactionRecord> liveList()
    {
        const auto rows = run(db->select<TransactionRecord>(
            Query{.where = QStringLiteral("deleted_at IS NULL"),
                  .orderBy = QStringLiteral("date DESC, ") + byInstantDescending("created_at") + QStringLiteral(", rowid")}));
        return {rows.begin(), rows.end()};
    }

    // The ids the SQL path lists, in its order, and its sums.
    std::pair<QStringList, PeriodSummary> listedInSql(const EntryCriteria &criteria)
    {
        // Keys and records are read in one transaction, so the rowids refer to the same state of
        // the table. A rowid without a record yields a default one with an empty id, which then
        // fails the comparison instead of passing unnoticed.
        return run(db->transaction([criteria](TransactionContext &tx) {
            const EntryKeys keys = readEntryKeys(tx, criteria);
            const QHash<qint64, TransactionRecord> records = readEntriesAt(tx, keys.rowids);
            QStringList ids;
            for (const qint64 rowid : keys.rowids) {
                ids << records.value(rowid).id;
            }
            return std::pair{ids, keys.summary};
        }));
    }

    // `count` more entries, all alike, on one day.
    void addRents(int count)
    {
        // One transaction for the whole batch avoids a commit per row, which matters with
        // thousands of them. Since date and instant are equal throughout, these entries are
        // ordered by rowid alone.
        run(db->transaction([this, count](TransactionContext &tx) {
            for (int serial = 0; serial < count; ++serial) {
                const DateTime created = DateTime::fromUtc(QDate(2025, 6, 1), QTime(10, 0));
                tx.insert(TransactionRecord{.id = QStringLiteral("rent%1").arg(serial), .createdAt = created, .updatedAt = created,
                                            .type = TransactionType::expense, .amountCents = 100, .date = QStringLiteral("2025-06-02"),
                                            .description = QStringLiteral("Aluguel"), .categoryId = leisure, .accountId = market,
                                            .status = TransactionStatus::paid});
            }
        }));
    }

    QString market;
    QString savings;
    QString card;
    QString leisure;
    TransactionLookups lookups;
};

QStringList idsOf(const QList<TransactionRecord> &entries)
{
    QStringList ids;
    for (const TransactionRecord &entry : entries) {
        ids << entry.id;
    }
    return ids;
}

// The expected lists come from listedEntries, not from fixed ids, so this proves that both paths
// agree rather than which rows a search should find. Changing the matching rule means changing
// both sides.
TEST_F(EntryWindowTest, ListsWhatTheMatcherListsInItsOrder)
{
    const QList<TransactionRecord> all = liveList();
    // June is the period for filters that do not set allPeriods. The entries dated 2025-05-31,
    // 2025-06-30 and 2025-07-01 sit on either side of its edges.
    const QDate june(2025, 6, 1);
    // Blank text, case, accents, wildcards, quotes and typed amounts each get a search. Some hold
    // several words whose matches lie in different fields, such as a description, a note and the
    // category name.
    const QString searches[] = {
        {},           QStringLiteral("  "),         QStringLiteral("mercado"),  QStringLiteral("MERCADO"),
        QStringLiteral("café"), QStringLiteral("cafe"), QStringLiteral("CAFÉ"), QStringLiteral("grãos"),
        QStringLiteral("%"),    QStringLiteral("_"),    QStringLiteral("50%"),  QStringLiteral("'"),
        QStringLiteral("\""),   QStringLiteral("o'brien \"pub"), QStringLiteral("12,50"), QStringLiteral("12"),
        QStringLiteral("ß"),    QStringLiteral("ss"),   QStringLiteral("k"),    QStringLiteral("\u212A"),
        QStringLiteral("lazer"), QStringLiteral("ágil"), QStringLiteral("poupança ágil"), QStringLiteral("reserva guardar"),
        QStringLiteral(" manhã padaria lazer "), QStringLiteral("' OR 1=1 --"), QStringLiteral("%_"), QStringLiteral("pago"),
    };
    const TransactionFilter filters[] = {
        {},
        {.allPeriods = true},
        {.allPeriods = true, .accountId = savings},
        {.allPeriods = true, .cardId = card},
        {.type = TransactionType::expense, .status = TransactionStatus::paid},
        {.allPeriods = true, .categoryId = leisure, .type = TransactionType::income},
    };
    for (const TransactionFilter &filter : filters) {
        for (const QString &search : searches) {
            const QList<TransactionRecord> expected = listedEntries(all, filter, june, search, lookups);
            const auto [ids, summary] = listedInSql(entryCriteria(filter, june, search, lookups));
            EXPECT_EQ(ids, idsOf(expected)) << "search \"" << search.toStdString() << "\", " << filter.activeCount() << " criteria";
            EXPECT_EQ(summary, listedSummary(expected)) << "search \"" << search.toStdString() << "\"";
            // The profile has 15 live entries, so 3 can stop inside a list while 128 is more than
            // any list here holds.
            for (const int count : {3, 128}) {
                const EntryCriteria criteria = entryCriteria(filter, june, search, lookups);
                const auto [head, complete, headSummary] = run(db->transaction([criteria, count](TransactionContext &tx) {
                    EntryHead read = readEntryHead(tx, criteria, count);
                    const QHash<qint64, TransactionRecord> records = readEntriesAt(tx, read.keys.rowids);
                    QStringList headIds;
                    for (const qint64 rowid : read.keys.rowids) {
                        headIds << records.value(rowid).id;
                    }
                    return std::tuple{headIds, read.complete, read.keys.summary};
                }));
                // The comparison uses the head's own length, not count, so a head of another
                // length passes as long as it is a true prefix. Its sums are checked when it
                // reports itself complete, since a partial head cannot be held to the whole list's
                // totals.
                EXPECT_EQ(head, ids.mid(0, head.size())) << "the head is the list's start, search \"" << search.toStdString() << "\"";
                if (complete) {
                    EXPECT_EQ(head, ids) << "a complete head is the whole list";
                    EXPECT_EQ(headSummary, summary);
                }
            }
        }
    }
}

// A large profile's listings are read by two connections at once, in runs of days or rowids:
// they list what one connection lists, damaged rows and sums included.
TEST_F(EntryWindowTest, TwoConnectionsListWhatOneLists)
{
    // The 3000 rents go in before the second database is opened, and give the reads enough rows to
    // split into runs.
    addRents(3000);
    // Text in the amount column makes rent7 unreadable. The next statement damages the date of
    // rent8 instead; compared as text, '2025-06-05x' still sorts between the 5th and the 6th, so
    // the row stays inside June.
    run(db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 'x' WHERE id = 'rent7'")));
    run(db->customStatement(QStringLiteral("UPDATE transactions SET date = '2025-06-05x' WHERE id = 'rent8'")));
    // This second database opens the same file as the fixture's, so any difference between the two
    // listings comes from how they read, not from what is stored.
    auto connection = std::make_unique<Connection>(folder.file(QStringLiteral("profile.db")),
                                                   QByteArray("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
    // Set before the connection is moved into the AppDatabase, because afterwards this test no
    // longer holds it.
    connection->setReadHelperFrom(0);
    const auto shared = std::make_shared<AppDatabase>(std::move(connection), clock);
    // A cache the file outgrows, as a large profile's: its heads are shared too.
    run(shared->customStatement(QStringLiteral("PRAGMA cache_size = 8")));
    // Results are copied into a tuple so that one comparison covers order, sums, damaged rows and
    // the pending part together.
    const auto listed = [](AppDatabase &database, const EntryCriteria &criteria) {
        return run(database.transaction([criteria](TransactionContext &tx) {
            const EntryKeys keys = readEntryKeys(tx, criteria);
            return std::tuple{keys.rowids, keys.summary, keys.unreadable, keys.pending};
        }));
    };
    // Heads are compared on more than the listings are: the day starts and dates, the shares and
    // the complete flag must match too, so both readers have to stop at the same row.
    const auto headOf = [](AppDatabase &database, const EntryCriteria &criteria, int count) {
        return run(database.transaction([criteria, count](TransactionContext &tx) {
            const EntryHead head = readEntryHead(tx, criteria, count);
            const EntryKeys &keys = head.keys;
            return std::tuple{head.complete, keys.rowids, keys.dayStarts, keys.dayDates, keys.unreadable, keys.summary, keys.shares, keys.pending};
        }));
    };
    const TransactionFilter filters[] = {
        {}, {.allPeriods = true}, {.type = TransactionType::expense}, {.allPeriods = true, .status = TransactionStatus::paid}};
    const QString searches[] = {{}, QStringLiteral("aluguel"), QStringLiteral("café"), QStringLiteral("nada"), QStringLiteral("mercado pago")};
    for (const TransactionFilter &filter : filters) {
        for (const QString &search : searches) {
            const EntryCriteria criteria = entryCriteria(filter, QDate(2025, 6, 1), search, lookups);
            const auto alone = listed(*db, criteria);
            EXPECT_EQ(listed(*shared, criteria), alone) << "search \"" << search.toStdString() << "\", " << filter.activeCount() << " criteria";
            // A period's head is read a day at a time by both: the same rows, wherever it stops.
            const int rows = static_cast<int>(std::get<0>(alone).size() + std::get<2>(alone).size());
            for (const int count : {1, 3, 128, rows, rows + 1}) {
                EXPECT_EQ(headOf(*shared, criteria, count), headOf(*db, criteria, count))
                    << "head of " << count << ", search \"" << search.toStdString() << "\", " << filter.activeCount() << " criteria";
            }
            // The damaged rows are counted just for an empty search, as a text such as "nada" may
            // rule them out before they are noted.
            if (search.isEmpty()) {
                EXPECT_EQ(std::get<2>(alone).size(), 2U) << "both damaged rows are noted";
            }
        }
    }
    // Closed here, while the fixture's folder still exists.
    run(shared->close());
}

// A search that no row passes hands the reader no row to look from: the read itself must stop
// once it is stale, and leave the connection as it was.
TEST_F(EntryWindowTest, AStaleSearchThatNoRowPassesStops)
{
    addRents(3000);
    const EntryCriteria criteria = entryCriteria({.allPeriods = true}, QDate(2025, 6, 1), QStringLiteral("nada assim"), lookups);
    // StaleRead is caught inside the transaction body, so the transaction ends by returning
    // normally and the connection can be used again straight away.
    const bool stopped = run(db->transaction([criteria](TransactionContext &tx) {
        try {
            // The callback reports the read as stale from its first call. With no matching row to
            // hand over, a check made just between rows would not run, and the read would reach
            // its end and return false.
            readEntryKeys(tx, criteria, [] { return true; });
            return false;
        } catch (const StaleRead &) {
            return true;
        }
    }));
    EXPECT_TRUE(stopped);
    // Both reads use the connection that was just stopped. A stale check left in place would cut
    // them short as well; the exact 3000 shows that the second one ran to its end.
    EXPECT_TRUE(listedInSql(criteria).first.isEmpty());
    EXPECT_EQ(listedInSql(entryCriteria({.allPeriods = true}, QDate(2025, 6, 1), QStringLiteral("aluguel"), lookups)).first.size(), 3000);
}

// Back to the criteria of the last whole listing while another search's first rows show: those
// criteria's first rows show first again, not only once their whole read ends.
TEST_F(EntryWindowTest, GoingBackToTheCriteriaBeforeShowsTheirFirstRowsFirst)
{
    // Enough entries that a listing over every date has first rows to show.
    addRents(1000);
    EntryWindow window;
    const EntryRowContext rows{.lookups = lookups, .today = QDate(2025, 6, 10)};
    // The rents are called "Aluguel", which holds both "a" and "e", so each of the two searches
    // lists more than 1000 entries.
    const EntryCriteria before = entryCriteria({.allPeriods = true}, QDate(2025, 6, 1), QStringLiteral("a"), lookups);
    const EntryCriteria other = entryCriteria({.allPeriods = true}, QDate(2025, 6, 1), QStringLiteral("e"), lookups);
    window.request(db, before, rows, nullptr, 0, 0);
    // Waiting until the window is idle makes this the last whole listing. The signal is connected
    // later, so this listing is not among those recorded below.
    ASSERT_TRUE(waitFor([&window] { return !window.isBusy(); }));
    std::vector<bool> complete;
    bool wentBack = false;
    // Back the moment the other search's first rows show, before its whole read can land.
    QObject::connect(&window, &EntryWindow::listed, &window, [&](const EntryListing &listing) {
        complete.push_back(listing.complete);
        // The flag is raised before the new request, so the request is made once even if a listing
        // were to arrive during the call.
        if (!wentBack) {
            wentBack = true;
            window.request(db, before, rows, nullptr, 0, 0);
        }
    });
    window.request(db, other, rows, nullptr, 0, 0);
    ASSERT_TRUE(waitFor([&] { return wentBack && !window.isBusy(); }));
    // In order: the other search's first rows, then the first rows of the search returned to, then
    // its whole list. A true in second place would mean that the first rows were skipped or that
    // the abandoned read still landed.
    EXPECT_EQ(complete, (std::vector<bool>{false, false, true}));
}

// A commit after the last whole listing, then another search asked again while its first rows
// show: that listing is read whole, not patched from the last whole one, another search's.
TEST_F(EntryWindowTest, ASearchAskedAgainWhileItsFirstRowsShowIsNotPatchedFromAnother)
{
    addRents(1000);
    EntryWindow window;
    const EntryRowContext rows{.lookups = lookups, .today = QDate(2025, 6, 10)};
    const EntryCriteria before = entryCriteria({.allPeriods = true}, QDate(2025, 6, 1), QStringLiteral("a"), lookups);
    // "café" matches e2 and e4, while "a" matches more than a thousand entries. A list patched
    // from the wrong search would therefore differ greatly in size.
    const EntryCriteria other = entryCriteria({.allPeriods = true}, QDate(2025, 6, 1), QStringLiteral("café"), lookups);
    window.request(db, before, rows, nullptr, 0, 0);
    ASSERT_TRUE(waitFor([&window] { return !window.isBusy(); }));
    // A copy of e1 under a new id is a commit made after the whole listing, which sets up the case
    // where patching could be chosen. Its text does not hold "café", so the expected list stays at
    // two entries.
    TransactionRecord added = run(db->select<TransactionRecord>(Query{.where = QStringLiteral("id = 'e1'")})).front();
    added.id = QStringLiteral("added");
    run(db->insert(added));
    std::optional<EntryListing> last;
    bool askedAgain = false;
    QObject::connect(&window, &EntryWindow::listed, &window, [&](const EntryListing &listing) {
        // The listing is copied because the signal passes a reference, and the checks run after
        // the slot has returned.
        last = listing;
        if (!listing.complete && !askedAgain) {
            askedAgain = true;
            window.request(db, other, rows, nullptr, 0, 0);
        }
    });
    window.request(db, other, rows, nullptr, 0, 0);
    ASSERT_TRUE(waitFor([&] { return askedAgain && !window.isBusy(); }));
    ASSERT_TRUE(last.has_value());
    // The expected size is read from the database afterwards, so it takes the added entry's commit
    // into account.
    EXPECT_EQ(last->rows->layout()->keys.rowids.size(), static_cast<std::size_t>(listedInSql(other).first.size()));
}

// Each case runs through the SQL side's UTF-8 function and through Qt's case-insensitive contains,
// which must give the same answer. Case is folded one character to one: the Kelvin sign equals k,
// but ß does not become ss, and é stays apart from e.
TEST(SearchTextHolds, FoldsCaseAsTheMatcherAndKeepsMarks)
{
    const struct {
        const char *haystack;
        const char *needle;
        bool holds;
    } cases[] = {
        {"Supermercado", "mercado", true},  {"SUPERMERCADO", "mercado", true}, {"Café", "cafe", false},
        {"CAFÉ", "café", true},             {"50% off", "%", true},            {"a_b", "_", true},
        {"ab", "%", false},                 {"\u212A", "k", true},      {"Straße", "ss", false},
        {"", "x", false},
    };
    for (const auto &c : cases) {
        const QString haystack = QString::fromUtf8(c.haystack);
        const QString needle = QString::fromUtf8(c.needle);
        EXPECT_EQ(searchTextHolds(c.haystack, c.needle), c.holds) << c.haystack << " / " << c.needle;
        EXPECT_EQ(haystack.contains(needle, Qt::CaseInsensitive), c.holds) << "the matcher's own rule";
    }
}

// After a save the page lists again, keeping the entry selected and the rows around it.
TEST_F(EntryWindowTest, ASaveKeepsTheSelectionAndTheRowsOnShow)
{
    auto *screen = show(new TransactionsPage(context));
    // Content can be on show while the rest of the list is still being read. Waiting for both
    // conditions keeps a late listing from moving rows or adding to the reset count.
    ASSERT_TRUE(waitFor([screen] { return screen->state() == ui::PageState::content && !screen->isListing(); }));
    TransactionListView *list = screen->list();
    ASSERT_TRUE(list->selectId(QStringLiteral("e4")));
    const int before = list->currentIndex().row();
    int resets = 0;
    // Connected after the first listing has settled, so the count covers just what the save
    // causes.
    QObject::connect(list->rowModel(), &QAbstractItemModel::modelReset, list, [&resets] { ++resets; });

    TransactionDraft draft;
    draft.type = TransactionType::expense;
    draft.amountCents = 990;
    // No entry has this date yet, and it is later than e4's 2025-06-09. The save therefore adds a
    // day heading and an entry above the selection, which moves it down by two.
    draft.date = QStringLiteral("2025-06-20");
    draft.description = QStringLiteral("Farmácia");
    draft.accountId = market;
    draft.categoryId = leisure;
    draft.status = TransactionStatus::paid;
    addEntry(draft);
    // The new heading's id is the sign that the page has listed again; the checks below would
    // otherwise see the old rows.
    ASSERT_TRUE(waitFor([list] { return list->rowModel()->rowOf(QStringLiteral("day:2025-06-20")) >= 0; }));
    EXPECT_EQ(resets, 0) << "a new entry is a splice, not a reset";
    EXPECT_EQ(list->currentId(), QStringLiteral("e4"));
    EXPECT_EQ(list->currentIndex().row(), before + 2) << "a heading and the new entry above it";
}

}  // namespace

namespace {

// 300 entries over three days: 200, 50 and 50, headings at 0, 201 and 252.
std::shared_ptr<const EntryLayout> threeDays(qint64 firstRowid = 1)
{
    EntryKeys keys;
    for (qint64 k = 0; k < 300; ++k) {
        keys.rowids.push_back(firstRowid + k);
    }
    // Day starts are entry indexes, not row positions. A heading's position adds the number of
    // headings before it: 200 + 1 = 201 and 250 + 2 = 252.
    keys.dayStarts = {0, 200, 250};
    keys.dayDates = {QStringLiteral("2025-06-03"), QStringLiteral("2025-06-02"), QStringLiteral("2025-06-01")};
    return std::make_shared<const EntryLayout>(std::move(keys));
}

// An entry's position is its index plus the headings down to its own day. Entry 200 is in the
// second day, so 200 + 2 = 202; entry 250 is in the third, so 250 + 3 = 253. Headings answer -1
// when asked for an entry index.
TEST(EntryWindowRows, PlacesHeadingsAndAsksOnlyForThePagesOnShow)
{
    const auto layout = threeDays();
    ASSERT_EQ(layout->size(), 303);
    EXPECT_EQ(layout->entryIndexAt(0), -1);
    EXPECT_EQ(layout->entryIndexAt(1), 0);
    EXPECT_EQ(layout->entryIndexAt(201), -1);
    EXPECT_EQ(layout->entryIndexAt(202), 200);
    EXPECT_EQ(layout->positionOfEntry(200), 202);
    EXPECT_EQ(layout->positionOfEntry(250), 253);

    // Page 0 is held but empty. It counts as present when missing pages are worked out, while row
    // 5 has no record to take an id from and gets a placeholder made from its position.
    const EntryWindowRows rows(layout, {{0, std::make_shared<const EntryPage>()}}, {});
    EXPECT_EQ(rows.id(201), QStringLiteral("day:2025-06-02"));
    EXPECT_EQ(rows.id(5), QStringLiteral("row:5")) << "a row not read yet is never an entry's id";
    // Rows 0 to 20 need page 0, already held. Rows 252 to 302 hold entries 250 to 299, which span
    // pages 1 and 2. The range up to 400 is cut at the last row, -5 to 0 covers just a heading,
    // and 130 to 129 is empty, so neither of those asks for a page.
    const struct {
        int first;
        int last;
        std::vector<int> pages;
    } cases[] = {
        {0, 20, {}},          {201, 210, {1}},       {252, 302, {1, 2}}, {300, 400, {2}},
        {-5, 0, {}},          {130, 129, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rows.missingPages(c.first, c.last), c.pages) << c.first << ".." << c.last;
    }
}

TEST(EntryWindowRows, FollowTheRowsOnShowByRowid)
{
    // No pages are loaded on either side, so the changes below are worked out from the layouts
    // alone. Two layouts built separately from equal keys count as the same.
    const auto shown = std::make_shared<const EntryWindowRows>(threeDays(), EntryWindowRows::Pages{}, EntryRowContext{});
    using Kind = ui::RowSourceChange::Kind;
    EXPECT_EQ(windowChange(shown.get(), EntryWindowRows(threeDays(), {}, {})).kind, Kind::same);
    EXPECT_EQ(windowChange(nullptr, *shown).kind, Kind::reset);

    // A new entry at index 10 lies in the first day, below one heading, hence the splice at
    // position 11. The later day starts move up by one to keep pointing at the same entries.
    EntryKeys moved = threeDays()->keys;
    moved.rowids.insert(moved.rowids.begin() + 10, 999);
    moved.dayStarts = {0, 201, 251};
    const ui::RowSourceChange inserted = windowChange(shown.get(), EntryWindowRows(std::make_shared<const EntryLayout>(moved), {}, {}));
    EXPECT_EQ(inserted, (ui::RowSourceChange{.kind = Kind::splice, .at = 11, .removed = 0, .inserted = 1}));

    // The head has 150 entries of the first day and one heading, 151 rows in all. The whole list
    // has 303, so 152 rows follow: the day's other 50 entries, two headings and 100 entries.
    EntryKeys head = threeDays()->keys;
    head.rowids.resize(150);
    head.dayStarts = {0};
    head.dayDates = {QStringLiteral("2025-06-03")};
    const auto first = std::make_shared<const EntryWindowRows>(std::make_shared<const EntryLayout>(head), EntryWindowRows::Pages{},
                                                               EntryRowContext{});
    EXPECT_EQ(windowChange(first.get(), *shown), (ui::RowSourceChange{.kind = Kind::splice, .at = 151, .removed = 0, .inserted = 152}))
        << "the first rows grow into the whole list";
    // Rowids 5000 to 5299 share none with 1 to 300, so far more rows differ than the limit of 100
    // allows.
    EXPECT_EQ(windowChange(shown.get(), EntryWindowRows(threeDays(5000), {}, {}), 100).kind, Kind::reset)
        << "past the limit, other rows are a reset";
}

}  // namespace
