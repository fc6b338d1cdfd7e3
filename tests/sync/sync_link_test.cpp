/*
 * Checks how a SyncLink turns into settings rows and back, and the small helpers around it. The
 * SyncLinkReadTest cases work on plain values: fromMap, copyWith and hexToBytes need no database.
 * The SyncLinkTest cases save through a SyncLinkRepository into a real profile database and then
 * look at both the link read back and the raw rows, whose update times tell which of them were
 * written.
 */
#include "backup/backup_fixtures.h"

#include "data/database/profile_file.h"
#include "data/sync/sync_link.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace vorlek::test {

namespace {

// Fills each field with a value of its own, so one that is lost or swapped on the way shows up in
// a comparison. The iteration count is 700000 because the default is 600000 and would hide a lost
// value.
SyncLink fullLink()
{
    SyncLink link;
    link.fileId = QStringLiteral("file-1");
    link.syncId = QStringLiteral("sync-1");
    link.keyHex = QString(64, QLatin1Char('a'));
    link.saltHex = QString(32, QLatin1Char('b'));
    link.iterations = 700000;
    link.remoteModified = QStringLiteral("2025-03-01T12:00:01.000Z");
    link.lastHash = QString(64, QLatin1Char('c'));
    link.email = QStringLiteral("ana@example.com");
    link.refreshToken = QStringLiteral("rt-1");
    link.lastAt = DateTime::fromLocal(QDate(2025, 3, 1), QTime(9, 30), 250);
    link.error = QStringLiteral("falhou");
    return link;
}

class SyncLinkTest : public ::testing::Test {
protected:
    void TearDown() override { run(database->close()); }

    // Sorted by key so that two results can be compared as whole vectors.
    std::vector<AppSetting> rows() { return run(database->select<AppSetting>(Query{.orderBy = QStringLiteral("key")})); }

    TempFolder folder;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(stamp());
    // Initialised after the folder and the clock it uses, and before links, which binds to it; the
    // declaration order matters here.
    std::unique_ptr<AppDatabase> database = run(openProfileDatabase(folder.file(QStringLiteral("p.db")), QByteArray(64, 'a'), clock));
    SyncLinkRepository links{*database};
};

}  // namespace

TEST(SyncLinkReadTest, StoredTextsReadAsTheFieldsOrTheirDefaults)
{
    using Map = SyncLinkRepository::SettingsMap;
    const Map base{{QStringLiteral("sync_file_id"), QStringLiteral("f")}, {QStringLiteral("sync_key"), QStringLiteral("k")}};
    // A link exists only with both a file id and a key, and an empty key counts as a missing one.
    EXPECT_FALSE(SyncLinkRepository::fromMap({{QStringLiteral("sync_file_id"), QStringLiteral("f")}, {QStringLiteral("sync_key"), QString()}}));
    EXPECT_FALSE(SyncLinkRepository::fromMap({{QStringLiteral("sync_key"), QStringLiteral("k")}}));

    // Starts from the smallest valid map and adds texts that can't be used. None of them costs the
    // whole link: the iterations fall back to 600000, and the token, the error and the time become
    // unset. The email is absent from the map and reads as an empty text, as that field isn't
    // optional.
    Map odd = base;
    odd.insert(QStringLiteral("sync_iterations"), QStringLiteral("abc"));
    odd.insert(QStringLiteral("sync_refresh_token"), QString());
    odd.insert(QStringLiteral("sync_error"), QString());
    odd.insert(QStringLiteral("sync_last_at"), QStringLiteral("ontem"));
    const std::optional<SyncLink> link = SyncLinkRepository::fromMap(odd);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->iterations, 600000u);
    EXPECT_FALSE(link->refreshToken.has_value());
    EXPECT_FALSE(link->error.has_value());
    EXPECT_FALSE(link->lastAt.has_value());
    EXPECT_EQ(link->email, QString());
}

TEST(SyncLinkReadTest, CopyWithReplacesOnlyWhatIsGivenAndClearErrorWins)
{
    const SyncLink link = fullLink();
    // An error left out means keep the old one, so removing it takes a separate flag. Here both
    // are given, and the flag beats the new text.
    const SyncLink copy = link.copyWith({.lastHash = QStringLiteral("h"), .error = QStringLiteral("novo"), .clearError = true});
    EXPECT_EQ(copy.lastHash, QStringLiteral("h"));
    EXPECT_FALSE(copy.error.has_value());
    EXPECT_EQ(copy.refreshToken, link.refreshToken);
    EXPECT_EQ(copy.fileId, link.fileId);
}

TEST(SyncLinkReadTest, HexTextBecomesBytesOrFails)
{
    // The explicit length fixes the expected value at two bytes, 0x0a and 0xff.
    EXPECT_EQ(hexToBytes(QStringLiteral("0aff")), QByteArray("\x0a\xff", 2));
    EXPECT_THROW(hexToBytes(QStringLiteral("abc")), FormatError);
    // Qt's own fromHex skips characters that aren't hex digits, so this text has to be rejected
    // explicitly. The one above fails for its odd length instead.
    EXPECT_THROW(hexToBytes(QStringLiteral("zz")), FormatError);
}

TEST_F(SyncLinkTest, SavedLinkReadsBackWithItsTimeInUtc)
{
    run(links.save(fullLink()));
    const std::optional<SyncLink> read = run(links.read());
    ASSERT_TRUE(read.has_value());
    SyncLink expected = fullLink();
    // fullLink builds its time in local form, while a stored time comes back in UTC.
    expected.lastAt = expected.lastAt->toUtc();
    EXPECT_EQ(*read, expected);
}

TEST_F(SyncLinkTest, SavingTheSameLinkAgainWritesNothingAndNoneIsStoredEmpty)
{
    SyncLink link = fullLink();
    link.refreshToken.reset();
    link.error.reset();
    run(links.save(link));
    const std::vector<AppSetting> first = rows();
    // One row for each of the link's eleven fields. The two unset ones are stored as empty rows
    // rather than left out.
    ASSERT_EQ(first.size(), 11u);
    for (const AppSetting &row : first) {
        if (row.key == QLatin1String("sync_refresh_token") || row.key == QLatin1String("sync_error")) {
            EXPECT_EQ(row.value, QString());
        }
    }
    // Without this step a rewrite would carry the same update time as the first save and go
    // unnoticed.
    clock->advanceMicroseconds(5'000'000);
    run(links.save(link));
    EXPECT_EQ(rows(), first);

    run(links.save(link.copyWith({.lastHash = QStringLiteral("d")})));
    int moved = 0;
    for (const AppSetting &row : rows()) {
        // The first save happened at stamp(), so a different time marks a row written after the
        // clock moved. Only the row of the changed hash may have one.
        moved += row.updatedAt != stamp() ? 1 : 0;
    }
    EXPECT_EQ(moved, 1);
}

TEST_F(SyncLinkTest, ClearLeavesTheOtherSettings)
{
    // A setting outside the link, stored in the same table, which clear must leave as the single
    // remaining row.
    run(database->upsert(AppSetting{QStringLiteral("user_name"), QStringLiteral("Ana"), stamp()}));
    run(links.save(fullLink()));
    run(links.clear());
    EXPECT_FALSE(run(links.read()).has_value());
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().front().key, QStringLiteral("user_name"));
}

}  // namespace vorlek::test
