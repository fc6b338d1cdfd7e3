/*
 * Keeps the categories in the database: listing, creating, editing, archiving, soft deletion and
 * merging. Writes go through companion rows that carry the changed columns, and deleting means
 * stamping deletedAt, so the row stays in the table. The rules that span several tables sit in the
 * helpers usageIn and mergeIn, which expect to run inside a transaction the caller opened.
 * Duplicate clean-up builds on the rest: duplicateGroups finds the groups by a normalised key,
 * then mergeInto folds each later member into the first.
 */
#include "data/repositories/categories_repository.h"

#include "core/errors.h"
#include "core/ids.h"
#include "data/repositories/repository_queries.h"
#include "data/repositories/row_updates.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace vorlek {

namespace {

QString duplicateKey(const Category &category)
{
    // The kind leads the key, so an income and an expense category of the same name stay apart.
    return enumName(category.kind) + QLatin1Char('|') + CategoriesRepository::normalizeName(category.name);
}

Query usingCategory(const QString &id, bool liveOnly)
{
    return queries::where(liveOnly ? QStringLiteral("category_id = ? AND deleted_at IS NULL") : QStringLiteral("category_id = ?"),
        {id});
}

qint64 usageIn(TransactionContext &tx, const QString &id)
{
    // Deleted rows do not count: one live transaction, one live recurrence and one deleted budget
    // give 2.
    const Query live = usingCategory(id, true);
    return tx.count<TransactionRecord>(live) + tx.count<Recurrence>(live) + tx.count<Budget>(live);
}

void mergeIn(TransactionContext &tx, const QString &from, const QString &into, const DateTime &now)
{
    // Without this return, a category merged into itself would end up deleted by the last step.
    if (from == into) {
        return;
    }
    TransactionsCompanion movedEntry;
    movedEntry.categoryId = std::optional<QString>(into);
    movedEntry.updatedAt = now;
    // Deleted entries move too, so no transaction is left naming the merged category.
    tx.update(movedEntry, usingCategory(from, false));

    RecurrencesCompanion movedSeries;
    movedSeries.categoryId = std::optional<QString>(into);
    movedSeries.updatedAt = now;
    tx.update(movedSeries, usingCategory(from, false));

    BudgetsCompanion retired;
    retired.deletedAt = std::optional<DateTime>(now);
    retired.updatedAt = now;
    // Has to come before the move below: afterwards both budgets would carry the id of `into` and
    // could not be told apart. If only `from` has a live budget, nothing is retired and it moves
    // over still live.
    if (tx.count<Budget>(usingCategory(into, true)) > 0) {
        tx.update(retired, usingCategory(from, true));
    }
    BudgetsCompanion movedBudget;
    movedBudget.categoryId = into;
    movedBudget.updatedAt = now;
    // Takes along the budgets just retired, which keep their deletedAt.
    tx.update(movedBudget, usingCategory(from, false));

    CategoriesCompanion gone;
    gone.deletedAt = std::optional<DateTime>(now);
    gone.updatedAt = now;
    tx.update(gone, queries::byId(from));
}

}  // namespace

Watch<Category> CategoriesRepository::watchAll(
    std::function<void(const QList<Category> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<Category>(queries::liveBySortOrder(), std::move(onRows), std::move(onError));
}

QCoro::Task<QString> CategoriesRepository::create(CategoryFields fields, CategoryKind kind)
{
    const QString id = newId();
    const DateTime now = _db.clock().nowUtc();
    auto row = CategoriesCompanion::insert(id, now, now, fields.name.trimmed(), kind, fields.icon, fields.color);
    co_await _db.transaction([row](TransactionContext &tx) mutable {
        // Counted in the same transaction as the insert. With 7 rows stored, 2 of them deleted,
        // the new category gets 7.
        row.sortOrder = tx.count<Category>();
        tx.insert(row);
    });
    co_return id;
}

QCoro::Task<void> CategoriesRepository::edit(QString id, CategoryFields fields)
{
    CategoriesCompanion change;
    change.name = fields.name.trimmed();
    change.icon = fields.icon;
    change.color = fields.color;
    co_await updateById(_db, std::move(change), std::move(id));
}

QCoro::Task<void> CategoriesRepository::setArchived(QString id, bool archived)
{
    co_await setArchivedById<CategoriesCompanion>(_db, std::move(id), archived);
}

QCoro::Task<qint64> CategoriesRepository::usage(QString id)
{
    // One transaction, so that the three counts describe the same state of the database.
    co_return co_await _db.transaction([id](TransactionContext &tx) { return usageIn(tx, id); });
}

QCoro::Task<void> CategoriesRepository::remove(QString id)
{
    if (co_await usage(id) > 0) {
        throw StateError(QStringLiteral("A categoria está em uso."));
    }
    CategoriesCompanion row;
    const DateTime now = _db.clock().nowUtc();
    row.updatedAt = now;
    row.deletedAt = std::optional<DateTime>(now);
    co_await _db.update(row, queries::byId(id));
}

QCoro::Task<void> CategoriesRepository::mergeInto(QString from, QString into)
{
    const DateTime now = _db.clock().nowUtc();
    co_await _db.transaction([from, into, now](TransactionContext &tx) { mergeIn(tx, from, into, now); });
}

QCoro::Task<int> CategoriesRepository::removeDuplicates()
{
    // `stored` and the groups are copies read before any merge, so the archived flags looked at
    // below are the ones from before.
    const auto stored = co_await _db.select<Category>(queries::live());
    const auto groups = duplicateGroups(QList<Category>(stored.begin(), stored.end()));
    int merged = 0;
    for (const QList<Category> &group : groups) {
        const Category &keeper = group.first();
        for (qsizetype i = 1; i < group.size(); ++i) {
            // Each merge commits by itself; if one throws, the earlier ones stay. A group of three
            // adds 2 to the result.
            co_await mergeInto(group[i].id, keeper.id);
            ++merged;
        }
        const bool anyActive = std::any_of(group.begin(), group.end(), [](const Category &c) { return !c.archived; });
        // An archived keeper that absorbed an active category becomes active, or the category in
        // use would vanish among the archived ones.
        if (keeper.archived && anyActive) {
            co_await setArchived(keeper.id, false);
        }
    }
    co_return merged;
}

QList<QList<Category>> CategoriesRepository::duplicateGroups(const QList<Category> &categories)
{
    QList<QList<Category>> groups;
    // Holds positions in `groups`, not references, which an append could invalidate.
    QHash<QString, qsizetype> groupOfKey;
    for (const Category &category : categories) {
        if (category.deletedAt) {
            continue;
        }
        const QString key = duplicateKey(category);
        const auto found = groupOfKey.constFind(key);
        if (found == groupOfKey.constEnd()) {
            groupOfKey.insert(key, groups.size());
            groups.append({category});
        } else {
            groups[*found].append(category);
        }
    }
    // Only once grouping is over, since removing groups shifts the positions held in groupOfKey.
    groups.removeIf([](const QList<Category> &group) { return group.size() < 2; });
    for (QList<Category> &group : groups) {
        std::stable_sort(group.begin(), group.end(), [](const Category &a, const Category &b) {
            // By instant alone: a UTC and a local stamp of the same moment are a tie.
            if (const auto order = a.createdAt <=> b.createdAt; order != 0) {
                return order < 0;
            }
            return a.id < b.id;
        });
    }
    return groups;
}

QString CategoriesRepository::normalizeName(const QString &name)
{
    static const QRegularExpression a(QStringLiteral("[áàâã]"));
    static const QRegularExpression e(QStringLiteral("[éê]"));
    static const QRegularExpression o(QStringLiteral("[óôõ]"));
    // Unicode white space (no-break spaces too), not only ASCII blanks.
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Lower case comes first because the replacements below list only small letters. "
    // Alimentação   BÁSICA " becomes "alimentacao basica"; an accented letter not listed, such as
    // "ü", stays and still tells names apart.
    QString text = name.trimmed().toLower();
    text.replace(a, QStringLiteral("a"));
    text.replace(e, QStringLiteral("e"));
    text.replace(QChar(u'í'), QLatin1Char('i'));
    text.replace(o, QStringLiteral("o"));
    text.replace(QChar(u'ú'), QLatin1Char('u'));
    text.replace(QChar(u'ç'), QLatin1Char('c'));
    text.replace(blanks, QStringLiteral(" "));
    return text;
}

}  // namespace vorlek
