/*
 * Signs a user in to Google through the browser, then renews and revokes the tokens obtained.
 * Sign-in opens a local listener, sends the browser to Google with a redirect to that listener,
 * and trades the code that comes back for tokens. Sign-in and renewal share one token request,
 * whose result is either a JSON object, none for a refused grant, or an exception with text for
 * the user. The functions that read answers keep no state and do no network work. Every public
 * operation first checks that the configuration is usable.
 */
#include "data/sync/google_auth.h"

#include "core/crypto/byte_text.h"
#include "core/crypto/random_bytes.h"
#include "data/sync/http_exchange.h"
#include "data/sync/loopback_listener.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <algorithm>
#include <cmath>

namespace vorlek {

namespace {

// Used when an answer has no usable "expires_in".
constexpr qint64 defaultExpirySeconds = 3600;
// Taken off the expiry in isValid: a token granted for 3600 seconds counts as valid for the first
// 3480.
constexpr qint64 validityMarginSeconds = 120;
constexpr qint64 microsPerSecond = 1'000'000;
// A lifetime past a century, either way, is read as one: whatever an answer says, the expiry
// stays a time the clock can hold.
constexpr double longestLifetimeSeconds = 100.0 * 366 * 24 * 3600;

QNetworkRequest formRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

QString pageText(bool success)
{
    const QString heading = success ? QStringLiteral("Pronto!") : QStringLiteral("Não deu certo");
    const QString paragraph = success
        ? QStringLiteral("Você entrou no Google. Pode fechar esta aba e voltar ao Vorlek.")
        : QStringLiteral("A entrada no Google foi cancelada. Volte ao Vorlek e tente de novo.");
    // Both texts go in through one arg call, so neither is searched for place markers. A "%"
    // followed by a digit in the page or its style would be taken for a marker.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Vorlek</title>"
               "<style>body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
               "background:#F6F4F3;color:#221A17;font-family:system-ui,-apple-system,\"Segoe UI\",sans-serif}"
               ".box{background:#FFFFFF;max-width:420px;border-radius:20px;padding:32px 40px;text-align:center}"
               "h1{color:#0E4D64;font-size:22px;margin:0 0 12px}</style></head>"
               "<body><div class=\"box\"><h1>%1</h1><p>%2</p></div></body></html>\n")
        .arg(heading, paragraph);
}

// Decides both the page the browser shows and, through raiseForOutcome, whether sign-in goes on,
// so the two cannot disagree. A code that comes with an error does not count.
bool isSuccessfulAnswer(const FormFields &answer)
{
    return formValue(answer, QStringLiteral("code")).has_value() && !formValue(answer, QStringLiteral("error"));
}

// The redirect address must be the same text that signIn later sends with the code, since Google
// compares the two. Offline access asks for a refresh token, and the consent prompt makes Google
// issue one even to an account that has already granted access.
QUrl authorizationUrl(const GoogleConfig &config, const QString &redirectUri, const QString &challenge,
    const QString &state)
{
    const FormFields query{
        {QStringLiteral("client_id"), config.clientId},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), QString::fromLatin1(driveAppDataScope) + QLatin1Char(' ')
                + QString::fromLatin1(userInfoEmailScope)},
        {QStringLiteral("code_challenge"), challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},
        {QStringLiteral("access_type"), QStringLiteral("offline")},
        {QStringLiteral("prompt"), QStringLiteral("consent")},
    };
    // The query is already percent-encoded, so the address is put together in encoded form and
    // parsed as such; nothing gets escaped twice.
    return QUrl::fromEncoded(config.authorizationEndpoint().toEncoded() + '?' + formEncode(query), QUrl::StrictMode);
}

// Returns only when the answer holds a code and no error; signIn relies on that when it reads the
// code.
void raiseForOutcome(const LoopbackOutcome &outcome)
{
    switch (outcome.kind) {
    case LoopbackOutcome::Kind::timedOut:
        throw GoogleAuthException(google_auth_messages::timedOut());
    case LoopbackOutcome::Kind::stopped:
        throw GoogleAuthException(google_auth_messages::failed());
    case LoopbackOutcome::Kind::answered:
        break;
    }
    // Tested before the general check, which would also reject this answer but with the plain
    // failure text instead of the one for a cancelled sign-in.
    if (formValue(outcome.fields, QStringLiteral("error")) == QStringLiteral("access_denied")) {
        throw GoogleAuthException(google_auth_messages::cancelled());
    }
    if (!isSuccessfulAnswer(outcome.fields)) {
        throw GoogleAuthException(google_auth_messages::failed());
    }
}

}  // namespace

bool GoogleTokens::isValid(const Clock &clock) const
{
    return clock.nowUtc() < expiresAt.addMicroseconds(-validityMarginSeconds * microsPerSecond);
}

QString base64UrlNoPadding(QByteArrayView bytes)
{
    return QString::fromLatin1(
        bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The Latin-1 conversion loses nothing as long as the verifier is ASCII, which base64url text is.
QString pkceChallenge(const QString &verifier)
{
    return base64UrlNoPadding(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

QByteArray signInPage(bool success)
{
    return pageText(success).toUtf8();
}

// The services must bring a clock and a browser launcher, as both are used without a check; the
// countdowns and the wait limit have defaults.
NativeGoogleAuth::NativeGoogleAuth(GoogleAuthServices services) : _services(std::move(services)) {}

std::optional<QString> NativeGoogleAuth::unavailableReason() const
{
    return _services.config.problem();
}

QCoro::Task<GoogleTokens> NativeGoogleAuth::signIn()
{
    if (const auto reason = unavailableReason()) {
        throw GoogleAuthException(*reason);
    }
    // 32 random bytes become 43 base64url characters, the shortest verifier PKCE allows. The
    // verifier stays here until the code is exchanged; only its hash goes through the browser.
    QString verifier = base64UrlNoPadding(crypto::randomBytes(32));
    const QString challenge = pkceChallenge(verifier);
    const QString state = crypto::bytesToHex(crypto::randomBytes(16));

    LoopbackListener listener(state, _services.countdowns(), _services.waitLimit,
        [](const FormFields &answer) { return signInPage(isSuccessfulAnswer(answer)); });
    // Listening has to start before the address is built, because the redirect contains the port
    // the listener got.
    if (!listener.listen()) {
        throw StateError(QStringLiteral("Não foi possível abrir a porta local para a entrada no Google."));
    }
    const QString redirectUri = QStringLiteral("http://127.0.0.1:") + QString::number(listener.port());
    // The listener's destructor closes it on every way out, errors of the browser included.
    co_await _services.openBrowser(authorizationUrl(_services.config, redirectUri, challenge, state));
    const LoopbackOutcome outcome = co_await listener.waitForAnswer();
    listener.close();
    raiseForOutcome(outcome);

    QString code = formValue(outcome.fields, QStringLiteral("code")).value_or(QString());
    std::optional<QJsonObject> answer = co_await post({
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), _services.config.clientId},
        {QStringLiteral("client_secret"), _services.config.clientSecret},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code_verifier"), verifier},
    });
    wipeText(code);
    wipeText(verifier);
    if (!answer) {
        throw GoogleAuthException(google_auth_messages::refused());
    }
    // The lifetime counts from the moment the answer is read. The refresh token may be none, and
    // the e-mail is filled in by the next step.
    GoogleTokens tokens = tokensFromAnswer(*answer, _services.clock->nowLocal(), refreshTokenOf(*answer), {});
    // A failed lookup gives an empty text, so it cannot undo a sign-in that already has its
    // tokens.
    tokens.email = co_await fetchGoogleEmail(_services.network, _services.config.userInfoEndpoint(), tokens.accessToken);
    co_return tokens;
}

// None means Google refused the refresh token, so a new sign-in is needed. Being offline or
// getting a server error raises instead, which says nothing against the token. The result has an
// empty e-mail, since no lookup is made here.
QCoro::Task<std::optional<GoogleTokens>> NativeGoogleAuth::renew(QString refreshToken)
{
    if (const auto reason = unavailableReason()) {
        throw GoogleAuthException(*reason);
    }
    const std::optional<QJsonObject> answer = co_await post({
        {QStringLiteral("client_id"), _services.config.clientId},
        {QStringLiteral("client_secret"), _services.config.clientSecret},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
    });
    if (!answer) {
        co_return std::nullopt;
    }
    // A new refresh token in the answer is not taken: the stored one stays the one in use.
    co_return tokensFromAnswer(*answer, _services.clock->nowLocal(), refreshToken, QString());
}

QCoro::Task<void> NativeGoogleAuth::revoke(QString token)
{
    if (unavailableReason()) {
        co_return;
    }
    QByteArray body = formEncode({{QStringLiteral("token"), token}});
    try {
        co_await exchange(_services.network, formRequest(_services.config.revocationEndpoint()), "POST", body);
    } catch (...) {
        // Revocation is a courtesy to the account; nothing depends on it.
    }
    // Placed after the handler so that it also runs when the request raised.
    wipeBytes(body);
}

QCoro::Task<std::optional<QJsonObject>> NativeGoogleAuth::post(FormFields fields)
{
    QByteArray body = formEncode(fields);
    // The body already holds the encoded values, so the fields can go before the request is sent.
    // A text still shared with its owner, such as the client secret in the configuration, is only
    // released by wipeText and stays intact there.
    for (auto &field : fields) {
        wipeText(field.second);
    }
    const std::optional<HttpAnswer> answer =
        co_await exchange(_services.network, formRequest(_services.config.tokenEndpoint()), "POST", body);
    wipeBytes(body);
    if (!answer) {
        throw GoogleAuthException(google_auth_messages::offline());
    }
    co_return tokenAnswerObject(*answer);
}

std::optional<QJsonObject> tokenAnswerObject(const HttpAnswer &answer)
{
    if (answer.status == 400 || answer.status == 401) {
        return std::nullopt;
    }
    if (answer.status != 200) {
        throw GoogleAuthException(google_auth_messages::serverError(answer.status));
    }
    // A good status with a body that is no token answer (a captive portal's page, say) fails the
    // sign-in like any other unusable answer, in words the person can read.
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    if (!document.isObject()) {
        throw GoogleAuthException(google_auth_messages::failed());
    }
    return document.object();
}

// Only the access token is required. A missing, non-numeric or infinite lifetime falls back to
// 3600 seconds, and so does a number sent as text.
GoogleTokens tokensFromAnswer(const QJsonObject &answer, const DateTime &now, std::optional<QString> refreshToken,
    QString email)
{
    const QJsonValue access = answer.value(QLatin1String("access_token"));
    if (!access.isString() || access.toString().isEmpty()) {
        throw GoogleAuthException(google_auth_messages::failed());
    }
    const QJsonValue expires = answer.value(QLatin1String("expires_in"));
    qint64 seconds = defaultExpirySeconds;
    if (expires.isDouble() && std::isfinite(expires.toDouble())) {
        // Clamping comes before the cast because converting a double outside the range of qint64
        // is undefined. The limit is 3,162,240,000 seconds, which still fits once multiplied into
        // microseconds. A fraction is cut, so 3599.9 gives 3599, and a negative lifetime gives a
        // token that has already expired.
        seconds = static_cast<qint64>(std::trunc(std::clamp(expires.toDouble(), -longestLifetimeSeconds, longestLifetimeSeconds)));
    }
    const DateTime expiresAt = now.addMicroseconds(seconds * microsPerSecond);
    return GoogleTokens{access.toString(), expiresAt, std::move(refreshToken), std::move(email)};
}

std::optional<QString> refreshTokenOf(const QJsonObject &answer)
{
    const QJsonValue refresh = answer.value(QLatin1String("refresh_token"));
    return refresh.isString() ? std::optional(refresh.toString()) : std::nullopt;
}

QString emailFromAnswer(const HttpAnswer &answer)
{
    if (answer.status != 200) {
        return QString();
    }
    // A body that is not JSON, or not an object, yields an empty object here and so ends as an
    // empty text.
    const QJsonValue email = QJsonDocument::fromJson(answer.body).object().value(QLatin1String("email"));
    return email.isString() ? email.toString() : QString();
}

std::shared_ptr<GoogleAuth> createGoogleAuth(GoogleAuthServices services)
{
    return std::make_shared<NativeGoogleAuth>(std::move(services));
}

// The parameters are taken by value because the coroutine keeps using them after it suspends, when
// a caller's temporaries may be gone.
QCoro::Task<QString> fetchGoogleEmail(std::shared_ptr<QNetworkAccessManager> network, QUrl userInfoEndpoint,
    QString accessToken)
{
    try {
        QNetworkRequest request(userInfoEndpoint);
        request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
        const std::optional<HttpAnswer> answer = co_await exchange(network, request, "GET");
        co_return answer ? emailFromAnswer(*answer) : QString();
    } catch (...) {
        co_return QString();
    }
}

}  // namespace vorlek
