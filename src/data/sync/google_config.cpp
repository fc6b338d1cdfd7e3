/*
 * Turns the values set at build time into the Google configuration, judges whether it can be used,
 * and builds the endpoint addresses from it. Loading never fails: an unusable address becomes an
 * empty URL, which problem() reports later. Callers should therefore ask problem() before using an
 * endpoint.
 */
#include "data/sync/google_config.h"

#include "build_config.h"

#include <QDebug>

#include <array>
#include <utility>

namespace vorlek {

namespace {

QString notSetUp()
{
    return QStringLiteral("A sincronização com o Google não foi configurada nesta versão do Vorlek.");
}

bool isLoopbackHost(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
}

}  // namespace

// Accepts only a scheme, a host and an optional port. A lone trailing "/" is dropped, because
// withPath appends paths that bring their own slash and would otherwise produce two.
QUrl parseBaseAddress(const QString &text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || (!path.isEmpty() && path != QLatin1String("/"))) {
        return QUrl();
    }
    url.setPath(QString());
    return url;
}

// Any host may use https. Plain http is limited to the two loopback names and needs an explicit
// port, as port() gives -1 when none is written.
bool isAllowedBaseAddress(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty() || !base.path().isEmpty() || base.hasQuery() || base.hasFragment()
        || !base.userInfo().isEmpty()) {
        return false;
    }
    if (base.scheme() == QLatin1String("https")) {
        return true;
    }
    return base.scheme() == QLatin1String("http") && isLoopbackHost(base.host()) && base.port() > 0;
}

// The path must start with "/" and be percent-encoded already; it is joined as it stands.
QUrl withPath(const QUrl &base, const QByteArray &encodedPath)
{
    return QUrl::fromEncoded(base.toEncoded() + encodedPath, QUrl::StrictMode);
}

GoogleConfig GoogleConfig::fromBuild()
{
    GoogleConfig config;
    config.clientId = QString::fromUtf8(build::googleClientId);
    config.clientSecret = QString::fromUtf8(build::googleClientSecret);
    config.authBase = parseBaseAddress(QString::fromUtf8(build::googleAuthBase));
    config.tokenBase = parseBaseAddress(QString::fromUtf8(build::googleTokenBase));
    config.revokeBase = parseBaseAddress(QString::fromUtf8(build::googleRevokeBase));
    config.userInfoBase = parseBaseAddress(QString::fromUtf8(build::googleUserInfoBase));
    config.driveBase = parseBaseAddress(QString::fromUtf8(build::googleDriveBase));
    return config;
}

// The user sees the same text for every cause; the log names the refused setting but not its
// value. One bad address turns the whole sync off.
std::optional<QString> GoogleConfig::problem() const
{
    if (clientId.trimmed().isEmpty()) {
        return notSetUp();
    }
    const std::array<std::pair<const char *, const QUrl *>, 5> bases{{{"auth_base", &authBase},
        {"token_base", &tokenBase}, {"revoke_base", &revokeBase}, {"userinfo_base", &userInfoBase},
        {"drive_base", &driveBase}}};
    for (const auto &[name, url] : bases) {
        if (!isAllowedBaseAddress(*url)) {
            qWarning().noquote() << "Sincronização desligada: endereço recusado em" << name;
            return notSetUp();
        }
    }
    return std::nullopt;
}

QUrl GoogleConfig::authorizationEndpoint() const
{
    return withPath(authBase, "/o/oauth2/v2/auth");
}

QUrl GoogleConfig::tokenEndpoint() const
{
    return withPath(tokenBase, "/token");
}

QUrl GoogleConfig::revocationEndpoint() const
{
    return withPath(revokeBase, "/revoke");
}

QUrl GoogleConfig::userInfoEndpoint() const
{
    return withPath(userInfoBase, "/oauth2/v3/userinfo");
}

}  // namespace vorlek
