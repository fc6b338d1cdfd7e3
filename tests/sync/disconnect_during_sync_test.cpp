/*
 * Checks that disconnecting or deleting the cloud copy while a sync is running leaves no stored
 * link, however that sync then ends. The fixture wraps the controller's cloud store in one whose
 * metadata read stops at a gate shared with the test. For each case the test arms the gate, starts
 * a sync, waits until it is held, asks to leave, and only then releases the sync with an outcome.
 */
#include "sync_fixture.h"

#include "app/pages/app_context.h"
#include "app/providers/data_providers.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "app/sync/sync_providers.h"
#include "features/sync/sync_page.h"

#include <QCoroTimer>
#include <QWidget>

namespace vorlek::test {
namespace {

using namespace std::chrono_literals;
using app::SyncPhase;

// How the sync held at the gate goes on once it is let through.
enum class Outcome { succeeds, fails, accessRefused };

// Holds a sync inside its first metadata read, after Drive has answered, until the test lets it
// go on with the chosen outcome.
struct Gate {
    bool armed = false;
    bool waiting = false;
    // Empty while the sync is to be held; setting it lets the sync go on and picks how.
    std::optional<Outcome> release;
};

class HeldCloud final : public CloudStore {
public:
    HeldCloud(std::shared_ptr<CloudStore> inner, std::shared_ptr<Gate> gate)
        : _inner(std::move(inner)), _gate(std::move(gate))
    {
    }

    QCoro::Task<QList<CloudFile>> list() override { return _inner->list(); }
    // The one call that can be held; the others go straight to the inner store.
    QCoro::Task<std::optional<CloudFile>> get(QString fileId) override { return heldGet(_inner, _gate, fileId); }
    QCoro::Task<QByteArray> download(QString fileId) override { return _inner->download(std::move(fileId)); }
    QCoro::Task<CloudFile> create(QByteArray content, QString name, QString syncId) override
    {
        return _inner->create(std::move(content), std::move(name), std::move(syncId));
    }
    QCoro::Task<CloudFile> update(QString fileId, QByteArray content, QString name) override
    {
        return _inner->update(std::move(fileId), std::move(content), std::move(name));
    }
    QCoro::Task<void> remove(QString fileId) override { return _inner->remove(std::move(fileId)); }
    std::optional<DateTime> serverDate() const override { return _inner->serverDate(); }

private:
    // Static, with the pointers taken by value: the coroutine's frame then owns both, so a held
    // read does not depend on this store object staying alive.
    static QCoro::Task<std::optional<CloudFile>> heldGet(std::shared_ptr<CloudStore> inner, std::shared_ptr<Gate> gate,
        QString fileId)
    {
        std::optional<CloudFile> file = co_await inner->get(std::move(fileId));
        if (!gate->armed) {
            co_return file;
        }
        // Disarmed before the wait, so that one read is held per arming and later ones, such as
        // those made while leaving, pass through.
        gate->armed = false;
        gate->waiting = true;
        // Sleeping between checks gives control back to the event loop, where the test and the
        // leaving task go on.
        while (!gate->release) {
            co_await QCoro::sleepFor(5ms);
        }
        gate->waiting = false;
        switch (*gate->release) {
        // Hands over the metadata read before the hold, even if the file has changed or gone
        // since.
        case Outcome::succeeds:
            break;
        case Outcome::fails:
            throw CloudException(drive_messages::serverError(503), 503);
        case Outcome::accessRefused:
            throw CloudAuthException(drive_messages::accessExpired());
        }
        co_return file;
    }

    std::shared_ptr<CloudStore> _inner;
    std::shared_ptr<Gate> _gate;
};

class DisconnectDuringSync : public SyncFixture {
protected:
    void SetUp() override
    {
        database = openDatabase(QStringLiteral("here.db"));
        app::SyncControllerServices held = services([this] { return database; });
        // The factory keeps its own copy of the gate pointer, so each store it makes shares the
        // test's gate.
        held.storeFactory = [inner = held.storeFactory, gate = gate](AccessTokenGetter token) {
            return std::shared_ptr<CloudStore>(std::make_shared<HeldCloud>(inner(std::move(token)), gate));
        };
        controller = std::make_shared<app::SyncController>(std::move(held));
        container.overrideWith(app::databaseProvider, database);
        container.overrideWith(app::clockProvider, std::shared_ptr<const Clock>(clock));
        container.overrideWith(app::syncControllerProvider, controller);
        // A change inside the controller leaves the provider's pointer as it was, so the container
        // has to be told of it.
        QObject::connect(controller.get(), &app::SyncController::activityChanged, &container,
            [this] { container.notifyChanged(app::syncControllerProvider); });
        app::holdContext(host, context);
        host.resize(800, 700);
        host.show();
    }

    void TearDown() override
    {
        page.reset();
        // The page's watches let go at the end of the turn, before the database closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        SyncFixture::TearDown();
    }

    bool pageShows(const char *content)
    {
        // Looks the child up again on each poll, so content the page builds later is found too.
        return QTest::qWaitFor([&] {
            const QWidget *shown = page->findChild<QWidget *>(QString::fromLatin1(content));
            return shown != nullptr && shown->isVisible();
        });
    }

    // Set once and then changed only through the pointer: a new Gate object here would not reach
    // the copy the store factory holds.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<app::SyncController> controller;
    app::ProviderContainer container;
    app::Router router{app::RouteTable{}, [] { return app::SessionStatus::unlocked; }};
    app::AppContext context{container, router};
    QWidget host;
    // Declared after its parent widget, so it is destroyed first and the host does not delete it a
    // second time.
    std::unique_ptr<features::SyncPage> page;
};

}  // namespace

TEST_F(DisconnectDuringSync, TheLinkStaysClearedWhateverTheRunningSyncEndsWith)
{
    const struct {
        bool deleteCopy;
        Outcome outcome;
    } cases[] = {
        {false, Outcome::succeeds}, {false, Outcome::fails}, {false, Outcome::accessRefused},
        {true, Outcome::succeeds}, {true, Outcome::fails}, {true, Outcome::accessRefused},
    };
    for (const auto &c : cases) {
        // The number is the position in the enum: "disconnect, outcome 2" is the refused access.
        SCOPED_TRACE(testing::Message() << (c.deleteCopy ? "delete" : "disconnect") << ", outcome "
                                        << static_cast<int>(c.outcome));
        // Each case needs a new link, since the one before it ended with none.
        run(controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
        // Read now, because the link that holds the id is gone by the time the file is checked.
        const QString fileId = run(SyncLinkRepository(*database).read())->fileId;
        page = std::make_unique<features::SyncPage>(context, &host);
        page->resize(host.size());
        page->show();
        ASSERT_TRUE(pageShows("syncOn"));

        *gate = Gate{.armed = true};
        // The task starts running at once; keeping it lets the test wait for its end later.
        QCoro::Task<void> sync = controller->syncNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate->waiting; }));
        const qsizetype revoked = standIn.revoked.size();
        QCoro::Task<void> leave = c.deleteCopy ? controller->deleteCloud() : controller->disconnect();
        // Gives the leaving task time to get as far as it can while the sync is still held.
        QTest::qWait(50);
        gate->release = c.outcome;
        // An error escaping the sync would be rethrown here and fail the test, so the failing
        // outcomes have to be handled inside the controller.
        run(std::move(sync));
        run(std::move(leave));
        // Polled, as the revocation may arrive after both tasks have ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return standIn.revoked.size() == revoked + 1; }));

        EXPECT_FALSE(run(SyncLinkRepository(*database).read()).has_value());
        EXPECT_EQ(controller->activity().phase, SyncPhase::idle);
        EXPECT_TRUE(pageShows("syncOff"));
        // Disconnecting keeps the file in the cloud; deleting the copy removes it.
        EXPECT_EQ(standIn.files.contains(fileId), !c.deleteCopy);
        // The next sync finds nothing to do: no link, so no request and no sign-in asked for.
        const qsizetype requests = standIn.requests.size();
        run(controller->syncNow());
        EXPECT_EQ(standIn.requests.size(), requests);
        EXPECT_EQ(controller->activity().phase, SyncPhase::idle);
        page.reset();
    }
}

}  // namespace vorlek::test
