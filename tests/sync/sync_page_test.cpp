#include "app/sync/sync_controller.h"
#include "app/sync/sync_providers.h"
#include "data/sync/sync_link.h"
#include "features/sync/sync_page.h"
#include "shared/ui/button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "support/form_checks.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>
#include <QTest>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// The sync page over a profile whose link is written straight into its settings, with a
// controller over that profile and no Google behind it: the page's own reading of the link and
// of the activity is what is tested.
class SyncScreen : public test::ProfileScreenTest {
protected:
    SyncScreen() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        app::SyncControllerServices given;
        given.database = [database = db] { return database; };
        given.refreshPublicInfo = []() -> QCoro::Task<void> { co_return; };
        given.clock = clock;
        container.overrideWith(app::syncControllerProvider, std::make_shared<app::SyncController>(std::move(given)));
    }

    // Synced half an hour before the fixed clock's noon, with the link's error if any.
    void link(std::optional<QString> error = std::nullopt)
    {
        SyncLink saved;
        saved.fileId = QStringLiteral("f1");
        saved.syncId = QStringLiteral("s1");
        saved.keyHex = QString(64, QLatin1Char('a'));
        saved.saltHex = QString(32, QLatin1Char('b'));
        saved.email = QStringLiteral("ana@example.com");
        saved.lastAt = clock->nowUtc().addMicroseconds(-30LL * 60 * 1000 * 1000);
        saved.error = std::move(error);
        run(SyncLinkRepository(*db).save(saved));
    }

    SyncPage *open() { return show(new SyncPage(context)); }

    QWidget *shown(const QString &name) const
    {
        auto *widget = host.findChild<QWidget *>(name);
        return widget != nullptr && widget->isVisible() ? widget : nullptr;
    }

    QString shownText(const QString &name) const
    {
        const auto *label = qobject_cast<ui::Label *>(shown(name));
        return label != nullptr ? label->text() : QString();
    }

    ui::Button *shownButton(const QString &text) const
    {
        for (auto *button : host.findChildren<ui::Button *>()) {
            if (button->isVisible() && button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }
};

}  // namespace

// Without a link the page explains the sync and offers the sign-in; once a link is stored it
// follows it and shows the status, the Google account and the actions.
TEST_F(SyncScreen, WithoutALinkOffersTheSignInAndFollowsALinkOnceStored)
{
    open();
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("syncOff")) != nullptr; }));
    EXPECT_NE(shown(QStringLiteral("connectButton")), nullptr);

    link();
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("syncOn")) != nullptr; }));
    EXPECT_EQ(shownText(QStringLiteral("syncStatusText")), QStringLiteral("Sincronizado há 30 min"));
    EXPECT_EQ(shown(QStringLiteral("syncErrorText")), nullptr);
    for (const char *row : {"syncNowRow", "disconnectRow", "deleteCloudRow"}) {
        EXPECT_NE(shown(QString::fromLatin1(row)), nullptr) << row;
    }
}

TEST_F(SyncScreen, AFailedSyncShowsItsErrorOnTheStatus)
{
    const QString failure = QStringLiteral("Sem conexão com o Google Drive. A sincronização tenta de novo depois.");
    link(failure);
    open();
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("syncErrorText")) != nullptr; }));
    EXPECT_EQ(shownText(QStringLiteral("syncErrorText")), failure);
    EXPECT_EQ(shownText(QStringLiteral("syncStatusText")), QStringLiteral("A última sincronização não deu certo"));
}

// Turning the sync off here asks first; confirmed, the link is gone and the page says so.
TEST_F(SyncScreen, DisconnectingAsksFirstThenForgetsTheLink)
{
    link();
    open();
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("disconnectRow")) != nullptr; }));
    test::activate(host);
    QTest::mouseClick(shown(QStringLiteral("disconnectRow")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return shownButton(QStringLiteral("Desligar")) != nullptr; }));
    EXPECT_TRUE(run(SyncLinkRepository(*db).read()).has_value()) << "nothing changes before the confirmation";
    QTest::mouseClick(shownButton(QStringLiteral("Desligar")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("syncOff")) != nullptr; }));
    EXPECT_FALSE(run(SyncLinkRepository(*db).read()).has_value());
}
