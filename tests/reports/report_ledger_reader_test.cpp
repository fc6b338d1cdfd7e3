#include "core/clock.h"
#include "data/database/profile_file.h"
#include "features/reports/report_ledger_reader.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vorlek::features {
namespace {

DateTime noon()
{
    return DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0));
}

class ReportLedgerReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::run(openProfileDatabase(folder.file(QStringLiteral("profile.db")),
                                           QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"),
                                           std::make_shared<FixedClock>(noon())));
        account = Account{.id = QStringLiteral("a"), .createdAt = noon(), .updatedAt = noon(), .name = QStringLiteral("Conta"),
                          .type = AccountType::checking, .color = 0xFF000000, .icon = QStringLiteral("bank"), .initialBalanceCents = 100};
        test::run(db->insert(account));
    }
    void TearDown() override { test::run(db->close()); }

    // A paid expense of June 2025, written by a job queued behind whatever the worker has.
    void postExpense(qint64 cents)
    {
        const TransactionRecord entry{.id = QStringLiteral("t%1").arg(cents), .createdAt = noon(), .updatedAt = noon(),
                                      .type = TransactionType::expense, .amountCents = cents, .date = QStringLiteral("2025-06-05"),
                                      .accountId = account.id, .status = TransactionStatus::paid};
        db->postTransaction([entry](TransactionContext &tx) { tx.insert(entry); });
    }

    qint64 juneExpense(const ReportLedgerReader &reader) const
    {
        return reader.ledger()->periodSummary(u"2025-06-01", u"2025-06-30").expense;
    }

    test::TempFolder folder;
    std::shared_ptr<AppDatabase> db;
    Account account;
};

// Requests made before the first read lands: only the newest one's ledger is delivered, and a
// request for what was asked last reads nothing again.
TEST_F(ReportLedgerReaderTest, DeliversOnlyTheNewestRequestsLedger)
{
    int reads = 0;
    ReportLedgerReader reader([&reads] { ++reads; });
    // The worker held until both are asked for, so the first cannot land before.
    std::atomic<bool> held{true};
    db->postTransaction([&held](TransactionContext &) {
        while (held.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    reader.request(db, 0, {account});
    postExpense(700);
    reader.request(db, 1, {account});
    held = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(reads, 1) << "the first read landed after the second was asked for";
    EXPECT_EQ(juneExpense(reader), 700);

    reader.request(db, 1, {account});
    QTest::qWait(50);
    EXPECT_EQ(reads, 1);

    Account archived = account;
    archived.archived = true;
    reader.request(db, 1, {archived});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 2; }, 5000));
    EXPECT_EQ(reader.ledger()->balanceHistory({QDate(2025, 6, 1)}).at(0).balance, 0) << "an archived account counts nowhere";
}

// A read that fails keeps no ledger and says why; a later one that succeeds clears the failure.
TEST_F(ReportLedgerReaderTest, AFailedReadIsReportedUntilOneSucceeds)
{
    int reads = 0;
    ReportLedgerReader reader([&reads] { ++reads; });
    test::run(db->customStatement(QStringLiteral("ALTER TABLE transactions RENAME TO transactions_away")));
    reader.request(db, 0, {account});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 1; }, 5000));
    EXPECT_TRUE(reader.failure());
    EXPECT_EQ(reader.ledger(), nullptr);

    test::run(db->customStatement(QStringLiteral("ALTER TABLE transactions_away RENAME TO transactions")));
    reader.forget();
    reader.request(db, 0, {account});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 2; }, 5000));
    EXPECT_FALSE(reader.failure());
    ASSERT_NE(reader.ledger(), nullptr);
    EXPECT_EQ(juneExpense(reader), 0);
}

}  // namespace
}  // namespace vorlek::features
