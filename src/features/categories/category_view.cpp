/*
 * Turns category records into list rows, button and dialog texts, and the ordered choices for a
 * merge. Nothing here keeps state or changes a record, so each result follows from the arguments
 * alone. The functions about duplicates work on groups of same-named categories in which one
 * member stays, and they need every group to hold at least one category.
 */
#include "features/categories/category_view.h"

#include "data/repositories/categories_repository.h"
#include "domain/enums.h"

#include <algorithm>

namespace vorlek::features {

// The last key equals defaultCategoryIcon, so the default is among the choices.
QStringList categoryIconKeys()
{
    return {QStringLiteral("food"),     QStringLiteral("grocery"),       QStringLiteral("home"),
            QStringLiteral("bills"),    QStringLiteral("car"),           QStringLiteral("bus"),
            QStringLiteral("health"),   QStringLiteral("leisure"),       QStringLiteral("education"),
            QStringLiteral("subscriptions"), QStringLiteral("shopping"), QStringLiteral("pets"),
            QStringLiteral("travel"),   QStringLiteral("gift"),          QStringLiteral("clothes"),
            QStringLiteral("beauty"),   QStringLiteral("phone_bill"),    QStringLiteral("taxes"),
            QStringLiteral("salary"),   QStringLiteral("extra"),         QStringLiteral("interest"),
            QStringLiteral("sales"),    QStringLiteral("savings"),       QStringLiteral("card"),
            QStringLiteral("other")};
}

ui::ListRow categoryRow(const Category &category)
{
    ui::ListRow row;
    row.id = category.id;
    row.title = category.name;
    row.subtitle = category.archived ? QStringLiteral("Arquivada") : QString();
    row.iconKey = category.icon;
    row.color = category.color;
    return row;
}

// One pass splits the matching kind into two lists, each in input order. Active A, archived B,
// active C become A, C, the heading, B. With nothing archived there is no heading either.
ui::ListRows categoryTabRows(const QList<Category> &categories, CategoryKind kind)
{
    ui::ListRows active;
    ui::ListRows archived;
    for (const Category &category : categories) {
        if (category.kind == kind) {
            (category.archived ? archived : active).append(categoryRow(category));
        }
    }
    if (!archived.isEmpty()) {
        active.append(ui::ListRow::headingRow(archivedHeadingId, QStringLiteral("Arquivadas")));
        active.append(archived);
    }
    return active;
}

// One category of each group survives, so groups of 3 and 2 count 2 + 1 = 3. An empty group would
// subtract one.
int duplicateCount(const QList<QList<Category>> &groups)
{
    int count = 0;
    for (const auto &group : groups) {
        count += static_cast<int>(group.size()) - 1;
    }
    return count;
}

QString removeDuplicatesLabel(int count)
{
    return QStringLiteral("Remover repetidas (%1)").arg(count);
}

QString quoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

// `count` is the number of categories that go away, as duplicateCount gives it, not the number of
// groups. The names come from the first member of each group.
ConfirmTexts removeDuplicatesTexts(const QList<QList<Category>> &groups, int count)
{
    constexpr int listedGroups = 6;
    QStringList names;
    for (const auto &group : groups) {
        if (names.size() == listedGroups) {
            break;
        }
        names.append(quoted(group.first().name));
    }
    QString joined = names.join(QStringLiteral(", "));
    // Eight groups show six names and the ellipsis; exactly six show all their names without it.
    if (groups.size() > listedGroups) {
        joined += QStringLiteral("…");
    }
    const QString noun = count == 1 ? QStringLiteral("categoria repetida") : QStringLiteral("categorias repetidas");
    return {QStringLiteral("Remover %1 %2?").arg(count).arg(noun),
            QStringLiteral("Categorias com o mesmo nome (%1) viram uma só. Os lançamentos, as contas que se repetem e os "
                           "orçamentos das repetidas passam para a que fica. Nenhum lançamento é apagado.")
                .arg(joined)};
}

QString duplicatesRemovedMessage(int merged)
{
    return QStringLiteral("Pronto: %1 %2.")
        .arg(merged)
        .arg(merged == 1 ? QStringLiteral("repetida removida") : QStringLiteral("repetidas removidas"));
}

// The result is empty when `deleted` is the only category of its kind. The sort is stable, so
// equal names within the same archive state keep their input order.
QList<Category> mergeTargets(const QList<Category> &categories, const Category &deleted)
{
    QList<Category> targets;
    for (const Category &category : categories) {
        if (category.kind == deleted.kind && category.id != deleted.id) {
            targets.append(category);
        }
    }
    // Plain code-unit order: upper case before lower case, accented letters after the rest.
    std::stable_sort(targets.begin(), targets.end(), [](const Category &a, const Category &b) {
        // Archive state outranks the name: an active "Viagem" comes before an archived "Aluguel".
        if (a.archived != b.archived) {
            return !a.archived;
        }
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return targets;
}

// Only 1 takes the singular, so 0 reads as a plural.
QString mergeUsageText(qint64 count)
{
    return QStringLiteral("%1 %2 esta categoria. Escolha para qual categoria eles vão antes de excluir:")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("registro usa") : QStringLiteral("registros usam"));
}

// Expects the record as it was before the switch: one still marked archived gets the text about
// coming back.
QString archiveMessage(const Category &category)
{
    return quoted(category.name) + (category.archived ? QStringLiteral(" voltou a aparecer nos lançamentos.")
                                                      : QStringLiteral(" arquivada. Os lançamentos antigos continuam com ela."));
}

// `kind` matters only for a new category; the editing title leaves it out.
QString categoryFormTitle(CategoryKind kind, bool editing)
{
    if (editing) {
        return QStringLiteral("Editar categoria");
    }
    return QStringLiteral("Nova categoria de ") + label(kind).toLower();
}

}  // namespace vorlek::features
