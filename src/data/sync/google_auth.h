#pragma once

#include "core/clock.h"
#include "core/countdown.h"
#include "core/errors.h"
#include "data/sync/form_encoding.h"
#include "data/sync/google_config.h"
#include "data/sync/http_exchange.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vorlek {

// The Google access of a run. Held in memory only; the refresh token and the e-mail address
// are stored in the sync link, inside the encrypted profile database.
struct GoogleTokens {
    QString accessToken;
    // Local time at which the access token stops working.
    DateTime expiresAt;
    std::optional<QString> refreshToken;
    // Empty when unknown.
    QString email;

    // True until two minutes before the expiry, so that a token never runs out mid-request.
    bool isValid(const Clock &clock) const;
};

// A failed sign-in or renewal; the message is shown to the user as it stands.
class GoogleAuthException : public VorlekError {
public:
    using VorlekError::VorlekError;
};

namespace google_auth_messages {
inline QString cancelled() { return QStringLiteral("A entrada no Google foi cancelada."); }
inline QString failed() { return QStringLiteral("Não foi possível entrar no Google."); }
inline QString timedOut() { return QStringLiteral("O tempo para entrar no Google acabou. Tente de novo."); }
inline QString refused() { return QStringLiteral("O Google não aceitou a entrada. Tente de novo."); }
inline QString offline() { return QStringLiteral("Sem conexão com o Google. Tente de novo quando estiver on-line."); }
inline QString serverError(int status)
{
    return QStringLiteral("O Google respondeu com erro %1.").arg(status);
}
}  // namespace google_auth_messages

// The interactive sign-in and the renewal of an access token.
class GoogleAuth {
public:
    virtual ~GoogleAuth() = default;

    // None when sign-in can work in this build; otherwise the text that says why not.
    virtual std::optional<QString> unavailableReason() const = 0;
    virtual QCoro::Task<GoogleTokens> signIn() = 0;
    // None when Google refused the refresh token.
    virtual QCoro::Task<std::optional<GoogleTokens>> renew(QString refreshToken) = 0;
    // Asks Google to revoke a token; never fails, and nobody needs to wait for it.
    virtual QCoro::Task<void> revoke(QString token) = 0;
};

// Opens an address in the user's browser; raises when the browser cannot be started.
using BrowserLauncher = std::function<QCoro::Task<void>(QUrl)>;

struct GoogleAuthServices {
    GoogleConfig config;
    std::shared_ptr<QNetworkAccessManager> network;
    std::shared_ptr<const Clock> clock;
    BrowserLauncher openBrowser;
    CountdownFactory countdowns = timerCountdowns();
    // How long the listener waits without any request.
    std::chrono::milliseconds waitLimit = std::chrono::seconds(300);
};

// OAuth 2.0 for installed applications: authorization code with PKCE (S256), answered on a
// loopback redirect to 127.0.0.1.
class NativeGoogleAuth final : public GoogleAuth {
public:
    explicit NativeGoogleAuth(GoogleAuthServices services);

    std::optional<QString> unavailableReason() const override;
    QCoro::Task<GoogleTokens> signIn() override;
    QCoro::Task<std::optional<GoogleTokens>> renew(QString refreshToken) override;
    QCoro::Task<void> revoke(QString token) override;

private:
    QCoro::Task<std::optional<QJsonObject>> post(FormFields fields);

    GoogleAuthServices _services;
};

std::shared_ptr<GoogleAuth> createGoogleAuth(GoogleAuthServices services);

// The account's e-mail address; an empty text on any failure.
QCoro::Task<QString> fetchGoogleEmail(std::shared_ptr<QNetworkAccessManager> network, QUrl userInfoEndpoint,
    QString accessToken);

// Readers of Google's answers, pure so that any bytes can be tried on them.
// The JSON object of a token endpoint's answer; none for 400 and 401, where Google refused the
// grant. GoogleAuthException for any other status, or a body that is no JSON object.
std::optional<QJsonObject> tokenAnswerObject(const HttpAnswer &answer);
// The tokens of a token answer received at `now`: GoogleAuthException without an access token.
GoogleTokens tokensFromAnswer(const QJsonObject &answer, const DateTime &now, std::optional<QString> refreshToken,
    QString email);
// The "refresh_token" text of a token answer, or none.
std::optional<QString> refreshTokenOf(const QJsonObject &answer);
// The "email" text of a user-info answer; an empty text for anything else.
QString emailFromAnswer(const HttpAnswer &answer);

// Bytes in base64url without "=".
QString base64UrlNoPadding(QByteArrayView bytes);
// The code challenge of a verifier: SHA-256 of its ASCII bytes, in base64url without "=".
QString pkceChallenge(const QString &verifier);
// The page the browser shows after the redirect.
QByteArray signInPage(bool success);

}  // namespace vorlek
