#include "support/coro.h"
#include "support/temp_folder.h"

#include "app/app_root.h"
#include "app/session/session_controller.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "features/dashboard/dashboard_page.h"
#include "features/lock/lock_page.h"
#include "features/onboarding/onboarding_page.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "platform/fake/notifications_fake.h"
#include "platform/fake/system_theme_fake.h"
#include "shared/pin_pad/pin_pad.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTest>

using namespace vorlek;

namespace {

class TestHost final : public engine::EngineHost {
public:
    engine::MessageChannels &channels() override { return _channels; }
    QString dataFolder() const override { return {}; }
    QStringList entryArguments() const override { return {}; }

private:
    engine::MessageChannels _channels;
};

// Turns the event loop until the condition holds or a generous bound passes (a hang, not a
// timing assertion).
template<typename Condition>
bool settle(Condition condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    return condition();
}

template<typename Page>
Page *shown(QWidget &root)
{
    for (Page *page : root.findChildren<Page *>()) {
        if (page->isVisible()) {
            return page;
        }
    }
    return nullptr;
}

class AppRootTest : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> startRoot()
    {
        app::RootPlatform platform;
        platform.clock = clock;
        platform.folder = std::make_shared<FixedAppSupportFolder>(folder.path());
        platform.store = store;
        platform.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
        platform.notifications = std::make_shared<platform::FakeNotifications>();
        platform.systemTheme = std::make_unique<platform::FakeSystemTheme>();
        auto root = app::createAppRoot(host, std::move(platform));
        root->resize(1280, 720);
        root->show();
        return root;
    }

    // A profile made as the wizard would, by a session of an earlier run over the same files.
    void createProfile(const QString &pin)
    {
        VaultContext context{store, std::make_shared<FixedAppSupportFolder>(folder.path()), clock};
        app::SessionServices services;
        services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
        services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context));
        services.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
        services.clock = clock;
        app::SessionController session(std::move(services));
        test::run(session.init());
        app::OnboardingData data;
        data.userName = QStringLiteral("Ana");
        data.pin = pin;
        data.accountName = QStringLiteral("Carteira");
        data.accountIcon = QStringLiteral("wallet");
        test::run(session.completeOnboarding(data));
        test::run(session.lock());
    }

    test::TempFolder folder;
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    std::shared_ptr<MemoryProtectedStore> store = std::make_shared<MemoryProtectedStore>();
    TestHost host;
};

}  // namespace

TEST_F(AppRootTest, FirstStartShowsTheWelcomeWizard)
{
    auto root = startRoot();
    ASSERT_TRUE(settle([&] { return shown<features::OnboardingPage>(*root) != nullptr; }));
}

TEST_F(AppRootTest, PinTypedOnTheLockScreenOpensTheShellAtHome)
{
    createProfile(QStringLiteral("482915"));
    auto root = startRoot();
    ASSERT_TRUE(settle([&] { return shown<features::LockPage>(*root) != nullptr; }));

    auto *pad = shown<ui::PinPad>(*root);
    ASSERT_NE(pad, nullptr);
    QTest::keyClicks(pad, QStringLiteral("482915"));
    ASSERT_TRUE(settle([&] { return shown<features::DashboardPage>(*root) != nullptr; }));
    EXPECT_EQ(shown<features::LockPage>(*root), nullptr);
}
