/*
 * Checks how a session status and a path turn into what the window shows. The redirect rule is
 * tested alone as a pure lookup, then the table that turns a path into a route with its parameters
 * and flags, then the router that holds a stack of locations and moves when the status changes.
 * The last two tests cover the navigation entries for a narrow and a wide window, including which
 * one is highlighted. Expected labels are the Portuguese texts on screen, so a wording change has
 * to be made here as well.
 */
#include "app/pages/frame_routes.h"
#include "app/router/router.h"
#include "app/shell/shell_destinations.h"
#include "features/accounts/accounts_feature.h"
#include "features/bills/bills_feature.h"
#include "features/feature_routes.h"
#include "support/app_routes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vorlek::app;
using vorlek::features::featureRoutes;

namespace {

// The table the application runs with.
RouteTable appRoutes()
{
    // Frame pages go in first and the features' pages are added to the same table, so a match
    // below can come from either source.
    RouteTable table(frameRoutes());
    table.add(featureRoutes());
    return table;
}

}  // namespace

TEST(Routes, RedirectsBySessionStatus)
{
    // Each row is a status, the location asked for and the redirect expected. The pages that
    // belong to a status stay put under it, otherwise a redirect would lead to itself again.
    const struct {
        SessionStatus status;
        const char *location;
        const char *expected;  // null: stays
    } cases[] = {
        {SessionStatus::loading, "/home", "/loading"},
        {SessionStatus::loading, "/loading", nullptr},
        {SessionStatus::needsSetup, "/accounts/abc", "/welcome"},
        {SessionStatus::needsSetup, "/welcome", nullptr},
        {SessionStatus::locked, "/home", "/lock"},
        {SessionStatus::locked, "/lock", nullptr},
        {SessionStatus::unlocked, "/lock", "/home"},
        {SessionStatus::unlocked, "/welcome", "/home"},
        {SessionStatus::unlocked, "/loading?x=1", "/home"},
        {SessionStatus::unlocked, "/reports", nullptr},
        {SessionStatus::unlocked, "/nowhere", nullptr},
    };
    // The query is ignored when a page is recognised: "/loading?x=1" leaves for "/home" just as
    // "/loading" would. An unknown path such as "/nowhere" gets no redirect, because this rule
    // looks at the status and not at whether a route exists.
    for (const auto &item : cases) {
        const auto target = redirectFor(item.status, QString::fromLatin1(item.location));
        if (item.expected == nullptr) {
            EXPECT_FALSE(target.has_value()) << item.location;
        } else {
            // An absent redirect reads as an empty string here, so the row fails with its location
            // printed instead of reading a missing value.
            EXPECT_EQ(target.value_or(QString()), QString::fromLatin1(item.expected)) << item.location;
        }
    }
}

TEST(Routes, MatchesDetailPathsAndRejectsUnknownOnes)
{
    const RouteTable routes = appRoutes();
    // The last segment is captured under the name "id", so "/accounts/5f0c-id" gives the detail
    // route with "5f0c-id" as its parameter.
    const auto account = routes.match(QStringLiteral("/accounts/5f0c-id"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->id, vorlek::features::accountDetailRoute);
    EXPECT_EQ(account->parameter(QStringLiteral("id")), QStringLiteral("5f0c-id"));
    EXPECT_TRUE(account->inShell);
    EXPECT_TRUE(account->animated);

    const auto recurrences = routes.match(QStringLiteral("/bills/recurrences"));
    ASSERT_TRUE(recurrences);
    EXPECT_EQ(recurrences->id, vorlek::features::recurrencesRoute);

    const auto home = routes.match(QStringLiteral("/home"));
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->animated);

    // These pages stand outside the shell, so no navigation is drawn around them before the
    // session is open.
    for (const char *topLevel : {"/loading", "/welcome", "/lock"}) {
        const auto page = routes.match(QString::fromLatin1(topLevel));
        ASSERT_TRUE(page) << topLevel;
        EXPECT_FALSE(page->inShell) << topLevel;
    }

    // A parameter covers exactly one segment, so a further "/b" finds no route. Below "/bills" the
    // word "recurrences" is matched literally, so "other" is not taken for an id.
    EXPECT_FALSE(routes.match(QStringLiteral("/accounts/a/b")));
    EXPECT_FALSE(routes.match(QStringLiteral("/bills/other")));
    EXPECT_FALSE(routes.match(QStringLiteral("/")));
}

TEST(Router, LockingAnywhereLandsOnLockAndUnlockingGoesHome)
{
    SessionStatus status = SessionStatus::loading;
    // The router asks this callback for the status instead of keeping a copy, so changing the
    // variable has no effect until refresh is called. The variable is captured by reference and is
    // declared first so that it outlives the router. An empty table is enough, since these moves
    // depend on the status alone.
    Router router(RouteTable{}, [&status] { return status; });
    EXPECT_EQ(router.location(), QStringLiteral("/loading"));

    status = SessionStatus::locked;
    router.refresh();
    EXPECT_EQ(router.location(), QStringLiteral("/lock"));

    status = SessionStatus::unlocked;
    router.refresh();
    EXPECT_EQ(router.location(), QStringLiteral("/home"));

    // Going somewhere replaces the stack while pushing adds on top: "/home" disappears and two
    // entries remain.
    router.go(QStringLiteral("/accounts"));
    router.push(QStringLiteral("/accounts/42"));
    EXPECT_EQ(router.stack(), (QStringList{QStringLiteral("/accounts"), QStringLiteral("/accounts/42")}));

    // The spy is attached after the earlier moves, so it counts the lock alone. Two entries
    // collapse into one, yet listeners hear of a single change.
    QSignalSpy changes(&router, &Router::locationChanged);
    status = SessionStatus::locked;
    router.refresh();
    EXPECT_EQ(router.stack(), QStringList{QStringLiteral("/lock")});
    EXPECT_EQ(changes.count(), 1);

    status = SessionStatus::unlocked;
    router.refresh();
    EXPECT_EQ(router.location(), QStringLiteral("/home")) << "not the page open before locking";
    // Asking for the lock page while unlocked is redirected as well, not just a status change.
    router.go(QStringLiteral("/lock"));
    EXPECT_EQ(router.location(), QStringLiteral("/home"));
}

namespace {
QStringList labels(const ShellLayoutChoice &choice)
{
    QStringList result;
    for (const auto &item : choice.destinations) {
        result.append(item.label);
    }
    return result;
}
}  // namespace

TEST(ShellDestinations, NarrowBarFollowsPlanningAndHighlightsMoreElsewhere)
{
    const ShellNavigation routes = vorlek::test::appNavigation();
    // With no optional module on, "/bills" has no entry of its own in the bar, so the highlight
    // falls on the last one, index 4.
    const auto plain = narrowDestinations(routes, {}, QStringLiteral("/bills"));
    EXPECT_EQ(labels(plain), (QStringList{"Início", "Lançamentos", "Novo", "Contas", "Mais"}));
    EXPECT_EQ(plain.selected, 4);

    // The first flag turns planning on, which takes the place of "Contas" at index 3. "/accounts"
    // then has no entry and is highlighted under "Mais", whereas the call below without planning
    // gives 3.
    const auto withPlanning = narrowDestinations(routes, {true, false, false}, QStringLiteral("/accounts"));
    EXPECT_EQ(withPlanning.destinations[3].label, QStringLiteral("Planejamento"));
    EXPECT_EQ(withPlanning.selected, 4);

    EXPECT_EQ(narrowDestinations(routes, {}, QStringLiteral("/accounts/x")).selected, 3);
    EXPECT_EQ(narrowDestinations(routes, {}, QStringLiteral("/home")).selected, 0);
}

TEST(ShellDestinations, RailListsModulesInOrderAndMatchesBelowPaths)
{
    const ShellNavigation routes = vorlek::test::appNavigation();
    // "/bills/recurrences" lies under "/bills", the third entry, hence index 2.
    const auto all = railDestinations(routes, {true, true, true}, QStringLiteral("/bills/recurrences"));
    EXPECT_EQ(labels(all), (QStringList{"Início", "Lançamentos", "Contas a pagar", "Contas", "Cartões", "Planejamento",
                                        "Relatórios", "Categorias", "Backup", "Configurações"}));
    EXPECT_EQ(all.selected, 2);

    // With the three modules off, ten entries become seven. The rail has no catch-all entry, so a
    // path without an entry leaves nothing selected instead of pointing at a wrong one.
    const auto none = railDestinations(routes, {}, QStringLiteral("/cards/abc"));
    EXPECT_EQ(labels(none), (QStringList{"Início", "Lançamentos", "Contas", "Relatórios", "Categorias", "Backup", "Configurações"}));
    EXPECT_FALSE(none.selected.has_value());
    EXPECT_FALSE(railDestinations(routes, {}, QStringLiteral("/more")).selected.has_value());
    // A shared beginning is not enough: the match has to end at a segment boundary.
    EXPECT_FALSE(destinationMatches(QStringLiteral("/accounts"), QStringLiteral("/accountsx")));
}
