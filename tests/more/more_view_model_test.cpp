/*
 * Checks the functions that build the more menu without creating a widget: counting overdue
 * entries, choosing the rows for the enabled modules and filling in the last panel. Small helpers
 * make records and preferences holding just what these functions are tested on. Preferences go
 * through the same map form with a JSON list of modules, and the rows are compared by title, path,
 * subtitle and badge.
 */
#include "features/more/more_view_model.h"
#include "support/app_routes.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// Sets the date and type and leaves every other field at its default.
TransactionRecord pendingOn(const char *date, TransactionType type = TransactionType::expense)
{
    TransactionRecord entry;
    entry.date = QString::fromLatin1(date);
    entry.type = type;
    return entry;
}

AppPreferences withModules(const char *json)
{
    return AppPreferences::fromMap({{QStringLiteral("modules"), QString::fromLatin1(json)}});
}

QStringList titles(const std::vector<MoreItem> &items)
{
    QStringList result;
    for (const MoreItem &item : items) {
        result.append(item.title);
    }
    return result;
}

// Of the five entries, 2025-06-01, 2025-06-09 and 2024-12-31 lie before 2025-06-10, which gives 3
// whatever their type.
TEST(MoreMenu, CountsPendingEntriesDatedBeforeTodayOfEveryKind)
{
    const QList<TransactionRecord> pending{
        pendingOn("2025-06-01", TransactionType::expense), pendingOn("2025-06-09", TransactionType::income),
        pendingOn("2024-12-31", TransactionType::transfer), pendingOn("2025-06-10"), pendingOn("2025-06-11"),
    };
    EXPECT_EQ(overdueCount(pending, QStringLiteral("2025-06-10")), 3) << "today and later do not count";
    EXPECT_EQ(overdueCount({pendingOn("2025-06-09")}, QStringLiteral("2025-06-10")), 1) << "yesterday counts";
    EXPECT_EQ(overdueCount({}, QStringLiteral("2025-06-10")), 0);
}

// Missing preferences give the same rows as an empty module list, and goals or budget add none.
// Bills go to the top, while cards come right after Relatórios.
TEST(MoreMenu, ListsScreensByModule)
{
    const struct {
        std::optional<AppPreferences> preferences;
        QStringList expected;
    } cases[] = {
        {std::nullopt, {"Relatórios", "Contas", "Categorias", "Configurações"}},
        {withModules("[]"), {"Relatórios", "Contas", "Categorias", "Configurações"}},
        {withModules(R"(["goals","budget"])"), {"Relatórios", "Contas", "Categorias", "Configurações"}},
        {withModules(R"(["cards"])"), {"Relatórios", "Cartões", "Contas", "Categorias", "Configurações"}},
        {withModules(R"(["bills","cards"])"), {"Contas a pagar", "Relatórios", "Cartões", "Contas", "Categorias", "Configurações"}},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(titles(moreScreenItems(test::appNavigation(), testCase.preferences, 2)), testCase.expected);
    }
}

TEST(MoreMenu, BillsRowCarriesTheOverdueBadgeOnlyAboveZero)
{
    const AppPreferences bills = withModules(R"(["bills"])");
    // Copies the row, because the vector returned by the call is gone at the end of the statement
    // and a reference into it would dangle.
    const MoreItem three = moreScreenItems(test::appNavigation(), bills, 3).front();
    EXPECT_EQ(three.path, QStringLiteral("/bills"));
    EXPECT_EQ(three.badge, 3);
    EXPECT_EQ(three.subtitle, QStringLiteral("3 vencida(s)"));

    const MoreItem none = moreScreenItems(test::appNavigation(), bills, 0).front();
    EXPECT_EQ(none.badge, std::nullopt);
    EXPECT_TRUE(none.subtitle.isEmpty());

    // With the bills module off, a count of 5 must not end up as a badge on some other row.
    for (const MoreItem &item : moreScreenItems(test::appNavigation(), withModules("[]"), 5)) {
        EXPECT_EQ(item.badge, std::nullopt) << item.title.toStdString();
    }
}

// The order is part of the check: sync, backup, then the lock row, which carries an action and
// shows no chevron.
TEST(MoreMenu, SecondPanelEndsWithLockingWithoutChevron)
{
    const std::vector<MoreItem> items = moreDataItems(test::appNavigation());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].path, QStringLiteral("/sync"));
    EXPECT_EQ(items[0].subtitle, QStringLiteral("Mesmos dados em todos os aparelhos (Google Drive)"));
    EXPECT_EQ(items[1].path, QStringLiteral("/backup"));
    EXPECT_EQ(items[1].subtitle, QStringLiteral("Exportar, importar e lembrete"));
    EXPECT_EQ(items[2].title, QStringLiteral("Bloquear agora"));
    EXPECT_EQ(items[2].action, MoreAction::lock);
    EXPECT_FALSE(items[2].chevron);
}

}  // namespace
}  // namespace vorlek::features
