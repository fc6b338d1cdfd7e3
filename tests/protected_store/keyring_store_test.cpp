/*
 * Checks the sealed file store when its master key lives in the system keyring. Stores made by
 * newStore() share the test's folder and keyring service but no sealer, so a second one has to
 * find the key in the keyring and the entries in the file. The tests write through one store, then
 * look at the raw bytes, reopen, damage the file or delete the key. TearDown removes the key from
 * the keyring, which the temporary folder does not cover.
 */
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/linux/keyring_sealer.h"
#include "platform/sealed_file_store.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QFile>
#include <QUuid>
#include <qt6keychain/keychain.h>

using namespace vorlek;
using vorlek::test::run;

namespace {

// Each test keeps its master key under a service of its own, so tests never share a key.
struct KeyringStoreFixture : ::testing::Test {
    test::TempFolder folder;
    std::shared_ptr<FixedAppSupportFolder> support = std::make_shared<FixedAppSupportFolder>(folder.path());
    QString service = QStringLiteral("vorlek-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    std::unique_ptr<SealedFileStore> newStore()
    {
        return std::make_unique<SealedFileStore>(support, std::make_unique<KeyringSealer>(service));
    }

    QByteArray fileBytes() const
    {
        QFile file(folder.file(SealedFileStore::fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void TearDown() override { run(deleteKey(service)); }

    // Takes the service by value, so the coroutine keeps its own copy while it waits. The job's
    // outcome is not looked at: TearDown also runs after a test that has already deleted the key.
    static QCoro::Task<void> deleteKey(QString service)
    {
        auto *job = new QKeychain::DeletePasswordJob(service);  // deletes itself once finished
        job->setKey(KeyringSealer::itemKey);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
    }
};

}  // namespace

TEST_F(KeyringStoreFixture, EntriesSurviveANewStoreAndTheFileHoldsNoPlainText)
{
    {
        const auto store = newStore();
        EXPECT_EQ(run(store->read(QStringLiteral("tv_pin_hash"))), std::nullopt);
        run(store->write(QStringLiteral("tv_db_key"), QStringLiteral("segredo-da-chave")));
        run(store->write(QStringLiteral("tv_meta_device_unlock"), QStringLiteral("on")));
        run(store->remove(QStringLiteral("tv_meta_device_unlock")));
        run(store->remove(QStringLiteral("tv_nothing")));
    }
    EXPECT_FALSE(fileBytes().contains("segredo"));
    EXPECT_FALSE(fileBytes().contains("tv_db_key"));

    const auto reopened = newStore();
    EXPECT_EQ(run(reopened->read(QStringLiteral("tv_db_key"))), QStringLiteral("segredo-da-chave"));
    const QMap<QString, QString> all = run(reopened->readAll());
    EXPECT_EQ(all.keys(), QStringList{QStringLiteral("tv_db_key")});
}

TEST_F(KeyringStoreFixture, ConcurrentFirstWritesKeepBothEntries)
{
    const auto store = newStore();
    // QCoro tasks start running when called, so both writes are under way before either is
    // awaited. If each saved only what it had read at its start, one entry would be lost and the
    // size would be 1.
    auto first = store->write(QStringLiteral("tv_a"), QStringLiteral("1"));
    auto second = store->write(QStringLiteral("tv_b"), QStringLiteral("2"));
    run(std::move(first));
    run(std::move(second));
    EXPECT_EQ(run(newStore()->readAll()).size(), 2);
}

TEST_F(KeyringStoreFixture, DamagedFileOrLostKeyIsUnavailableNotMissing)
{
    run(newStore()->write(QStringLiteral("tv_db_key"), QStringLiteral("k")));
    QByteArray bytes = fileBytes();
    // Flipping the lowest bit changes the last byte and keeps the length, so only the contents can
    // give the damage away.
    bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
    {
        QFile file(folder.file(SealedFileStore::fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    EXPECT_THROW(run(newStore()->read(QStringLiteral("tv_db_key"))), ProtectedStoreUnavailable);

    run(deleteKey(service));
    const auto store = newStore();
    EXPECT_THROW(run(store->read(QStringLiteral("tv_db_key"))), ProtectedStoreUnavailable);
    // A write has to fail as well, because starting afresh with a new key would throw away what
    // the file still holds.
    EXPECT_THROW(run(store->write(QStringLiteral("tv_x"), QStringLiteral("y"))), ProtectedStoreUnavailable);
    EXPECT_EQ(fileBytes(), bytes) << "a store whose key is gone is never overwritten";
}
