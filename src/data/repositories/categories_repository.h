#pragma once

#include "data/database/app_database.h"

#include <QCoroTask>
#include <QList>

#include <exception>
#include <functional>

namespace vorlek {

// The editable fields of a category; its kind is fixed at creation.
struct CategoryFields {
    quint32 color = 0;
    QString icon;
    QString name;
};

// The income and expense categories of the open profile: listing, editing, archiving, the
// count of what uses a category, deletion of an unused one, merging one category into another
// and merging the categories whose names differ only in case, accents or blanks.
class CategoriesRepository {
public:
    explicit CategoriesRepository(AppDatabase &db) : _db(db) {}

    // Live categories, archived ones included, by sort order, then name.
    Watch<Category> watchAll(std::function<void(const QList<Category> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});

    // Returns the new id; the category sorts after every row of the table, deleted ones too.
    QCoro::Task<QString> create(CategoryFields fields, CategoryKind kind);
    QCoro::Task<void> edit(QString id, CategoryFields fields);
    QCoro::Task<void> setArchived(QString id, bool archived);
    // Live transactions, series and budgets that name the category.
    QCoro::Task<qint64> usage(QString id);
    // StateError "A categoria está em uso." while anything live uses it.
    QCoro::Task<void> remove(QString id);
    // Moves every transaction, series and budget of `from` to `into` and deletes `from`, in one
    // transaction. When both have a live budget, the one of `into` wins.
    QCoro::Task<void> mergeInto(QString from, QString into);
    // Merges every group of duplicates into its oldest member, one transaction per merged
    // category; returns how many were merged away.
    QCoro::Task<int> removeDuplicates();

    // Groups of two or more live categories with the same kind and normalised name, in the
    // order their keys first occur; each group oldest first (ties by id).
    static QList<QList<Category>> duplicateGroups(const QList<Category> &categories);
    // Trimmed, lower case, common Portuguese accents removed, white space runs as one blank.
    static QString normalizeName(const QString &name);

private:
    AppDatabase &_db;
};

}  // namespace vorlek
