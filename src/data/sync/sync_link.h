#pragma once

#include "core/crypto/secret_key.h"
#include "core/date_time.h"
#include "data/database/app_database.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace vorlek {

// Which cloud copy a profile belongs to on this computer, the key that opens it and where the
// last sync left off. Stored as device-only "sync_" rows of the profile's settings, inside the
// encrypted database; the sync password itself is never stored.
struct SyncLink {
    static constexpr quint32 defaultIterations = 600000;

    QString fileId;
    QString syncId;
    QString keyHex;
    QString saltHex;
    quint32 iterations = defaultIterations;
    QString remoteModified;
    QString lastHash;
    QString email;
    std::optional<QString> refreshToken;
    std::optional<DateTime> lastAt;
    std::optional<QString> error;

    // The key of the cloud copy's encryption; raises FormatError for a damaged key text.
    crypto::SecretKey key() const;
    QByteArray salt() const;

    // Each given value replaces its field; the first five fields never change. clearError wins
    // over error.
    struct Changes {
        std::optional<QString> remoteModified;
        std::optional<QString> lastHash;
        std::optional<QString> email;
        std::optional<QString> refreshToken;
        std::optional<DateTime> lastAt;
        std::optional<QString> error;
        bool clearError = false;
    };
    SyncLink copyWith(const Changes &changes) const;

    friend bool operator==(const SyncLink &, const SyncLink &) = default;
};

// Two hexadecimal digits per byte; FormatError for an odd length or a sign that is no digit.
QByteArray hexToBytes(const QString &text);

// Reads, watches, saves and deletes the link rows of one open database.
class SyncLinkRepository {
public:
    using SettingsMap = QHash<QString, QString>;

    explicit SyncLinkRepository(AppDatabase &database) : _database(database) {}

    QCoro::Task<std::optional<SyncLink>> read();
    // Emits the link at once and after every change of the settings table.
    Watch<AppSetting> watch(std::function<void(const std::optional<SyncLink> &)> onLink,
        std::function<void(std::exception_ptr)> onError = {});
    // Writes, in one transaction, only the rows whose text changes.
    QCoro::Task<void> save(SyncLink link);
    // Deletes every link row; the profile's other settings stay.
    QCoro::Task<void> clear();

    static std::optional<SyncLink> fromMap(const SettingsMap &map);

private:
    QCoro::Task<SettingsMap> readRows();

    AppDatabase &_database;
};

}  // namespace vorlek
