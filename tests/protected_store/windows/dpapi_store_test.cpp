/*
 * Runs the sealed file store over Windows DPAPI, which ties the sealed data to the current user.
 * There is no key for the tests to create or delete: newStore() builds a new sealer each time, and
 * what passes between two stores is the file in the temporary folder. The tests write through one
 * store, inspect or alter the raw bytes, and open the file again through another.
 */
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/sealed_file_store.h"
#include "platform/windows/dpapi_sealer.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vorlek;
using vorlek::test::run;

namespace {

// The store the Windows program uses: the sealed file under DPAPI of the current user.
struct DpapiStoreFixture : ::testing::Test {
    test::TempFolder folder;
    std::shared_ptr<FixedAppSupportFolder> support = std::make_shared<FixedAppSupportFolder>(folder.path());

    std::unique_ptr<SealedFileStore> newStore() const
    {
        return std::make_unique<SealedFileStore>(support, std::make_unique<DpapiSealer>());
    }

    QByteArray fileBytes() const
    {
        QFile file(folder.file(SealedFileStore::fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QByteArray &bytes) const
    {
        QFile file(folder.file(SealedFileStore::fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

}  // namespace

TEST_F(DpapiStoreFixture, EntriesSurviveANewStoreAndTheFileHoldsNoPlainText)
{
    {
        const auto store = newStore();
        EXPECT_EQ(run(store->read(QStringLiteral("tv_pin_hash"))), std::nullopt);
        run(store->write(QStringLiteral("tv_db_key"), QStringLiteral("segredo-da-chave")));
        run(store->write(QStringLiteral("tv_meta_device_unlock"), QStringLiteral("on")));
        run(store->remove(QStringLiteral("tv_meta_device_unlock")));
    }
    // Checked first, since fileBytes() also gives an empty array when the file cannot be opened,
    // and an empty array would pass the two checks below.
    EXPECT_FALSE(fileBytes().isEmpty());
    EXPECT_FALSE(fileBytes().contains("segredo"));
    EXPECT_FALSE(fileBytes().contains("tv_db_key"));

    const auto reopened = newStore();
    EXPECT_EQ(run(reopened->read(QStringLiteral("tv_db_key"))), QStringLiteral("segredo-da-chave"));
    EXPECT_EQ(run(reopened->readAll()).keys(), QStringList{QStringLiteral("tv_db_key")});
}

// A file DPAPI does not open is the store being unavailable, never an empty store that a
// write would then replace.
TEST_F(DpapiStoreFixture, DamagedFileIsUnavailableAndNeverOverwritten)
{
    run(newStore()->write(QStringLiteral("tv_db_key"), QStringLiteral("k")));
    QByteArray bytes = fileBytes();
    // One flipped bit at the end, for example 0x40 to 0x41, leaves the length as it was.
    bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
    writeFile(bytes);

    // A single store gets both calls: the failed read must not leave it in a state where the
    // following write succeeds.
    const auto store = newStore();
    EXPECT_THROW(run(store->read(QStringLiteral("tv_db_key"))), ProtectedStoreUnavailable);
    EXPECT_THROW(run(store->write(QStringLiteral("tv_x"), QStringLiteral("y"))), ProtectedStoreUnavailable);
    EXPECT_EQ(fileBytes(), bytes);
}
