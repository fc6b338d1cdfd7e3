#pragma once

#include "data/sync/google_config.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace vorlek::test {

// A small stand-in for Google's sign-in, token, user-info, revocation and Drive services,
// listening on 127.0.0.1 with a port the system picks. Only what the app asks of them.
class GoogleStandIn final : public QObject {
    Q_OBJECT

public:
    struct File {
        QString id;
        QString owner;
        QString name;
        QMap<QString, QString> appProperties;
        QByteArray content;
        QString modifiedTime;
    };

    GoogleStandIn();

    GoogleConfig config() const;
    QByteArray baseText() const;

    // Signs in as `email` at the next authorization (or refuses with access_denied).
    QString signInEmail = QStringLiteral("ana@example.com");
    bool denyConsent = false;
    // Answers of the Drive API: 403 "insufficient" for every request.
    bool insufficientScope = false;
    // A status that the token endpoint returns instead of its normal answer.
    int tokenStatus = 0;
    // A body that the token endpoint, or every Drive request, returns with status 200 instead
    // of its normal answer (HTML, broken JSON, a list).
    struct Body {
        QByteArray text;
        QByteArray contentType = "application/json";
    };
    std::optional<Body> tokenBody;
    std::optional<Body> driveBody;
    bool userInfoFails = false;
    // The time in the Date header; now when unset.
    std::optional<QDateTime> serverTime;

    // An access token that works for `email`, as if signed in.
    QString grantAccess(const QString &email);
    QString grantRefresh(const QString &email);
    void expireAccessTokens() { _accessTokens.clear(); }

    // Seen requests: "METHOD path-and-query" as sent.
    QStringList requests;
    QStringList revoked;
    QMap<QString, File> files;
    // The redirect_uri of the last authorization and of the last code exchange.
    QString authorizeRedirect;
    QString exchangeRedirect;
    QByteArray lastMultipart;
    void touch(const QString &fileId);

private:
    struct Request {
        QByteArray method;
        QByteArray target;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    struct Response {
        Response(int status, QByteArray body, QByteArray contentType = "application/json", QByteArray location = {})
            : status(status), body(std::move(body)), contentType(std::move(contentType)), location(std::move(location))
        {
        }
        int status;
        QByteArray body;
        QByteArray contentType;
        QByteArray location;
    };
    struct PendingCode {
        QString email;
        QString challenge;
        QString redirectUri;
    };

    void onConnection();
    void onReadable(QTcpSocket *socket);
    Response handle(const Request &request);
    Response authorize(const Request &request);
    Response token(const Request &request);
    Response drive(const Request &request, const QString &owner);
    Response fileObject(const File &file) const;
    std::optional<QString> ownerOf(const Request &request) const;
    QString nextModifiedTime();

    QTcpServer _server;
    QHash<QString, PendingCode> _codes;
    QHash<QString, QString> _accessTokens;
    QHash<QString, QString> _refreshTokens;
    int _counter = 0;
};

}  // namespace vorlek::test
