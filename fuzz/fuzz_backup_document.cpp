// The backup document reader over any bytes: the plaintext of a container that opened with the
// right key but came from anywhere. It must refuse bad input with a BackupException only, and
// whatever it accepts must come back unchanged through its own export, or an accepted backup
// would yield a copy that no longer restores.
#include "core/errors.h"
#include "data/backup/backup_document.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::optional<vorlek::BackupData> read;
    try {
        read = vorlek::readBackupDocument(bytes);
    } catch (const vorlek::BackupException &) {
        return 0;
    }
    // Zoneless local stamps may move within a repeated daylight-saving hour on the first
    // round, so it is the export of the export that must be stable.
    const QByteArray exported = vorlek::backupDocumentBytes(*read);
    const vorlek::BackupData again = vorlek::readBackupDocument(exported);
    if (vorlek::backupDocumentBytes(again) != exported || again.rows().transactions.size() != read->rows().transactions.size()
        || again.rows().settings.size() != read->rows().settings.size()) {
        std::abort();
    }
    return 0;
}
