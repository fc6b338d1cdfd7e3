#pragma once

#include "app/pages/app_context.h"
#include "app/providers/data_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/repositories/transaction_draft.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>

namespace vorlek::test {

// A fresh profile database (with its default categories) behind a provider container, on a
// clock fixed at noon of `today` (each test file gives its own), and a shown window holding the
// context for pages and forms.
class ProfileScreenTest : public ::testing::Test {
protected:
    explicit ProfileScreenTest(QDate today)
        : clock(std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)))),
          router(app::RouteTable{}, [] { return app::SessionStatus::unlocked; }),
          context{container, router}
    {
        db = std::shared_ptr<AppDatabase>(run(openProfileDatabase(
            folder.file(QStringLiteral("profile.db")),
            QByteArray("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"), clock)));
        container.overrideWith(app::databaseProvider, db);
        container.overrideWith(app::clockProvider, std::shared_ptr<const Clock>(clock));
        host.resize(1000, 800);
        app::holdContext(host, context);
        host.show();
    }
    ~ProfileScreenTest() override
    {
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // The reads the page started land before the database goes: the close runs after them,
        // and waiting for it lets the coroutines awaiting them end instead of staying suspended.
        try {
            run(db->close());
        } catch (...) {
            // A test that broke the file already failed on it.
        }
    }

    // Adds an entry as the entry form does, through the profile's repository; gives its id.
    QString addEntry(const TransactionDraft &draft)
    {
        return run(container.read(app::transactionsRepoProvider)->create(draft));
    }

    // Runs the event loop until `done` holds (5 s at most).
    template<typename Condition>
    bool waitFor(Condition done)
    {
        return QTest::qWaitFor(done, 5000);
    }

    // Shows `created` filling the window.
    template<typename Page>
    Page *show(Page *created)
    {
        page = created;
        created->setParent(&host);
        created->resize(host.size());
        created->show();
        return created;
    }

    TempFolder folder;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<AppDatabase> db;
    app::ProviderContainer container;
    app::Router router;
    app::AppContext context;
    QWidget host;
    QWidget *page = nullptr;
};

}  // namespace vorlek::test
