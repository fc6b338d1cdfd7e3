/*
 * Checks the file name suggested for a backup, built from the profile name and a date.
 */
#include "data/backup/backup_file_name.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

// Accented letters such as ã and ç lose their accents, while Ü and Ñ are dropped. Runs of other
// characters become one hyphen, with none left at the ends; an empty slug leaves out its hyphen
// too.
TEST(BackupFileName, MakesASlugOfTheProfileName)
{
    struct Case {
        QString name;
        const char *expected;
    };
    const Case cases[] = {
        {QStringLiteral("Família Souza"), "financas-familia-souza-2024-03-05.fbak"},
        {QString(), "financas-2024-03-05.fbak"},
        {QStringLiteral("  - -- "), "financas-2024-03-05.fbak"},
        {QStringLiteral("ÁÀÂÃ éê í óôõ ú Ç"), "financas-aaaa-ee-i-ooo-u-c-2024-03-05.fbak"},
        {QStringLiteral("--João & Cia. (2024)!--"), "financas-joao-cia-2024-2024-03-05.fbak"},
        {QStringLiteral("Über Ñandú"), "financas-ber-andu-2024-03-05.fbak"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(backupFileName(c.name, QDate(2024, 3, 5)), QLatin1String(c.expected)) << c.name.toStdString();
    }
}

}  // namespace
}  // namespace vorlek
