#pragma once

#include "domain/records.h"
#include "shared/display/list_row.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlek::features {

// What the categories screen and its forms show, as plain functions of the records.

inline constexpr quint32 defaultCategoryColor = 0xFF1E88E5;
inline const QString defaultCategoryIcon = QStringLiteral("other");

// The icon keys the category form offers, in order.
QStringList categoryIconKeys();

// The row of a category in its tab's list.
ui::ListRow categoryRow(const Category &category);
// One tab's rows: the active ones in list order, then a heading "Arquivadas" and the archived.
ui::ListRows categoryTabRows(const QList<Category> &categories, CategoryKind kind);
inline const QString archivedHeadingId = QStringLiteral("heading:archived");

// How many categories joining the duplicate groups would merge away.
int duplicateCount(const QList<QList<Category>> &groups);
// The label of the title bar's button, "Remover repetidas (n)".
QString removeDuplicatesLabel(int count);

struct ConfirmTexts {
    QString title;
    QString message;
};
ConfirmTexts removeDuplicatesTexts(const QList<QList<Category>> &groups, int count);
QString duplicatesRemovedMessage(int merged);

// The categories that can take over the records of `deleted`: same kind, not itself; active ones
// first, then archived ones, each by name in plain character-code order.
QList<Category> mergeTargets(const QList<Category> &categories, const Category &deleted);
// "3 registros usam esta categoria. Escolha …".
QString mergeUsageText(qint64 count);

QString quoted(const QString &name);
QString archiveMessage(const Category &category);
QString categoryFormTitle(CategoryKind kind, bool editing);

}  // namespace vorlek::features
