/*
 * Converts backup data to plaintext bytes and back, leaving the writing to writeBackupDocument and
 * the reading of the fields to BackupData::fromJson.
 */
#include "data/backup/backup_document.h"

#include "core/errors.h"
#include "data/backup/backup_messages.h"
#include "data/backup/backup_writer.h"

namespace vorlek {

QByteArray backupDocumentBytes(const BackupData &data)
{
    return writeBackupDocument(data);
}

BackupData readBackupDocument(QByteArrayView plaintext)
{
    // The parser also refuses text that is not valid UTF-8.
    const auto json = nlohmann::ordered_json::parse(plaintext.begin(), plaintext.end(), nullptr, false);
    // The parse call has exceptions off, so a syntax error arrives here as a discarded value.
    if (json.is_discarded() || !json.is_object()) {
        throw BackupException(backup_messages::damagedContent());
    }
    try {
        return BackupData::fromJson(json);
    } catch (const BackupException &) {
        // Passed on unchanged to keep its specific message.
        throw;
    } catch (const std::exception &) {
        throw BackupException(backup_messages::damagedContent());
    }
}

}  // namespace vorlek
