/*
 * Checks that rows built on demand by entryRows equal the rows the full path builds at once.
 * Seeded sample entries go through both paths, grouped by day and flat, with and without a
 * perspective account, and are compared position by position. A second, hand-written list pins
 * down the order when a day turns up again later in the input.
 */
#include "features/transactions/entry_rows.h"

#include "features/transactions/transaction_tile.h"
#include "features/transactions/transactions_view.h"

#include <gtest/gtest.h>

#include <random>

namespace vorlek::features {
namespace {

const QDate today(2025, 6, 14);

// Ids run from c0 to c4, a0 to a2 and k0. The sample entries draw one index further for categories
// and source accounts, so the two must change together or the unknown-id cases vanish.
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
    // The fixed seed gives the same entries on each run, so a failing row number can be looked up
    // again. Plain modulo is used because the standard's distributions may differ between library
    // implementations.
    std::mt19937 random(20250614);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char *descriptions[] = {"Fatura Roxinho", "FATURA de maio", "Pão de Açúcar", "café", "Mercado", "", "Salário", "aluguel da sala"};
    QList<TransactionRecord> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        TransactionRecord entry;
        entry.id = QStringLiteral("t%1").arg(i);
        // Integer division spreads the entries over 730 days. With 300 entries, entry 5 lands at
        // 12 + 3 = 15 days back while entry 6 lands at 14, which breaks the date order.
        const int daysBack = i * 730 / count + (i % 97 == 5 ? 3 : 0);
        entry.date = today.addDays(-daysBack).toString(Qt::ISODate);
        // Of twenty values, eleven give an expense, five an income, three a transfer and one a
        // card payment. How many draws follow depends on the type, so adding or moving a pick
        // changes the entries after it too.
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
            entry.toAccountId = QStringLiteral("a%1").arg(pick(3));
        } else if (entry.type != TransactionType::cardPayment) {
            entry.categoryId = QStringLiteral("c%1").arg(pick(6));  // c5 is unknown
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

// Sizes are compared first so that full.at stays in range. A failed ASSERT leaves this helper but
// not the calling test, which goes on with its next combination.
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

TEST(EntryRows, AreTheRowsOfTheFullPathGroupedOrNot)
{
    const TransactionLookups lookups = sampleLookups();
    const QList<TransactionRecord> entries = sampleEntries(300);
    for (const bool grouped : {true, false}) {
        // Each grouping runs with no perspective and with a2, an account that sample entries use
        // both as source and as transfer destination.
        for (const std::optional<QString> &perspective : {std::optional<QString>(), std::optional(QStringLiteral("a2"))}) {
            const auto rows = entryRows(entries, {.lookups = lookups, .perspectiveAccountId = perspective, .today = today, .grouped = grouped});
            ui::ListRows full;
            if (grouped) {
                full = groupedTransactions(entries, lookups, perspective, today);
            } else {
                for (const TransactionRecord &entry : entries) {
                    full.append(transactionTile(entry, lookups, perspective));
                }
            }
            expectSameRows(*rows, full);
        }
    }
    const auto none = entryRows({}, {.lookups = lookups, .today = today});
    EXPECT_EQ(none->size(), 0);
    EXPECT_EQ(none->entryAt(0), nullptr) << "no row, no entry";
}

// Grouping is left at its default, which the expected headings show to be on. Entry c joins a
// under the first heading although b stands between them in the input, and e joins b in the same
// way.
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
    // Positions count headings: 0 is the first day, 1 and 2 are a and c, 3 is the second day, 4
    // and 5 are b and e. Position 3 therefore has no entry behind it.
    EXPECT_EQ(rows->entryAt(5)->id, QStringLiteral("e"));
    EXPECT_EQ(rows->entryAt(3), nullptr);
}

}  // namespace
}  // namespace vorlek::features
