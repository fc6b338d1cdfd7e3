/*
 * Drives PlanningRepository against a fresh encrypted database and checks budgets, goals and the
 * entries saved towards a goal. Writes go through the repository, apart from a few direct ones
 * that set up states such as duplicate rows. Results are read back as raw rows or as the first
 * list a watch emits. Deleting here means stamping deletedAt, so the tests tell live rows from
 * stamped ones. The clock stands still unless a test moves it, which makes exact comparisons with
 * now() possible.
 */
#include "data/repositories/planning_repository.h"
#include "repository_fixture.h"

#include "core/errors.h"

namespace vorlek {
namespace {

class PlanningRepositoryTest : public test::RepositoryTest {
protected:
    // The base constructor has already opened the database, so repo can take *db and addCategory()
    // can write.
    PlanningRepositoryTest() : repo(*db), category(addCategory()) {}

    std::vector<Budget> liveBudgets()
    {
        // all() returns deleted rows too, so the live ones have to be filtered here.
        Query query;
        query.where = QStringLiteral("deleted_at IS NULL");
        return all<Budget>(query);
    }
    GoalFields goal(const QString &name, qint64 target = 100000) const
    {
        // The defaults form a goal the repository accepts; a test then spoils or clears one field.
        GoalFields fields;
        fields.name = name;
        fields.targetCents = target;
        fields.icon = QStringLiteral("savings");
        fields.deadline = QStringLiteral("2025-12-31");
        return fields;
    }

    PlanningRepository repo;
    QString category;
};

TEST_F(PlanningRepositoryTest, SetBudgetTwiceKeepsOneRow)
{
    test::run(repo.setBudget(category, 50000));
    const auto first = liveBudgets().at(0);
    // Without this step the second write would carry the same instant as the first, and the
    // updatedAt check would prove nothing.
    clock->advanceMicroseconds(1000);
    test::run(repo.setBudget(category, 60000));
    const auto budgets = liveBudgets();
    ASSERT_EQ(budgets.size(), 1u);
    EXPECT_EQ(budgets[0].id, first.id);
    EXPECT_EQ(budgets[0].createdAt, first.createdAt);
    EXPECT_EQ(budgets[0].amountCents, 60000);
    EXPECT_EQ(budgets[0].updatedAt, now());

    // A removed budget is not revived: the next setBudget adds a second row with a new id, leaving
    // two rows in the table and one live.
    test::run(repo.removeBudget(first.id));
    test::run(repo.setBudget(category, 70000));
    EXPECT_EQ(all<Budget>().size(), 2u);
    EXPECT_NE(liveBudgets().at(0).id, first.id);
    EXPECT_THROW(test::run(repo.setBudget(category, 0)), ArgumentError);
    EXPECT_EQ(liveBudgets().at(0).amountCents, 70000);
}

TEST_F(PlanningRepositoryTest, SetBudgetMendsTwoLiveBudgetsFromAMerge)
{
    const auto stamp = [](qint64 micros) { return DateTime::fromMicrosecondsSinceEpoch(micros, true); };
    // Both rows are live for one category, a state reached here by direct inserts. The newer one
    // goes in first, so insertion order cannot explain why it survives.
    Budget older{QStringLiteral("b-older"), stamp(1), stamp(1'000), std::nullopt, category, 10000};
    Budget newer{QStringLiteral("b-newer"), stamp(2), stamp(2'000), std::nullopt, category, 20000};
    test::run(db->insert(newer));
    test::run(db->insert(older));

    test::run(repo.setBudget(category, 30000));
    const auto budgets = liveBudgets();
    ASSERT_EQ(budgets.size(), 1u);
    EXPECT_EQ(budgets[0].id, "b-newer");
    EXPECT_EQ(budgets[0].amountCents, 30000);
    // The losing row stays in the table with a deletion stamp.
    EXPECT_EQ(byId<Budget>(QStringLiteral("b-older")).deletedAt, now());
}

TEST_F(PlanningRepositoryTest, GoalChecksAndOrder)
{
    const std::pair<GoalFields, QString> refused[] = {
        {goal(QStringLiteral(" \n ")), QStringLiteral("Dê um nome para a meta.")},
        {goal(QStringLiteral("Viagem"), 0), QStringLiteral("Informe o valor que você quer juntar.")},
    };
    for (const auto &[fields, message] : refused) {
        try {
            test::run(repo.createGoal(fields));
            // Without this line a call that throws nothing would let the test pass.
            ADD_FAILURE() << "accepted";
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.message(), message);
        }
    }
    const QString a = test::run(repo.createGoal(goal(QStringLiteral("\tViagem\n"))));
    const QString b = test::run(repo.createGoal(goal(QStringLiteral("Carro"))));
    const QString gone = test::run(repo.createGoal(goal(QStringLiteral("Casa"))));
    test::run(repo.deleteGoal(gone));
    const QString fourth = test::run(repo.createGoal(goal(QStringLiteral("Reserva"))));
    EXPECT_EQ(byId<Goal>(a).name, "Viagem");
    // The deleted Casa keeps its place: Viagem has 0, Carro 1, Casa 2, so Reserva gets 3.
    EXPECT_EQ(byId<Goal>(fourth).sortOrder, 3);

    GoalsCompanion sameOrder;
    // Carro now ties with Viagem at 0 and is expected first. Viagem, though archived, still comes
    // before Reserva at 3, so archiving neither hides a goal nor moves it to the end.
    sameOrder.sortOrder = 0;
    test::run(db->update(sameOrder, Query{QStringLiteral("id = ?"), {b}, {}, {}}));
    test::run(repo.setGoalArchived(a, true));
    const auto goals = firstEmission<Goal>([this](auto onRows) { return repo.watchGoals(onRows); });
    QStringList names;
    for (const auto &row : goals) {
        names << row.name;
    }
    EXPECT_EQ(names, QStringList({"Carro", "Viagem", "Reserva"}));

    auto noDeadline = goal(QStringLiteral("Viagem"));
    // Editing with no deadline clears the stored one, while the archived flag set earlier survives
    // the edit.
    noDeadline.deadline.reset();
    test::run(repo.editGoal(a, noDeadline));
    EXPECT_EQ(byId<Goal>(a).deadline, std::nullopt);
    EXPECT_TRUE(byId<Goal>(a).archived);
}

TEST_F(PlanningRepositoryTest, DeleteGoalStampsTheGoalAndEveryEntryAlike)
{
    const QString id = test::run(repo.createGoal(goal(QStringLiteral("Viagem"))));
    test::run(repo.addEntry(id, 500, QStringLiteral("2025-06-01"), QStringLiteral("   ")));
    test::run(repo.addEntry(id, -200, QStringLiteral("2025-06-02"), QStringLiteral(" saque ")));
    Query byDate;
    // Date order makes index 0 the deposit of 500 and index 1 the withdrawal of 200.
    byDate.orderBy = QStringLiteral("date ASC");
    const auto entries = all<GoalEntry>(byDate);
    test::run(repo.deleteEntry(entries.at(0).id));
    // One full day passes between the two deletions, so the loop below shows that deleteGoal
    // stamps the already deleted entry anew.
    clock->advanceMicroseconds(86'400'000'000LL);
    test::run(repo.deleteGoal(id));
    for (const auto &entry : all<GoalEntry>()) {
        EXPECT_EQ(entry.deletedAt, now());
    }
    EXPECT_EQ(byId<Goal>(id).deletedAt, now());
    EXPECT_EQ(entries.at(0).note, "");
    EXPECT_EQ(entries.at(1).note, "saque");
    EXPECT_EQ(entries.at(1).amountCents, -200);
    EXPECT_THROW(test::run(repo.addEntry(id, 0, QStringLiteral("2025-06-02"), QString())), ArgumentError);
}

TEST_F(PlanningRepositoryTest, EntriesNewestFirst)
{
    const QString id = test::run(repo.createGoal(goal(QStringLiteral("Viagem"))));
    test::run(repo.addEntry(id, 100, QStringLiteral("2025-06-01"), QString()));
    test::run(repo.addEntry(id, 200, QStringLiteral("2025-06-05"), QString()));
    // The entries of 200 and 300 share a date, so the later creation instant must put 300 first.
    clock->advanceMicroseconds(1000);
    test::run(repo.addEntry(id, 300, QStringLiteral("2025-06-05"), QString()));
    const auto entries = firstEmission<GoalEntry>([this](auto onRows) { return repo.watchEntries(onRows); });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].amountCents, 300);
    EXPECT_EQ(entries[1].amountCents, 200);
    EXPECT_EQ(entries[2].amountCents, 100);
}

// Same day and within one millisecond: ".120457Z" is the later stamp although its text sorts first.
TEST_F(PlanningRepositoryTest, EntriesOfOneDayFollowTheInstantOfCreation)
{
    const QString id = test::run(repo.createGoal(goal(QStringLiteral("Viagem"))));
    const DateTime base = DateTime::fromUtc(QDate(2025, 6, 10), QTime(14, 5, 9, 120));
    // The fractions are .120, .120457 and .122 seconds; the first two differ only below the
    // millisecond.
    const DateTime stamps[] = {base, base.addMicroseconds(457), base.addMicroseconds(2000)};
    for (qint64 i = 0; i < 3; ++i) {
        clock->set(stamps[i]);
        // Amounts 1, 2, 3 number the entries by creation, so newest first reads 3, 2, 1.
        test::run(repo.addEntry(id, i + 1, QStringLiteral("2025-06-05"), QString()));
    }
    const auto entries = firstEmission<GoalEntry>([this](auto onRows) { return repo.watchEntries(onRows); });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].amountCents, 3);
    EXPECT_EQ(entries[1].amountCents, 2);
    EXPECT_EQ(entries[2].amountCents, 1);
}

}  // namespace
}  // namespace vorlek
