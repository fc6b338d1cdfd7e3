/*
 * Checks the texts, counts and row orders behind the categories screens as plain functions, with
 * no window or database. The tests build categories in memory through category(), pass them to the
 * grouping, merging or row functions, and compare the results with exact wording and order. The
 * cases lean on the edges: empty lists, singular and plural, and the point where a list of names
 * is cut short.
 */
#include "data/repositories/categories_repository.h"
#include "features/categories/category_view.h"

#include <gtest/gtest.h>

using namespace vorlek;
using namespace vorlek::features;

namespace {

// The id must be a decimal number, as it also sets the creation time: "2" is created one
// microsecond after "1". An id that is not a number would count as 0, and such categories would
// tie in age.
Category category(const QString &id, const QString &name, CategoryKind kind = CategoryKind::expense, bool archived = false)
{
    Category c;
    c.id = id;
    c.name = name;
    c.kind = kind;
    c.archived = archived;
    c.createdAt = DateTime::fromUtc(QDate(2025, 1, 1), QTime(12, 0)).addMicroseconds(id.toInt());
    return c;
}

QStringList namesOf(const QList<Category> &categories)
{
    QStringList names;
    for (const Category &c : categories) {
        names.append(c.name);
    }
    return names;
}

}  // namespace

TEST(CategoryDuplicates, CountsWhatJoiningWouldMergeAway)
{
    struct Case {
        const char *what;
        QList<Category> categories;
        int count;
    };
    // Each group keeps one member, so it adds its size minus one. In the second case three expense
    // spellings of one name give 2, and the income category stands alone and adds nothing.
    const Case cases[] = {
        {"case and blanks fold, another kind does not",
         {category("1", "Mercado"), category("2", "  mercado "), category("3", "Mercado", CategoryKind::income)},
         1},
        {"accents fold within a kind only",
         {category("1", "Saúde"), category("2", "saude"), category("3", "Saude"), category("4", "Saúde", CategoryKind::income)},
         2},
        {"no repeated name", {category("1", "Lazer"), category("2", "Casa")}, 0},
        {"empty profile", {}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(duplicateCount(CategoriesRepository::duplicateGroups(c.categories)), c.count) << c.what;
    }
    EXPECT_EQ(removeDuplicatesLabel(1), QStringLiteral("Remover repetidas (1)"));
}

TEST(CategoryDuplicates, ConfirmationNamesAtMostSixGroupsAndAgreesInNumber)
{
    // Builds pairs such as "C0" and "c0" with ids 0 and 1, then "C1" and "c1" with ids 2 and 3.
    // Each pair loses one member, so the number of groups equals the number removed, which is
    // passed as the second argument.
    auto groupsOf = [](int count) {
        QList<QList<Category>> groups;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("C%1").arg(i);
            groups.append({category(QString::number(2 * i), name), category(QString::number(2 * i + 1), name.toLower())});
        }
        return groups;
    };
    const ConfirmTexts eight = removeDuplicatesTexts(groupsOf(8), 8);
    EXPECT_EQ(eight.title, QStringLiteral("Remover 8 categorias repetidas?"));
    EXPECT_TRUE(eight.message.startsWith(
        QStringLiteral("Categorias com o mesmo nome (\"C0\", \"C1\", \"C2\", \"C3\", \"C4\", \"C5\"…) viram uma só.")))
        << eight.message.toStdString();
    // Six groups are the limit: all are named and the bracket closes without the ellipsis that
    // eight groups produce.
    const ConfirmTexts six = removeDuplicatesTexts(groupsOf(6), 6);
    EXPECT_TRUE(six.message.contains(QStringLiteral("\"C5\") viram"))) << six.message.toStdString();
    EXPECT_EQ(removeDuplicatesTexts(groupsOf(1), 1).title, QStringLiteral("Remover 1 categoria repetida?"));

    EXPECT_EQ(duplicatesRemovedMessage(1), QStringLiteral("Pronto: 1 repetida removida."));
    EXPECT_EQ(duplicatesRemovedMessage(3), QStringLiteral("Pronto: 3 repetidas removidas."));
}

TEST(CategoryMerge, TargetsAreTheSameKindActiveFirstInCodeOrder)
{
    const Category deleted = category("1", "Mercado");
    const QList<Category> all{deleted,
                              category("2", "Água"),
                              category("3", "alimentação"),
                              category("4", "Zoológico"),
                              category("5", "Antigo", CategoryKind::expense, true),
                              category("6", "Salário", CategoryKind::income)};
    // Plain code order puts "Z" before "a" and both before "Á", unlike a dictionary. "Antigo"
    // would come first by its letters but is archived, so it goes last. The deleted category and
    // the income one are left out.
    EXPECT_EQ(namesOf(mergeTargets(all, deleted)),
              (QStringList{"Zoológico", "alimentação", "Água", "Antigo"}));
    // A category is never its own target, so the only one of its kind gets an empty list.
    EXPECT_TRUE(mergeTargets({category("9", "Salário", CategoryKind::income)}, category("9", "Salário", CategoryKind::income)).isEmpty());

    EXPECT_EQ(mergeUsageText(1),
              QStringLiteral("1 registro usa esta categoria. Escolha para qual categoria eles vão antes de excluir:"));
    EXPECT_TRUE(mergeUsageText(2).startsWith(QStringLiteral("2 registros usam esta categoria.")));
}

TEST(CategoryRows, ArchivedOnesFollowTheirHeadingWithinTheirKind)
{
    const QList<Category> all{category("1", "Casa", CategoryKind::expense, true), category("2", "Lazer"),
                              category("3", "Salário", CategoryKind::income)};
    const ui::ListRows rows = categoryTabRows(all, CategoryKind::expense);
    // The heading takes a row of its own: one active category, the heading and one archived
    // category make three. "Casa" comes after "Lazer" because it is archived.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, QStringLiteral("Lazer"));
    EXPECT_TRUE(rows[0].subtitle.isEmpty());
    EXPECT_TRUE(rows[1].heading);
    EXPECT_EQ(rows[1].title, QStringLiteral("Arquivadas"));
    EXPECT_EQ(rows[2].subtitle, QStringLiteral("Arquivada"));
    // With nothing archived in this kind there is no heading, just the one category.
    EXPECT_EQ(categoryTabRows(all, CategoryKind::income).size(), 1);

    // The message is chosen from the state before the change: an active category is told as
    // archived, and an archived one as back in use.
    EXPECT_EQ(archiveMessage(category("1", "Casa")), QStringLiteral("\"Casa\" arquivada. Os lançamentos antigos continuam com ela."));
    EXPECT_EQ(archiveMessage(category("1", "Casa", CategoryKind::expense, true)),
              QStringLiteral("\"Casa\" voltou a aparecer nos lançamentos."));
    EXPECT_EQ(categoryFormTitle(CategoryKind::income, false), QStringLiteral("Nova categoria de receita"));
    EXPECT_EQ(categoryFormTitle(CategoryKind::expense, false), QStringLiteral("Nova categoria de despesa"));
}
