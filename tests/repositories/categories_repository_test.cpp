/*
 * Covers how categories are named, counted, merged and cleaned of duplicates. Two categories are
 * duplicates when they have the same kind and the same normalized name; a pure function groups
 * them from a list, and the repository then merges each group into the one that stays. Merging
 * moves transactions and budgets to the target and soft-deletes the source, while a plain delete
 * is refused as long as something live still uses the category. The fixture's database starts with
 * default categories, which shifts positions and supplies one side of the duplicate test.
 */
#include "data/repositories/categories_repository.h"
#include "data/repositories/planning_repository.h"
#include "data/repositories/transactions_repository.h"
#include "repository_fixture.h"

#include "core/errors.h"

namespace vorlek {
namespace {

class CategoriesRepositoryTest : public test::RepositoryTest {
protected:
    CategoriesRepositoryTest() : repo(*db), account(addAccount()) {}

    // Builds a value in memory and stores nothing. Creation times are plain microsecond numbers,
    // so the list tests can set the age of each category exactly.
    Category category(const QString &id, const QString &name, CategoryKind kind, qint64 createdMicros,
        bool deleted = false, bool archived = false)
    {
        Category c;
        c.id = id;
        c.name = name;
        c.kind = kind;
        c.createdAt = DateTime::fromMicrosecondsSinceEpoch(createdMicros, true);
        c.updatedAt = c.createdAt;
        if (deleted) {
            c.deletedAt = c.createdAt;
        }
        c.archived = archived;
        return c;
    }
    std::vector<Budget> liveBudgets()
    {
        Query query;
        query.where = QStringLiteral("deleted_at IS NULL");
        return all<Budget>(query);
    }

    CategoriesRepository repo;
    QString account;
};

// Runs of white space, including no-break and em spaces, shrink to one blank, and the ends are
// trimmed. Just some accented letters are folded: "é" becomes "e", but "è" and "û" stay, so "Crème
// brûlée" gives "crème brûlee".
TEST_F(CategoriesRepositoryTest, NormalizeName)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  Alimentação "), QStringLiteral("alimentacao")},
        {QStringLiteral("Saúde   e  Bem-estar"), QStringLiteral("saude e bem-estar")},
        {QStringLiteral("Café\u00A0\u2003da\tmanhã"), QStringLiteral("cafe da manha")},
        {QStringLiteral("ÁGUA Ê Ó Ç Í Ú"), QStringLiteral("agua e o c i u")},
        {QStringLiteral("Crème brûlée"), QStringLiteral("crème brûlee")},
    };
    for (const auto &[name, normalized] : cases) {
        EXPECT_EQ(CategoriesRepository::normalizeName(name), normalized) << name.toStdString();
    }
}

// The income "Café" stays out because the kind differs, and "CAFÉ" because it is deleted, although
// it is the oldest of that name. The archived "lazer" does count. "Mercado" has no partner and
// forms no group. Inside a group the oldest comes first, as "x" at 5 before "z" at 9; the first
// entry is the one to keep.
TEST_F(CategoriesRepositoryTest, DuplicateGroups)
{
    const QList<Category> list = {
        category("b", "Café", CategoryKind::expense, 20),
        category("x", "Lazer", CategoryKind::expense, 5),
        category("a", "cafe ", CategoryKind::expense, 20),
        category("i", "Café", CategoryKind::income, 1),
        category("d", "CAFÉ", CategoryKind::expense, 1, true),
        category("z", "lazer", CategoryKind::expense, 9, false, true),
        category("m", "Mercado", CategoryKind::expense, 3),
    };
    const auto groups = CategoriesRepository::duplicateGroups(list);
    ASSERT_EQ(groups.size(), 2);
    ASSERT_EQ(groups[0].size(), 2);
    // Created at the same instant: the smaller id keeps.
    EXPECT_EQ(groups[0][0].id, "a");
    EXPECT_EQ(groups[0][1].id, "b");
    EXPECT_EQ(groups[1][0].id, "x");
    EXPECT_EQ(groups[1][1].id, "z");
    // Two live categories with different names give no groups at all, not two groups of one.
    EXPECT_TRUE(CategoriesRepository::duplicateGroups({list[1], list[6]}).isEmpty());
}

// One stamp read from a backup as local time, the other as UTC: the same moment is still a
// tie that the id decides, whichever comes first in the list.
TEST_F(CategoriesRepositoryTest, DuplicateGroupsTieOnTheInstantWhateverItsZone)
{
    Category utc = category("b", "Café", CategoryKind::expense, 20);
    Category local = category("a", "cafe", CategoryKind::expense, 20);
    local.createdAt = local.createdAt.toLocal();
    for (const QList<Category> &list : {QList<Category>{utc, local}, QList<Category>{local, utc}}) {
        const auto groups = CategoriesRepository::duplicateGroups(list);
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0][0].id, "a");
        EXPECT_EQ(groups[0][1].id, "b");
    }
}

TEST_F(CategoriesRepositoryTest, CreateSortsAfterEveryRowAndTrims)
{
    const QString first = addCategory(QStringLiteral("  Pets "));
    // The deleted category keeps position 15 and still counts, so the next one gets 16.
    test::run(repo.remove(first));
    const QString second = addCategory(QStringLiteral("Viagem"));
    // Fifteen default categories, then the two new ones.
    EXPECT_EQ(byId<Category>(first).name, "Pets");
    EXPECT_EQ(byId<Category>(first).sortOrder, 15);
    EXPECT_EQ(byId<Category>(second).sortOrder, 16);
}

TEST_F(CategoriesRepositoryTest, UsageCountsLiveReferencesAndGuardsDelete)
{
    const QString used = addCategory(QStringLiteral("Usada"));
    TransactionsRepository transactions(*db);
    const QString gone = test::run(transactions.create(expenseDraft(account, used)));
    test::run(transactions.remove(gone));
    // A deleted transaction is not a use, so the count is back to 0 here.
    EXPECT_EQ(test::run(repo.usage(used)), 0);

    test::run(transactions.create(expenseDraft(account, used)));
    test::run(PlanningRepository(*db).setBudget(used, 50000));
    // One live transaction and one budget make 2; both kinds of reference are added together.
    EXPECT_EQ(test::run(repo.usage(used)), 2);
    // Unlike an account, whose refused delete returns false, a category in use is refused with an
    // exception, and its row must stay undeleted.
    try {
        test::run(repo.remove(used));
        ADD_FAILURE() << "deleted";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(), "A categoria está em uso.");
    }
    EXPECT_FALSE(byId<Category>(used).deletedAt);
}

TEST_F(CategoriesRepositoryTest, MergeMovesEverythingAndTheTargetBudgetWins)
{
    const QString from = addCategory(QStringLiteral("Padaria"));
    const QString into = addCategory(QStringLiteral("Mercado novo"));
    TransactionsRepository transactions(*db);
    const QString live = test::run(transactions.create(expenseDraft(account, from)));
    const QString deleted = test::run(transactions.create(expenseDraft(account, from)));
    // This entry is already deleted when the merge runs. It must move as well, or it would go on
    // pointing at a category that no longer exists for the user.
    test::run(transactions.remove(deleted));
    PlanningRepository planning(*db);
    test::run(planning.setBudget(from, 10000));
    // Both categories have a budget, but one category may end up with just one live budget. The
    // target's 20000 stays, and the source's 10000 is neither added to it nor left alive.
    test::run(planning.setBudget(into, 20000));

    test::run(repo.mergeInto(from, into));
    EXPECT_EQ(byId<TransactionRecord>(live).categoryId, into);
    EXPECT_EQ(byId<TransactionRecord>(deleted).categoryId, into);
    const auto budgets = liveBudgets();
    ASSERT_EQ(budgets.size(), 1u);
    EXPECT_EQ(budgets[0].amountCents, 20000);
    EXPECT_TRUE(byId<Category>(from).deletedAt);
}

TEST_F(CategoriesRepositoryTest, MergeMovesTheOnlyBudgetAndIgnoresItself)
{
    const QString from = addCategory(QStringLiteral("Padaria"));
    const QString into = addCategory(QStringLiteral("Mercado novo"));
    test::run(PlanningRepository(*db).setBudget(from, 10000));
    // Source and target are the same here. Treated as a normal merge, the category would be
    // deleted as its own source, so the call has to do nothing.
    test::run(repo.mergeInto(into, into));
    EXPECT_FALSE(byId<Category>(into).deletedAt);

    test::run(repo.mergeInto(from, into));
    const auto budgets = liveBudgets();
    ASSERT_EQ(budgets.size(), 1u);
    // With no budget on the target there is nothing to clash with, so the source's budget is
    // carried over.
    EXPECT_EQ(budgets[0].categoryId, into);
}

TEST_F(CategoriesRepositoryTest, RemoveDuplicatesKeepsTheOldestAndUnarchivesIt)
{
    Query mercado;
    mercado.where = QStringLiteral("name = 'Mercado'");
    // This is one of the default categories, so it exists before the test adds its own.
    const QString keeper = all<Category>(mercado).at(0).id;
    test::run(repo.setArchived(keeper, true));
    // Makes the second category clearly younger. With equal creation times the smaller id would
    // decide, and the test could keep either one.
    clock->advanceMicroseconds(1000);
    const QString newer = addCategory(QStringLiteral(" mercado"));
    const QString entry = test::run(TransactionsRepository(*db).create(expenseDraft(account, newer)));

    EXPECT_EQ(test::run(repo.removeDuplicates()), 1);
    // The kept category was archived while its duplicate was in use, so it is brought back into
    // use. Its own spelling "Mercado" stays, and the entry now points at it.
    EXPECT_FALSE(byId<Category>(keeper).archived);
    EXPECT_EQ(byId<Category>(keeper).name, "Mercado");
    EXPECT_TRUE(byId<Category>(newer).deletedAt);
    EXPECT_EQ(byId<TransactionRecord>(entry).categoryId, keeper);
    // A second run finds nothing left to merge, so repeating the cleanup changes nothing.
    EXPECT_EQ(test::run(repo.removeDuplicates()), 0);
}

}  // namespace
}  // namespace vorlek
