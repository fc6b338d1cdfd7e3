/*
 * Opens the profile switcher sheet over a plain window, clicks one of its rows and checks which
 * action ran. The fixture shows the sheet in SetUp with two profiles, Ana being the open one, and
 * holds on to the running task while a test picks a row by its title. The actions write to Calls
 * instead of switching anything, so a test reads the outcome there and in whether an overlay is
 * still unfinished.
 */
#include "shared/profile/profile_switcher.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/modal_overlay.h"

#include <gtest/gtest.h>

#include <QTest>

namespace vorlek::ui {
namespace {

struct Calls {
    QStringList switched;
    int newProfiles = 0;

    static QCoro::Task<void> switchTo(Calls *self, QString id)
    {
        self->switched.append(id);
        co_return;
    }
    static QCoro::Task<void> startNew(Calls *self)
    {
        ++self->newProfiles;
        co_return;
    }
};

class ProfileSwitcherTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the task goes first and the calls and window it
    // refers to are still alive then.
    QWidget window;
    Calls calls;

    void SetUp() override
    {
        window.resize(400, 800);
        window.show();
        SwitcherProfiles profiles{{{QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("A"), 0xFF00796B, {}},
                                   {QStringLiteral("bia"), QStringLiteral("Bia"), QStringLiteral("B"), 0xFF1E88E5, {}}},
                                  QStringLiteral("ana")};
        SwitcherActions actions{[this](QString id) { return Calls::switchTo(&calls, std::move(id)); },
                                [this] { return Calls::startNew(&calls); }};
        // The sheet completes once a row is chosen; the task keeps running after this returns.
        _task.emplace(showProfileSwitcher(&window, std::move(profiles), std::move(actions)));
    }

    // Matches the exact title and clicks near the row's left edge, halfway down, then runs the
    // event loop so the waiting coroutine can act on the choice. A title with no row fails the
    // test.
    void choose(const QString &title)
    {
        for (auto *row : window.findChildren<ListTile *>()) {
            if (row->titleLabel()->text() == title) {
                QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << title.toStdString();
    }

    // A closed overlay can still be a child of the window, so finished ones are not counted.
    bool sheetOpen() const
    {
        const auto overlays = window.findChildren<ModalOverlay *>();
        return std::any_of(overlays.begin(), overlays.end(), [](ModalOverlay *o) { return !o->isFinished(); });
    }

private:
    std::optional<QCoro::Task<void>> _task;
};

TEST_F(ProfileSwitcherTest, RowsTellTheOpenProfileFromTheOthers)
{
    QStringList subtitles;
    for (auto *row : window.findChildren<ListTile *>()) {
        subtitles.append(row->subtitleLabel()->text());
    }
    EXPECT_EQ(subtitles, (QStringList{QStringLiteral("Aberto agora"), QStringLiteral("Pede o PIN deste perfil"),
                                      QStringLiteral("Ex.: uma empresa ou outra pessoa")}));
    // Choosing the profile that is already open closes the sheet without calling either action.
    choose(QStringLiteral("Ana"));
    EXPECT_FALSE(sheetOpen());
    EXPECT_TRUE(calls.switched.isEmpty());
    EXPECT_EQ(calls.newProfiles, 0);
}

TEST_F(ProfileSwitcherTest, AnotherProfileSwitchesToIt)
{
    choose(QStringLiteral("Bia"));
    EXPECT_FALSE(sheetOpen());
    EXPECT_EQ(calls.switched, QStringList{QStringLiteral("bia")});
}

TEST_F(ProfileSwitcherTest, NewProfileStartsOne)
{
    choose(QStringLiteral("Novo perfil"));
    EXPECT_EQ(calls.newProfiles, 1);
    EXPECT_TRUE(calls.switched.isEmpty());
}

}  // namespace
}  // namespace vorlek::ui
