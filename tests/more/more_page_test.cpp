#include "settings/settings_fixture.h"

#include "features/more/more_page.h"
#include "shared/ui/list_tile.h"

namespace vorlek::features {
namespace {

// The more menu over the real session's profile, which has the cards module on and bills off.
class MorePageTest : public test::SettingsScreenTest {
protected:
    ui::ListTile *row(const char *name) const { return host.findChild<ui::ListTile *>(QString::fromLatin1(name)); }
};

TEST_F(MorePageTest, MoreMenuGoesToItsScreensAndLocks)
{
    show(new MorePage(context));
    ASSERT_TRUE(waitFor([this] { return row("cards") != nullptr; }));
    EXPECT_EQ(row("bills"), nullptr) << "bills module off";
    emit row("reports")->clicked();
    EXPECT_EQ(router.location(), QStringLiteral("/reports"));
    emit row("lock")->clicked();
    EXPECT_TRUE(waitFor([this] { return session->state().status == app::SessionStatus::locked; }));
}

}  // namespace
}  // namespace vorlek::features
