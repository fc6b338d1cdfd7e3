/*
 * Checks that a backup file is read whole, and that a missing file and an oversized one fail with
 * different errors.
 */
#include "qstring_printer.h"

#include "core/errors.h"
#include "data/backup/backup_file.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vorlek {
namespace {

TEST(BackupFile, ReadsAFileWhole)
{
    const test::TempFolder folder;
    QFile file(folder.file(QStringLiteral("a.fbak")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TVB1 e o resto");
    file.close();
    EXPECT_EQ(readBackupFile(file.fileName()), QByteArray("TVB1 e o resto"));
    // A file that cannot be opened is a StateError, not a BackupException, since nothing is known
    // about its content.
    EXPECT_THROW(readBackupFile(folder.file(QStringLiteral("nada.fbak"))), StateError);
}

// A sparse file: its size is there without the disk space, and nothing of it may be read.
TEST(BackupFile, RefusesAFileLargerThanAnyBackupBeforeReadingIt)
{
    const test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("grande.fbak"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte past the bound is the smallest size that must be refused. The file holds no magic
    // bytes either, so the message alone does not tell which check refused it.
    ASSERT_TRUE(file.resize(maxBackupFileBytes + 1));
    file.close();
    try {
        readBackupFile(path);
        ADD_FAILURE() << "read a file past the bound";
    } catch (const BackupException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Este arquivo não é um backup do Vorlek (.fbak)."));
    }
}

}  // namespace
}  // namespace vorlek
