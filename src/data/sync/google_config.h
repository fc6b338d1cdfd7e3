#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vorlek {

// The deployment values of the Google sign-in and the Drive store. The build fixes them
// (CMake cache variables); the developer tool may override them. Each base address is a scheme,
// a host and an optional port; the paths are fixed by the code that uses them.
struct GoogleConfig {
    QString clientId;
    QString clientSecret;
    QUrl authBase;
    QUrl tokenBase;
    QUrl revokeBase;
    QUrl userInfoBase;
    QUrl driveBase;

    // The values this build was made with.
    static GoogleConfig fromBuild();

    // None when sync can run with these values; otherwise the pt-BR text that says why not
    // (no client id, or a base address that is refused). Names no secret.
    std::optional<QString> problem() const;

    QUrl authorizationEndpoint() const;
    QUrl tokenEndpoint() const;
    QUrl revocationEndpoint() const;
    QUrl userInfoEndpoint() const;
};

// The scopes asked for: the Drive application-data folder and the account's e-mail address.
inline constexpr char driveAppDataScope[] = "https://www.googleapis.com/auth/drive.appdata";
inline constexpr char userInfoEmailScope[] = "https://www.googleapis.com/auth/userinfo.email";

// A base address as written in the build or the tool's file: scheme, host, optional port and
// nothing else (a closing "/" is allowed). Anything else gives an invalid QUrl.
QUrl parseBaseAddress(const QString &text);

// https with a host; or http to 127.0.0.1 or localhost with an explicit port (local stand-ins
// in tests). Tokens and profile copies never travel in the clear to another host.
bool isAllowedBaseAddress(const QUrl &base);

// The base followed by an absolute path, e.g. withPath(tokenBase, "/token").
QUrl withPath(const QUrl &base, const QByteArray &encodedPath);

}  // namespace vorlek
