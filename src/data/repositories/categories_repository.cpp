#include "data/repositories/categories_repository.h"

#include "core/errors.h"
#include "core/ids.h"
#include "data/repositories/repository_queries.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace vorlek {

namespace {

QString duplicateKey(const Category &category)
{
    return enumName(category.kind) + QLatin1Char('|') + CategoriesRepository::normalizeName(category.name);
}

Query usingCategory(const QString &id, bool liveOnly)
{
    return queries::where(liveOnly ? QStringLiteral("category_id = ? AND deleted_at IS NULL") : QStringLiteral("category_id = ?"),
        {id});
}

qint64 usageIn(TransactionContext &tx, const QString &id)
{
    const Query live = usingCategory(id, true);
    return tx.count<TransactionRecord>(live) + tx.count<Recurrence>(live) + tx.count<Budget>(live);
}

void mergeIn(TransactionContext &tx, const QString &from, const QString &into, const DateTime &now)
{
    if (from == into) {
        return;
    }
    TransactionsCompanion movedEntry;
    movedEntry.categoryId = std::optional<QString>(into);
    movedEntry.updatedAt = now;
    tx.update(movedEntry, usingCategory(from, false));

    RecurrencesCompanion movedSeries;
    movedSeries.categoryId = std::optional<QString>(into);
    movedSeries.updatedAt = now;
    tx.update(movedSeries, usingCategory(from, false));

    BudgetsCompanion retired;
    retired.deletedAt = std::optional<DateTime>(now);
    retired.updatedAt = now;
    if (tx.count<Budget>(usingCategory(into, true)) > 0) {
        tx.update(retired, usingCategory(from, true));
    }
    BudgetsCompanion movedBudget;
    movedBudget.categoryId = into;
    movedBudget.updatedAt = now;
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
    QString id = newId();  // not const: GCC 12 frees a const local named by co_return
    const DateTime now = _db.clock().nowUtc();
    auto row = CategoriesCompanion::insert(id, now, now, fields.name.trimmed(), kind, fields.icon, fields.color);
    auto task1 = _db.transaction([row](TransactionContext &tx) mutable {
        row.sortOrder = tx.count<Category>();
        tx.insert(row);
    });
    co_await std::move(task1);
    co_return id;
}

QCoro::Task<void> CategoriesRepository::edit(QString id, CategoryFields fields)
{
    CategoriesCompanion row;
    row.updatedAt = _db.clock().nowUtc();
    row.name = fields.name.trimmed();
    row.icon = fields.icon;
    row.color = fields.color;
    auto task2 = _db.update(row, queries::byId(id));
    co_await std::move(task2);
}

QCoro::Task<void> CategoriesRepository::setArchived(QString id, bool archived)
{
    CategoriesCompanion row;
    row.updatedAt = _db.clock().nowUtc();
    row.archived = archived;
    auto task3 = _db.update(row, queries::byId(id));
    co_await std::move(task3);
}

QCoro::Task<qint64> CategoriesRepository::usage(QString id)
{
    auto task4 = _db.transaction([id](TransactionContext &tx) { return usageIn(tx, id); });
    co_return co_await std::move(task4);
}

QCoro::Task<void> CategoriesRepository::remove(QString id)
{
    auto task5 = usage(id);
    if (co_await std::move(task5) > 0) {
        throw StateError(QStringLiteral("A categoria está em uso."));
    }
    CategoriesCompanion row;
    const DateTime now = _db.clock().nowUtc();
    row.updatedAt = now;
    row.deletedAt = std::optional<DateTime>(now);
    auto task6 = _db.update(row, queries::byId(id));
    co_await std::move(task6);
}

QCoro::Task<void> CategoriesRepository::mergeInto(QString from, QString into)
{
    const DateTime now = _db.clock().nowUtc();
    auto task7 = _db.transaction([from, into, now](TransactionContext &tx) { mergeIn(tx, from, into, now); });
    co_await std::move(task7);
}

QCoro::Task<int> CategoriesRepository::removeDuplicates()
{
    auto task8 = _db.select<Category>(queries::live());
    const auto stored = co_await std::move(task8);
    const auto groups = duplicateGroups(QList<Category>(stored.begin(), stored.end()));
    int merged = 0;
    for (const QList<Category> &group : groups) {
        const Category &keeper = group.first();
        for (qsizetype i = 1; i < group.size(); ++i) {
            auto task9 = mergeInto(group[i].id, keeper.id);
            co_await std::move(task9);
            ++merged;
        }
        const bool anyActive = std::any_of(group.begin(), group.end(), [](const Category &c) { return !c.archived; });
        if (keeper.archived && anyActive) {
            auto task10 = setArchived(keeper.id, false);
            co_await std::move(task10);
        }
    }
    co_return merged;
}

QList<QList<Category>> CategoriesRepository::duplicateGroups(const QList<Category> &categories)
{
    QList<QList<Category>> groups;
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
