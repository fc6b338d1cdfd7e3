#pragma once

#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/repositories/accounts_repository.h"
#include "data/repositories/categories_repository.h"
#include "data/repositories/transaction_draft.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QEventLoop>
#include <QTime>
#include <QTimer>

#include <memory>

#include <ostream>

// Readable texts in the messages of failed expectations.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vorlek::test {

// A fresh encrypted profile database (with its default categories) on a fixed clock: noon of
// 10 June 2025 in São Paulo unless a test moves it.
class RepositoryTest : public ::testing::Test {
protected:
    RepositoryTest()
        : clock(std::make_shared<FixedClock>(DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0))))
    {
        db = run(openProfileDatabase(folder.file(QStringLiteral("profile.db")),
            QByteArray("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"), clock));
    }
    ~RepositoryTest() override { run(db->close()); }

    void setToday(QDate day, QTime time = QTime(12, 0)) { clock->set(DateTime::fromLocal(day, time)); }
    DateTime now() const { return clock->nowUtc(); }

    // Every row of a table, deleted ones included.
    template<TableRecord R>
    std::vector<R> all(Query query = {})
    {
        return run(db->select<R>(std::move(query)));
    }
    template<TableRecord R>
    R byId(const QString &id)
    {
        Query query;
        query.where = QStringLiteral("id = ?");
        query.args = {id};
        return run(db->single<R>(std::move(query)));
    }

    // The first list a watch emits; the event loop runs until it arrives (10 s at most).
    template<typename R, typename Start>
    std::vector<R> firstEmission(Start start)
    {
        std::optional<std::vector<R>> rows;
        QEventLoop loop;
        auto watch = start([&rows, &loop](const QList<R> &emitted) {
            rows = std::vector<R>(emitted.begin(), emitted.end());
            loop.quit();
        });
        if (!rows) {
            QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(rows.has_value()) << "the watch emitted nothing";
        return rows.value_or(std::vector<R>{});
    }

    // Makes every later insert into `table` that matches `condition` (over NEW) fail, so a
    // test can break an operation half-way through its transaction.
    void failInsertsWhen(const QString &table, const QString &condition)
    {
        run(db->customStatement(QStringLiteral("CREATE TRIGGER fail_on_purpose BEFORE INSERT ON ") + table
            + QStringLiteral(" WHEN ") + condition + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'falha de teste'); END")));
    }

    QString addAccount(const QString &name = QStringLiteral("Conta"))
    {
        AccountFields fields;
        fields.name = name;
        fields.icon = QStringLiteral("bank");
        fields.color = 0xFF1E88E5;
        return run(AccountsRepository(*db).create(fields));
    }
    QString addCategory(const QString &name = QStringLiteral("Teste"), CategoryKind kind = CategoryKind::expense)
    {
        CategoryFields fields;
        fields.name = name;
        fields.icon = QStringLiteral("other");
        fields.color = 0xFF78909C;
        return run(CategoriesRepository(*db).create(fields, kind));
    }

    TransactionDraft expenseDraft(const QString &accountId, const QString &categoryId, const QString &date = QStringLiteral("2025-06-10"),
        qint64 amountCents = 2550) const
    {
        TransactionDraft draft;
        draft.type = TransactionType::expense;
        draft.amountCents = amountCents;
        draft.date = date;
        draft.accountId = accountId;
        draft.categoryId = categoryId;
        draft.description = QStringLiteral("Aluguel");
        return draft;
    }

    TempFolder folder;
    std::shared_ptr<FixedClock> clock;
    std::unique_ptr<AppDatabase> db;
};

}  // namespace vorlek::test
