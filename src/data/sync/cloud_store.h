#pragma once

#include "core/date_time.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vorlek {

// One profile file in the cloud. The modification time is Drive's own text, compared only for
// equality.
struct CloudFile {
    QString id;
    QString syncId;
    QString profileName;
    QString modifiedTime;

    friend bool operator==(const CloudFile &, const CloudFile &) = default;
};

// The store of the encrypted profile copies. Failures are CloudException (CloudAuthException
// when the Google access must be granted again), with pt-BR messages.
class CloudStore {
public:
    virtual ~CloudStore() = default;

    // The profile files of the folder (first page only).
    virtual QCoro::Task<QList<CloudFile>> list() = 0;
    // None when the file is gone or is not one of ours.
    virtual QCoro::Task<std::optional<CloudFile>> get(QString fileId) = 0;
    virtual QCoro::Task<QByteArray> download(QString fileId) = 0;
    virtual QCoro::Task<CloudFile> create(QByteArray content, QString profileName, QString syncId) = 0;
    // Replaces the content and the profile name; the file's syncId stays.
    virtual QCoro::Task<CloudFile> update(QString fileId, QByteArray content, QString profileName) = 0;
    virtual QCoro::Task<void> remove(QString fileId) = 0;

    // The server's time from the Date header of the last answer that had a readable one.
    virtual std::optional<DateTime> serverDate() const = 0;
};

// Yields the access token to send, asked once per request.
using AccessTokenGetter = std::function<QCoro::Task<QString>()>;
// Makes a store over a token getter; the sync controller makes every store through it.
using CloudStoreFactory = std::function<std::shared_ptr<CloudStore>(AccessTokenGetter)>;

}  // namespace vorlek
