/*
 * Checks how a folder name is made fit for the file system and how path() creates the folders it
 * returns, below a temporary root instead of the user's own data folder.
 */
#include "build_config.h"
#include "platform/user_app_support_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using vorlek::UserAppSupportFolder;

TEST(UserAppSupportFolder, NamesBelowTheRootAreSanitised)
{
    // A forbidden character becomes one underscore, so the length stays, while dots and spaces at
    // the end are dropped: "Tavrino. . " loses four characters.
    const std::pair<const char *, const char *> cases[] = {
        {"br.com.vorlek", "br.com.vorlek"}, {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
        {"Tavrino. . ", "Tavrino"}, {"tab\there", "tab_here"}};
    for (const auto &[name, expected] : cases) {
        EXPECT_EQ(UserAppSupportFolder::sanitisedFolderName(QString::fromUtf8(name)), QString::fromUtf8(expected));
    }
}

TEST(UserAppSupportFolder, CreatesCompanyAndProductFoldersForTheOwnerOnly)
{
    const vorlek::test::TempFolder root;
    const UserAppSupportFolder folder(root.file(QStringLiteral("share")));
    const QString path = folder.path();
    EXPECT_EQ(path, root.file(QStringLiteral("share/%1/Tavrino").arg(QString::fromUtf8(vorlek::build::companyName))));
    const QFileInfo info(path);
    ASSERT_TRUE(info.isDir());
#ifndef Q_OS_WIN  // no mode bits there: the folder's access list decides
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
#endif
    EXPECT_EQ(folder.path(), path) << "an existing folder is taken as it is";
}
