/*
 * Pins the on-disk form of the database with two literal texts. One test lists sqlite_master of a
 * new file and compares it with newFileSchema. The other inserts the records of everyTable(),
 * dumps the tables through storedRows() and compares the dump with storedRowsText, then closes the
 * database and reads the same records back. Both dumps pass through joinedRows(), so its
 * separators are part of the expected texts. The records, the test's table list and the expected
 * dump must keep one order, with parents before the rows that reference them.
 */
#include "database_fixture.h"

#include <QStringList>

namespace vorlek::test {
namespace {

// What a file holds is fixed by the files already written: the schema text of a new file and the
// stored form of every column must not move when the code that describes them does.
using StoredForm = DatabaseTest;

// Cells are joined by '|' and rows by a newline, with none at the end. Only text is printed: a
// value of another type, a number as well as a null, comes out as NULL, so the queries passed in
// must turn what they want to see into text.
QString joinedRows(const std::vector<Row> &rows)
{
    QStringList lines;
    for (const Row &row : rows) {
        QStringList cells;
        for (const SqlValue &value : row.values()) {
            const auto *text = std::get_if<QString>(&value);
            cells << (text ? *text : QStringLiteral("NULL"));
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// One line per sqlite_master entry, as type|name|tbl_name|sql. Spacing and quoting count: the
// archived check has a space after CHECK, the limit_cents check has none. The sqlite_autoindex
// entries come from the TEXT primary keys and have no SQL of their own, hence their NULL. The
// three explicit indexes stand last because entries are listed by rowid.
const char *const newFileSchema = R"(table|accounts|accounts|CREATE TABLE "accounts" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "name" TEXT NOT NULL, "type" TEXT NOT NULL, "color" INTEGER NOT NULL, "icon" TEXT NOT NULL, "initial_balance_cents" INTEGER NOT NULL DEFAULT 0, "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("id"))
index|sqlite_autoindex_accounts_1|accounts|NULL
table|categories|categories|CREATE TABLE "categories" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "name" TEXT NOT NULL, "kind" TEXT NOT NULL, "icon" TEXT NOT NULL, "color" INTEGER NOT NULL, "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("id"))
index|sqlite_autoindex_categories_1|categories|NULL
table|cards|cards|CREATE TABLE "cards" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "name" TEXT NOT NULL, "brand" TEXT NOT NULL, "color" INTEGER NOT NULL, "limit_cents" INTEGER NOT NULL CHECK("limit_cents" >= 0), "closing_day" INTEGER NOT NULL CHECK("closing_day" BETWEEN 1 AND 31), "due_day" INTEGER NOT NULL CHECK("due_day" BETWEEN 1 AND 31), "payment_account_id" TEXT NULL REFERENCES accounts (id), "last4" TEXT NULL, "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("id"))
index|sqlite_autoindex_cards_1|cards|NULL
table|recurrences|recurrences|CREATE TABLE "recurrences" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "type" TEXT NOT NULL, "amount_cents" INTEGER NOT NULL CHECK("amount_cents" > 0), "description" TEXT NOT NULL DEFAULT '', "category_id" TEXT NULL REFERENCES categories (id), "account_id" TEXT NOT NULL REFERENCES accounts (id), "to_account_id" TEXT NULL REFERENCES accounts (id), "notes" TEXT NOT NULL DEFAULT '', "frequency" TEXT NOT NULL, "interval" INTEGER NOT NULL DEFAULT 1 CHECK("interval" >= 1), "start_date" TEXT NOT NULL, "end_date" TEXT NULL, PRIMARY KEY ("id"))
index|sqlite_autoindex_recurrences_1|recurrences|NULL
table|transactions|transactions|CREATE TABLE "transactions" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "type" TEXT NOT NULL, "amount_cents" INTEGER NOT NULL CHECK("amount_cents" > 0), "date" TEXT NOT NULL, "description" TEXT NOT NULL DEFAULT '', "category_id" TEXT NULL REFERENCES categories (id), "account_id" TEXT NULL REFERENCES accounts (id), "to_account_id" TEXT NULL REFERENCES accounts (id), "notes" TEXT NOT NULL DEFAULT '', "status" TEXT NOT NULL, "due_date" TEXT NULL, "recurrence_id" TEXT NULL REFERENCES recurrences (id), "recurrence_date" TEXT NULL, "card_id" TEXT NULL REFERENCES cards (id), "invoice_month" TEXT NULL, "installment_group_id" TEXT NULL, "installment_number" INTEGER NULL, "installment_count" INTEGER NULL, "payment_method" TEXT NULL, PRIMARY KEY ("id"))
index|sqlite_autoindex_transactions_1|transactions|NULL
table|budgets|budgets|CREATE TABLE "budgets" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "category_id" TEXT NOT NULL REFERENCES categories (id), "amount_cents" INTEGER NOT NULL CHECK("amount_cents" > 0), PRIMARY KEY ("id"))
index|sqlite_autoindex_budgets_1|budgets|NULL
table|goals|goals|CREATE TABLE "goals" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "name" TEXT NOT NULL, "target_cents" INTEGER NOT NULL CHECK("target_cents" > 0), "deadline" TEXT NULL, "color" INTEGER NOT NULL, "icon" TEXT NOT NULL, "account_id" TEXT NULL REFERENCES accounts (id), "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("id"))
index|sqlite_autoindex_goals_1|goals|NULL
table|goal_entries|goal_entries|CREATE TABLE "goal_entries" ("id" TEXT NOT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL, "goal_id" TEXT NOT NULL REFERENCES goals (id), "amount_cents" INTEGER NOT NULL CHECK(NOT ("amount_cents" = 0)), "date" TEXT NOT NULL, "note" TEXT NOT NULL DEFAULT '', PRIMARY KEY ("id"))
index|sqlite_autoindex_goal_entries_1|goal_entries|NULL
table|app_settings|app_settings|CREATE TABLE "app_settings" ("key" TEXT NOT NULL, "value" TEXT NOT NULL, "updated_at" TEXT NOT NULL, PRIMARY KEY ("key"))
index|sqlite_autoindex_app_settings_1|app_settings|NULL
index|idx_transactions_date|transactions|CREATE INDEX idx_transactions_date ON transactions (date)
index|idx_transactions_account|transactions|CREATE INDEX idx_transactions_account ON transactions (account_id)
index|idx_transactions_recurrence|transactions|CREATE INDEX idx_transactions_recurrence ON transactions (recurrence_id, recurrence_date))";

// Every column of every table set, nulls where a column may hold one; in an order that lets
// each row name the rows before it.
struct EveryTable {
    std::vector<Account> accounts;
    std::vector<Category> categories;
    std::vector<CreditCard> cards;
    std::vector<Recurrence> recurrences;
    std::vector<TransactionRecord> transactions;
    std::vector<Budget> budgets;
    std::vector<Goal> goals;
    std::vector<GoalEntry> goalEntries;
    std::vector<AppSetting> appSettings;

    // Gives references to the members, not copies, in the order the foreign keys need: cards name
    // accounts, transactions name cards and recurrences, goal entries name goals. The tuple is
    // valid only as long as the struct it came from.
    auto lists() { return std::tie(accounts, categories, cards, recurrences, transactions, budgets, goals, goalEntries, appSettings); }
};

EveryTable everyTable()
{
    // The three stamps cover three stored forms: whole milliseconds print three digits (.120Z),
    // 457 further microseconds print six (.120457Z), and a local time keeps its offset
    // (11:05:09.120001 -03:00). The last one ties the expected text to a local offset of -03:00 on
    // that date.
    const DateTime created = sampleTime();
    const DateTime updated = sampleTime(457);
    const DateTime deleted = sampleTime(1).toLocal();
    EveryTable rows;
    // The color 0xFFF4511E appears as 4294201630 in the dump, above the signed 32-bit range, so it
    // must travel as a wider integer. The same row checks a negative balance, a non-ASCII name and
    // true stored as 1.
    rows.accounts = {Account{.id = QStringLiteral("a1"), .createdAt = created, .updatedAt = updated,
        .deletedAt = std::nullopt, .name = QStringLiteral("Conta ção"), .type = AccountType::digitalWallet,
        .color = 0xFFF4511E, .icon = QStringLiteral("bank"), .initialBalanceCents = -1500, .archived = true,
        .sortOrder = 2}};
    rows.categories = {Category{.id = QStringLiteral("k1"), .createdAt = created, .updatedAt = updated,
        .deletedAt = deleted, .name = QStringLiteral("Mercado"), .kind = CategoryKind::income,
        .icon = QStringLiteral("grocery"), .color = 1, .archived = false, .sortOrder = -3}};
    // Limit 0, closing day 1 and due day 31 sit on the edges of the column checks (>= 0 and
    // BETWEEN 1 AND 31).
    rows.cards = {CreditCard{.id = QStringLiteral("c1"), .createdAt = created, .updatedAt = updated,
        .name = QStringLiteral("Nu"), .brand = CardBrand::elo, .color = 0xFFFFFFFF, .limitCents = 0, .closingDay = 1,
        .dueDay = 31, .paymentAccountId = QStringLiteral("a1"), .last4 = QStringLiteral("1234"), .archived = true,
        .sortOrder = 4}};
    rows.recurrences = {Recurrence{.id = QStringLiteral("r1"), .createdAt = created, .updatedAt = updated,
        .type = TransactionType::transfer, .amountCents = 5, .description = QStringLiteral("Aluguel"),
        .categoryId = QStringLiteral("k1"), .accountId = QStringLiteral("a1"), .toAccountId = QStringLiteral("a1"),
        .notes = QStringLiteral("n"), .frequency = RecurrenceFrequency::days, .interval = 3,
        .startDate = QStringLiteral("2025-01-31"), .endDate = QStringLiteral("2025-12-31")}};
    // t1 fills the optional columns except to_account_id; t2 leaves them all unset and shows NULL
    // there. Texts that may not be null behave otherwise: the null QString in the notes of t1, and
    // the description and notes that t2 does not set, are stored as ''.
    rows.transactions = {
        TransactionRecord{.id = QStringLiteral("t1"), .createdAt = created, .updatedAt = updated,
            .deletedAt = deleted, .type = TransactionType::cardPayment, .amountCents = 12345,
            .date = QStringLiteral("2025-03-01"), .description = QStringLiteral("Fatura"),
            .categoryId = QStringLiteral("k1"), .accountId = QStringLiteral("a1"), .toAccountId = {},
            .notes = QString(), .status = TransactionStatus::paid, .dueDate = QStringLiteral("2025-02-28"),
            .recurrenceId = QStringLiteral("r1"), .recurrenceDate = QStringLiteral("2025-02-01"),
            .cardId = QStringLiteral("c1"), .invoiceMonth = QStringLiteral("2025-03"),
            .installmentGroupId = QStringLiteral("g"), .installmentNumber = 2, .installmentCount = 10,
            .paymentMethod = PaymentMethod::bankTransfer},
        TransactionRecord{.id = QStringLiteral("t2"), .createdAt = created, .updatedAt = created,
            .type = TransactionType::income, .amountCents = 1, .date = QStringLiteral("2025-03-02"),
            .status = TransactionStatus::pending}};
    rows.budgets = {Budget{.id = QStringLiteral("b1"), .createdAt = created, .updatedAt = updated,
        .categoryId = QStringLiteral("k1"), .amountCents = 100}};
    rows.goals = {Goal{.id = QStringLiteral("g1"), .createdAt = created, .updatedAt = updated,
        .name = QStringLiteral("Viagem"), .targetCents = 1, .deadline = QStringLiteral("2026-01-01"), .color = 7,
        .icon = QStringLiteral("travel"), .accountId = QStringLiteral("a1"), .archived = true, .sortOrder = 1}};
    // A goal entry may be negative: its check rules out only 0, whereas the other amount_cents
    // columns demand more than 0.
    rows.goalEntries = {GoalEntry{.id = QStringLiteral("e1"), .createdAt = created, .updatedAt = updated,
        .goalId = QStringLiteral("g1"), .amountCents = -500, .date = QStringLiteral("2024-01-05"),
        .note = QStringLiteral("x")}};
    rows.appSettings = {AppSetting{.key = QStringLiteral("theme"), .value = QString(), .updatedAt = created}};
    return rows;
}

// Each stored row as SQL literals (quote() keeps a text apart from a number), by the file's own
// column list rather than the code's.
QString storedRows(AppDatabase &db, const QString &table)
{
    // Builds a select expression from the column names; for app_settings it is quote("key") || '|'
    // || quote("value") || '|' || quote("updated_at"). quote() turns a null into the text NULL,
    // without which a single null column would make the whole concatenated row null.
    const auto expression = run(db.customSelect(
        QStringLiteral("SELECT group_concat('quote(\"' || name || '\")', ' || ''|'' || ') FROM pragma_table_info(?)"),
        {table}));
    // For a table that does not exist group_concat has no input and gives null, so std::get throws
    // here instead of letting an empty column list go on.
    const QString columns = std::get<QString>(expression.at(0).at(0));
    // Each row arrives as one text cell already joined by '|', so joinedRows() only adds the
    // newlines. A table name cannot be bound as a parameter in FROM and is therefore put into the
    // SQL itself.
    return joinedRows(run(db.customSelect(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM \"") + table + QStringLiteral("\" ORDER BY rowid"))));
}

// One heading per table, then its rows in column order. Texts stand in quotes and numbers do not,
// so '1' and 1 would differ, as do '' and NULL. Enum values are stored by name.
const char *const storedRowsText = R"(accounts:
'a1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|NULL|'Conta ção'|'digitalWallet'|4294201630|'bank'|-1500|1|2
categories:
'k1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|'2025-03-01T11:05:09.120001 -03:00'|'Mercado'|'income'|'grocery'|1|0|-3
cards:
'c1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|NULL|'Nu'|'elo'|4294967295|0|1|31|'a1'|'1234'|1|4
recurrences:
'r1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|NULL|'transfer'|5|'Aluguel'|'k1'|'a1'|'a1'|'n'|'days'|3|'2025-01-31'|'2025-12-31'
transactions:
't1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|'2025-03-01T11:05:09.120001 -03:00'|'cardPayment'|12345|'2025-03-01'|'Fatura'|'k1'|'a1'|NULL|''|'paid'|'2025-02-28'|'r1'|'2025-02-01'|'c1'|'2025-03'|'g'|2|10|'bankTransfer'
't2'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120Z'|NULL|'income'|1|'2025-03-02'|''|NULL|NULL|NULL|''|'pending'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL
budgets:
'b1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|NULL|'k1'|100
goals:
'g1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|NULL|'Viagem'|1|'2026-01-01'|7|'travel'|'a1'|1|1
goal_entries:
'e1'|'2025-03-01T14:05:09.120Z'|'2025-03-01T14:05:09.120457Z'|NULL|'g1'|-500|'2024-01-05'|'x'
app_settings:
'theme'|''|'2025-03-01T14:05:09.120Z')";

TEST_F(StoredForm, ANewFileHoldsTheSchemaTextOfEveryRelease)
{
    const auto objects = run(db().customSelect(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid")));
    EXPECT_EQ(joinedRows(objects).toStdString(), newFileSchema);
}

TEST_F(StoredForm, EveryColumnStoresAsBeforeAndReadsBackEqual)
{
    // The expected dump holds k1 alone, so whatever categories the new database starts with must
    // go before the inserts.
    run(db().customStatement(QStringLiteral("DELETE FROM categories")));
    EveryTable written = everyTable();
    // The comma fold visits the lists from left to right and finishes each insert before the next,
    // which keeps parents ahead of the rows that reference them.
    std::apply([&](auto &...lists) { (..., [&] { for (const auto &record : lists) { run(db().insert(record)); } }()); },
        written.lists());
    QStringList dump;
    // This order must match the headings of storedRowsText, because the dump is compared as one
    // text.
    for (const char *table : {"accounts", "categories", "cards", "recurrences", "transactions", "budgets", "goals",
             "goal_entries", "app_settings"}) {
        dump << QLatin1String(table) + QLatin1Char(':') << storedRows(db(), QLatin1String(table));
    }
    EXPECT_EQ(dump.join(QLatin1Char('\n')).toStdString(), storedRowsText);

    // After the close, db() has to hand out a newly opened database, so the comparison below rests
    // on what the file kept, not on the connection that wrote it.
    closeDb();
    std::apply(
        [&](auto &...lists) {
            (..., [&] {
                using R = typename std::remove_cvref_t<decltype(lists)>::value_type;
                // The vectors are compared element by element, so t1 must come back before t2. The
                // stamp stored with an offset has to read back equal as well.
                EXPECT_EQ(run(db().select<R>(Query{.orderBy = QStringLiteral("rowid")})), lists);
            }());
        },
        written.lists());
}

}  // namespace
}  // namespace vorlek::test
