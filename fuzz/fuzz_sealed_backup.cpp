// A backup document on its way through the container: the input is sealed with a known key, so
// that every input reaches the document reader through the container's opening, as a restore
// reads a file. It must be refused with a BackupException only, and come back unchanged through
// a sealed export (after one round, as zoneless local stamps may move within a repeated
// daylight-saving hour). The same container with one byte of its nonce, tag or ciphertext
// altered never opens. (Its salt and iteration count only reach the key through the password,
// which this target skips.)
#include "core/crypto/encrypted_blob.h"
#include "core/errors.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_document.h"
#include "data/backup/unsealed_backup.h"
#include "support.h"

#include <cstdint>

namespace {

using vorlek::BackupData;
using vorlek::crypto::SecretKey;

const SecretKey &key()
{
    static const SecretKey known = SecretKey::fromBytes(QByteArray(32, '\x5a'));
    return known;
}
const QByteArray salt(16, '\x01');
constexpr quint32 iterations = vorlek::crypto::EncryptedBlob::minIterations;

QByteArray sealed(QByteArrayView document)
{
    QByteArray buffer(vorlek::UnsealedBackup::roomInFront, '\0');
    buffer.append(document);
    return vorlek::UnsealedBackup(std::move(buffer), QString()).seal(key(), salt, iterations);
}

std::optional<BackupData> opened(const QByteArray &container)
{
    try {
        return vorlek::fuzz::runToEnd(vorlek::decryptBackupWithKey(container, key()));
    } catch (const vorlek::BackupException &) {
        return std::nullopt;
    }
}

BackupData throughExport(const BackupData &data)
{
    return vorlek::fuzz::runToEnd(
        vorlek::decryptBackupWithKey(vorlek::fuzz::runToEnd(vorlek::encryptBackupWithKey(data, key(), salt, iterations)), key()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document = vorlek::fuzz::bytesOf(data, size);
    QByteArray container = sealed(document);
    const std::optional<BackupData> read = opened(container);

    if (read) {
        const BackupData once = throughExport(*read);
        const QByteArray exported = vorlek::backupDocumentBytes(once);
        if (vorlek::backupDocumentBytes(throughExport(once)) != exported) {
            vorlek::fuzz::fail();
        }
    }

    constexpr qsizetype nonceOffset = 24;
    const qsizetype at = nonceOffset + static_cast<qsizetype>(qHash(document) % static_cast<size_t>(container.size() - nonceOffset));
    container[at] = static_cast<char>(container[at] ^ 0x01);
    try {
        opened(container);
        vorlek::fuzz::fail();
    } catch (const vorlek::WrongSecretException &) {
    }
    return 0;
}
