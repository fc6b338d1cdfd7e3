/*
 * Decides from two marks in the link, the cloud file's modification time and a content hash,
 * whether anything has to be downloaded or uploaded. createCloud() and openCloud() make the first
 * link, including the derived key, so later syncs need no password. sync() then merges a moved
 * cloud copy through bringCloudIn(), hashes the local rows and uploads them if the hash differs.
 * Each step returns a changed copy of the link, and the new marks reach the next sync only through
 * it.
 */
#include "data/sync/sync_engine.h"

#include "core/crypto/byte_text.h"
#include "core/crypto/random_bytes.h"
#include "core/ids.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_service.h"
#include "data/backup/backup_writer.h"

#include <QCryptographicHash>

#include <algorithm>

namespace vorlek {

namespace {

using Json = nlohmann::ordered_json;

// The text a row is ordered by: its "id", else its "key", else nothing. Values that are not
// strings use their JSON text, so 10 comes before 9; that does no harm, since the order need only
// be the same everywhere.
QString sortText(const Json &element)
{
    auto textOf = [](const Json &value) {
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
    };
    if (!element.is_object()) {
        return textOf(element);
    }
    if (const auto id = element.find("id"); id != element.end()) {
        return textOf(*id);
    }
    if (const auto key = element.find("key"); key != element.end()) {
        return textOf(*key);
    }
    return {};
}

CloudException tooManyChanges()
{
    return CloudException(
        QStringLiteral("Muitas alterações ao mesmo tempo em outros aparelhos. Tente de novo em instantes."));
}

}  // namespace

QString contentHash(const BackupData &data)
{
    return contentHash(writeBackupDocument(data));
}

QString contentHash(QByteArrayView document)
{
    // From the text, so that every value is a plain JSON value in document order.
    Json root = Json::parse(document.begin(), document.end());
    root.erase("exportedAt");
    root.erase("profileName");
    // Only arrays directly under the root are sorted. Rows "b", "a" hash like "a", "b", but the
    // order of fields within a row and of any nested array still counts.
    for (auto &[key, value] : root.items()) {
        if (!value.is_array()) {
            continue;
        }
        std::vector<std::pair<QString, Json>> keyed;
        keyed.reserve(value.size());
        for (Json &element : value) {
            // std::move is only a cast here: sortText() has read the element before the new pair
            // takes its content.
            keyed.emplace_back(sortText(element), std::move(element));
        }
        // QString compares by UTF-16 code units, a prefix first.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        Json sorted = Json::array();
        for (auto &entry : keyed) {
            sorted.push_back(std::move(entry.second));
        }
        value = std::move(sorted);
    }
    const std::string text = root.dump();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha256);
    return crypto::bytesToHex(digest);
}

QCoro::Task<SyncLink> SyncEngine::bringCloudIn(SyncLink link, CloudFile file)
{
    QByteArray content = co_await _store->download(file.id);
    const BackupHeader header = readBackupHeader(content);
    // Another salt or iteration count means that the link's stored key was not derived for this
    // copy, so decryption is not even tried.
    if (crypto::bytesToHex(header.salt) != link.saltHex || header.iterations != link.iterations) {
        throw SyncPasswordChanged();
    }
    BackupData data;
    try {
        data = co_await decryptBackupWithKey(std::move(content), link.key());
    } catch (const WrongSecretException &) {
        throw SyncPasswordChanged();
    }
    // This is the hash of the cloud copy, not of the merged rows, and is taken before the data is
    // moved away. If the local side has a row the cloud lacks, its hash will differ from this one
    // and sync() uploads.
    const QString hash = contentHash(data);
    BackupService service(_database);
    co_await service.merge(std::move(data));
    // The time was read before the download. If the file changed in between, the next look in
    // sync() sees another time and the newer copy is merged as well.
    co_return link.copyWith({.remoteModified = file.modifiedTime, .lastHash = hash});
}

QCoro::Task<std::pair<SyncLink, SyncResult>> SyncEngine::sync(SyncLink link)
{
    int passes = 0;
    while (true) {
        // Only rounds that reach the second look at the cloud are counted. With a limit of 4, four
        // such rounds that each find a new time make the fifth start throw.
        if (passes >= maxPasses) {
            throw tooManyChanges();
        }
        const std::optional<CloudFile> file = co_await _store->get(link.fileId);
        if (!file) {
            throw SyncCloudMissing();
        }
        // Any difference counts, not just a later time; the texts are never compared for order.
        if (file->modifiedTime != link.remoteModified) {
            link = co_await bringCloudIn(link, *file);
        }
        const BackupService service(_database);
        UnsealedBackup local = co_await service.document();
        const QString localHash = contentHash(local.document());
        // The local rows equal the last agreed state, so there is nothing to upload. The returned
        // link still carries a new modification time if a copy was merged above.
        if (localHash == link.lastHash) {
            co_return std::pair{link.copyWith({.lastHash = localHash}), SyncResult{}};
        }
        // Merging and exporting take time, so the cloud is looked at again just before the upload.
        const std::optional<CloudFile> again = co_await _store->get(link.fileId);
        if (!again) {
            throw SyncCloudMissing();
        }
        ++passes;
        if (again->modifiedTime != link.remoteModified) {
            // Another computer uploaded meanwhile: merge that copy too before uploading.
            continue;
        }
        // Taken now because seal() is called on the moved backup below.
        const QString profileName = local.profileName();
        // The link's own salt and iteration count are used again, which lets other computers with
        // the same link open the copy with the key they hold.
        QByteArray sealed = std::move(local).seal(link.key(), link.salt(), link.iterations);
        const CloudFile updated = co_await _store->update(link.fileId, std::move(sealed), profileName);
        // Keeping the time of this upload stops the next sync from downloading its own copy.
        co_return std::pair{link.copyWith({.remoteModified = updated.modifiedTime, .lastHash = localHash}), SyncResult{}};
    }
}

QCoro::Task<SyncLink> SyncEngine::createCloud(AppDatabase &database, QString email, QString password,
    std::optional<QString> refreshToken, std::shared_ptr<CloudStore> store)
{
    const QByteArray salt = crypto::randomBytes(backupSaltSize);
    const crypto::SecretKey key = co_await deriveBackupKey(std::move(password), salt, newCopyIterations);
    const BackupService service(database);
    UnsealedBackup local = co_await service.document();
    // The hash is of the document that is about to be sealed, so a sync with no local or cloud
    // change in between finds nothing to do.
    const QString hash = contentHash(local.document());
    const QString profileName = local.profileName();
    QByteArray sealed = std::move(local).seal(key, salt, newCopyIterations);
    const CloudFile file = co_await store->create(std::move(sealed), profileName, newId());
    SyncLink link;
    link.fileId = file.id;
    link.syncId = file.syncId;
    link.keyHex = crypto::bytesToHex(key.bytes());
    link.saltHex = crypto::bytesToHex(salt);
    link.iterations = newCopyIterations;
    link.remoteModified = file.modifiedTime;
    link.lastHash = hash;
    link.email = std::move(email);
    link.refreshToken = std::move(refreshToken);
    co_return link;
}

QCoro::Task<OpenedCloud> SyncEngine::openCloud(QString email, CloudFile file, QString password,
    std::shared_ptr<CloudStore> store, std::optional<QString> refreshToken)
{
    QByteArray content = co_await store->download(file.id);
    BackupHeader header = readBackupHeader(content);
    // Salt and iteration count come from the copy's header, not from newCopyIterations: a copy
    // made with another count opens only with that count.
    const crypto::SecretKey key = co_await deriveBackupKey(std::move(password), header.salt, header.iterations);
    BackupData data = co_await decryptBackupWithKey(std::move(content), key);
    SyncLink link;
    link.fileId = file.id;
    link.syncId = file.syncId;
    link.keyHex = crypto::bytesToHex(key.bytes());
    link.saltHex = crypto::bytesToHex(header.salt);
    link.iterations = header.iterations;
    link.remoteModified = file.modifiedTime;
    // Hashed before the data is moved into the result. Nothing is written to a database here; the
    // caller receives the rows.
    link.lastHash = contentHash(data);
    link.email = std::move(email);
    link.refreshToken = std::move(refreshToken);
    co_return OpenedCloud{std::move(data), std::move(link)};
}

}  // namespace vorlek
