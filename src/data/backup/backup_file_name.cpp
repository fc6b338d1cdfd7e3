/*
 * Builds a backup's file name from the profile name and a date, reducing the name to a slug of
 * plain letters, digits and single hyphens first.
 */
#include "data/backup/backup_file_name.h"

#include <QRegularExpression>

namespace vorlek {

namespace {

// Only the accented letters of Portuguese lose their accents; others become separators.
QString withoutPortugueseAccents(QString text)
{
    static constexpr struct {
        char16_t accented;
        char16_t plain;
    } replacements[] = {
        {u'á', u'a'}, {u'à', u'a'}, {u'â', u'a'}, {u'ã', u'a'}, {u'é', u'e'}, {u'ê', u'e'}, {u'í', u'i'},
        {u'ó', u'o'}, {u'ô', u'o'}, {u'õ', u'o'}, {u'ú', u'u'}, {u'ç', u'c'},
    };
    for (const auto &r : replacements) {
        text.replace(QChar(r.accented), QChar(r.plain));
    }
    return text;
}

}  // namespace

QString fileNameSlug(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    // Lower-casing comes first, because the accent table and the pattern know only lower-case
    // letters: "João & Ana" becomes "joao-ana".
    QString slug = withoutPortugueseAccents(name.toLower()).replace(separators, QStringLiteral("-"));
    while (slug.startsWith(u'-')) {
        slug.remove(0, 1);
    }
    while (slug.endsWith(u'-')) {
        slug.chop(1);
    }
    return slug;
}

QString backupFileName(const QString &profileName, QDate date)
{
    const QString slug = fileNameSlug(profileName);
    // An empty slug takes its hyphen with it, as in "financas-2024-03-05.fbak".
    return QStringLiteral("financas-") + (slug.isEmpty() ? QString() : slug + u'-') + date.toString(u"yyyy-MM-dd")
        + QStringLiteral(".fbak");
}

}  // namespace vorlek
