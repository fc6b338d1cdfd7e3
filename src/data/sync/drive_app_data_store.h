#pragma once

#include "data/sync/cloud_store.h"
#include "data/sync/http_exchange.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlek {

namespace drive_messages {
inline QString offline()
{
    return QStringLiteral("Sem conexão com o Google Drive. A sincronização tenta de novo depois.");
}
inline QString accessExpired() { return QStringLiteral("O acesso ao Google expirou. Entre de novo."); }
inline QString serverError(int status)
{
    return QStringLiteral("O Google Drive respondeu com erro %1. Tente de novo mais tarde.").arg(status);
}
inline QString fileGone() { return QStringLiteral("A cópia na nuvem não existe mais."); }
}  // namespace drive_messages

// The application-data folder of Drive API v3. Every request asks the getter for the token at
// that moment and carries it as a bearer token; no request is ever repeated.
class DriveAppDataStore final : public CloudStore {
public:
    static constexpr char boundary[] = "meexmd-kask-ywtqjvvo-0m4x";
    // Drive's limit for one property, key and value together, in UTF-8 bytes.
    static constexpr qsizetype propertyLimitBytes = 124;

    DriveAppDataStore(QUrl driveBase, std::shared_ptr<QNetworkAccessManager> network, AccessTokenGetter accessToken);

    QCoro::Task<QList<CloudFile>> list() override;
    QCoro::Task<std::optional<CloudFile>> get(QString fileId) override;
    QCoro::Task<QByteArray> download(QString fileId) override;
    QCoro::Task<CloudFile> create(QByteArray content, QString profileName, QString syncId) override;
    QCoro::Task<CloudFile> update(QString fileId, QByteArray content, QString profileName) override;
    QCoro::Task<void> remove(QString fileId) override;
    std::optional<DateTime> serverDate() const override { return _serverDate; }

    // The properties of a profile file; the profile name is cut so that it fits Drive's limit.
    static nlohmann::ordered_json properties(const QString &syncId, const QString &profileName);
    // The longest start of `value` that ends at a character boundary and fits, with `key`,
    // in the per-property limit.
    static QString fitProperty(const QString &key, const QString &value);
    static QByteArray multipartBody(const nlohmann::ordered_json &metadata, const QByteArray &content);
    // A Drive file object, or none when it is not one of ours; FormatError when it is no file
    // object at all.
    static std::optional<CloudFile> parseFile(const nlohmann::ordered_json &object);

    // Readers of the answers Drive gives with a good status, pure so that any bytes can be tried
    // on them: a body that is not what Drive sends raises the CloudException of its status.
    // The profile files of a listing.
    static QList<CloudFile> readListAnswer(const HttpAnswer &answer);
    // The file of a file request; none when it is not one of ours.
    static std::optional<CloudFile> readFileAnswer(const HttpAnswer &answer);
    // The file an upload created or updated; it must be one of ours.
    static CloudFile readUploadAnswer(const HttpAnswer &answer);
    // The answer again when its status is a success; CloudAuthException when the access must be
    // granted anew, CloudException for any other status.
    static HttpAnswer checkedAnswer(HttpAnswer answer);

private:
    // The answer of a 2xx status; every other outcome is raised as its CloudException.
    QCoro::Task<HttpAnswer> send(QByteArray verb, QByteArray pathAndQuery, QByteArray body = {},
        QByteArray contentType = {});
    QCoro::Task<CloudFile> sendMultipart(QByteArray verb, QByteArray path, nlohmann::ordered_json metadata,
        QByteArray content);
    void noteDate(const std::optional<QByteArray> &header);

    QUrl _base;
    std::shared_ptr<QNetworkAccessManager> _network;
    AccessTokenGetter _accessToken;
    std::optional<DateTime> _serverDate;
};

// A file id as one encoded path segment (Drive's own ids come out unchanged).
QByteArray encodedFileId(const QString &fileId);

// The UTC time of an HTTP Date header ("Tue, 04 Mar 2025 12:00:00 GMT"): the first
// "day month year hh:mm:ss" in the text. FormatError (message = the text) when there is none.
DateTime parseHttpDate(const QString &text);

}  // namespace vorlek
