/*
 * Builds a complete unlocked app session for the settings tests and takes it down again. The
 * constructor wires fakes into a real SessionController, runs onboarding to create the profile,
 * then points the container's providers at the same session, clock and pause that the test holds.
 * A test puts a page or dialog into the window with show(), acts on it, and polls with waitFor()
 * until the asynchronous work has landed. stored() reads the database directly, so a test can
 * compare what was saved with what the page displays.
 */
#pragma once

#include "support/app_routes.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include "app/pages/app_context.h"
#include "app/providers/data_providers.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "app/session/session_controller.h"
#include "data/repositories/settings_repository.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "platform/auto_lock_pause.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "shared/pin_pad/pin_pad.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace vorlek::test {

// The PIN given to onboarding, so a test that needs the right PIN must type this one.
inline constexpr char profilePin[] = "482915";

// One profile made by the real session over a real vault in a temporary folder (an in-memory
// protected store, a fixed clock at noon of 10 June 2025, a fake device verifier), opened, and
// a shown window holding the context for pages and dialogs.
class SettingsScreenTest : public ::testing::Test {
protected:
    // The router is built while session is still null, so its status callback answers loading
    // until the body assigns the session.
    SettingsScreenTest()
        : clock(std::make_shared<FixedClock>(DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0)))),
          store(std::make_shared<MemoryProtectedStore>()),
          deviceAuth(std::make_shared<platform::FakeDeviceAuth>()),
          pause(std::make_shared<platform::AutoLockPause>(*clock)),
          router(appRoutes(), [this] { return session ? session->state().status : app::SessionStatus::loading; }),
          context{container, router}
    {
        const VaultContext vaults{store, std::make_shared<FixedAppSupportFolder>(folder.path()), clock};
        app::SessionServices services;
        services.createVault = [vaults](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, vaults)); };
        services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(vaults));
        services.deviceAuth = deviceAuth;
        services.clock = clock;
        session = std::make_shared<app::SessionController>(std::move(services));
        // init() has to finish before onboarding, and onboarding leaves only the cards module
        // enabled, which the tests rely on as their starting state.
        run(session->init());
        app::OnboardingData data;
        data.userName = QStringLiteral("Ana");
        data.pin = QString::fromLatin1(profilePin);
        data.modules = {AppModule::cards};
        data.accountName = QStringLiteral("Carteira");
        run(session->completeOnboarding(data));

        container.overrideWith(app::sessionProvider, session);
        container.overrideWith(app::clockProvider, std::shared_ptr<const Clock>(clock));
        container.overrideWith(app::autoLockPauseProvider, pause);
        // The host is the connection's context object. It is declared after the container and so
        // destroyed before it, which ends the connection while the container still exists.
        QObject::connect(session.get(), &app::SessionController::stateChanged, &host,
                         [this] { container.notifyChanged(app::sessionProvider); });
        host.resize(1000, 800);
        app::holdContext(host, context);
        host.show();
    }
    ~SettingsScreenTest() override
    {
        // The page goes first, while the session and container it uses are alive. Deferred
        // deletions are flushed next, and the lock is skipped when a test has already left the
        // unlocked state, as deleting the profile does.
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (session->state().status == app::SessionStatus::unlocked) {
            run(session->lock());
        }
    }

    template<typename Condition>
    bool waitFor(Condition done)
    {
        // Events are processed while waiting; false means the condition did not hold within five
        // seconds.
        return QTest::qWaitFor(done, 5000);
    }

    template<typename Page>
    Page *show(Page *created)
    {
        // The destructor deletes only the latest page, so a test showing a second one deletes the
        // first itself.
        page = created;
        created->setParent(&host);
        created->resize(host.size());
        created->show();
        return created;
    }

    AppPreferences stored() { return run(SettingsRepository(*session->database()).read()); }

    // Types six digits on the pad and waits until it has handled them. Handling them may replace
    // the pad and delete the old one, which counts as handled.
    bool typePin(ui::PinPad *pad, const QString &digits)
    {
        const QPointer<ui::PinPad> typed(pad);
        QTest::keyClicks(pad, digits);
        return waitFor([typed] { return !typed || (!typed->isBusy() && typed->digits().isEmpty()); });
    }

    // Declared first, so the folder outlives the session whose vault files it holds.
    TempFolder folder;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<MemoryProtectedStore> store;
    std::shared_ptr<platform::FakeDeviceAuth> deviceAuth;
    std::shared_ptr<platform::AutoLockPause> pause;
    std::shared_ptr<app::SessionController> session;
    app::ProviderContainer container;
    app::Router router;
    app::AppContext context;
    QWidget host;
    QWidget *page = nullptr;
};

}  // namespace vorlek::test
