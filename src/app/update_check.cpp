#include "app/update_check.h"

#include "build_config.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>
#include <QCoroSignal>

#include <array>
#include <memory>

namespace vorlek::app {

namespace {

constexpr int okStatus = 200;
constexpr char defaultDownload[] = "comprar.html";

using VersionNumbers = std::array<qint64, 3>;

// The text before any "+" build suffix, split at "."; a piece that is not a number counts as 0.
VersionNumbers versionNumbers(const QString &version)
{
    const QStringList pieces = version.section(QLatin1Char('+'), 0, 0).split(QLatin1Char('.'));
    VersionNumbers numbers{0, 0, 0};
    for (qsizetype i = 0; i < qsizetype(numbers.size()) && i < pieces.size(); ++i) {
        bool ok = false;
        const qint64 number = pieces.at(i).toLongLong(&ok, 10);
        numbers[size_t(i)] = ok ? number : 0;
    }
    return numbers;
}

bool isSafeDownload(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}  // namespace

bool isNewerVersion(const QString &version, const QString &runningVersion)
{
    return versionNumbers(version) > versionNumbers(runningVersion);
}

bool isNewerVersion(const QString &version)
{
    return isNewerVersion(version, QString::fromUtf8(build::versionText));
}

std::optional<UpdateInfo> parseVersionInfo(const QByteArray &manifest, const QUrl &siteRoot)
{
    const QJsonDocument document = QJsonDocument::fromJson(manifest);
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    if (!version.isString() || !isNewerVersion(version.toString())) {
        return std::nullopt;
    }
    const QJsonValue download = object.value(QLatin1String("download"));
    QString downloadText = QString::fromLatin1(defaultDownload);
    if (download.isString()) {
        downloadText = download.toString();
    } else if (!download.isUndefined() && !download.isNull()) {
        return std::nullopt;
    }
    const QUrl resolved = siteRoot.resolved(QUrl(downloadText));
    if (!isSafeDownload(resolved)) {
        return std::nullopt;
    }
    return UpdateInfo{version.toString(), resolved};
}

UpdateCheck::UpdateCheck(QUrl manifestUrl, std::chrono::milliseconds limit)
    : _manifestUrl(std::move(manifestUrl)), _limit(limit)
{
}

QUrl UpdateCheck::defaultManifestUrl()
{
    return QUrl(QString::fromUtf8(build::updateManifestUrl));
}

QCoro::Task<std::optional<UpdateInfo>> UpdateCheck::check()
{
    switch (_progress) {
    case Progress::notStarted:
        _progress = Progress::running;
        try {
            _result = co_await fetch();
        } catch (...) {
            _result.reset();
        }
        _progress = Progress::settled;
        emit settled();
        break;
    case Progress::running:
        co_await qCoro(this, &UpdateCheck::settled);
        break;
    case Progress::settled:
        break;
    }
    // A copy: the result stays for later calls.
    std::optional<UpdateInfo> result = _result;
    co_return result;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateCheck::fetch()
{
    const std::unique_ptr<QNetworkReply> reply(_network.get(QNetworkRequest(_manifestUrl)));
    // A manifest is a few lines: an answer that grows past the cap is cut off, not held.
    QNetworkReply *const watched = reply.get();
    // The abort is queued: it finishes the reply, which resumes this coroutine and deletes the
    // reply, and that must not happen inside the reply's own signal.
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched, [watched](qint64 received, qint64 total) {
        if (received > maximumManifestBytes || total > maximumManifestBytes) {
            QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    // The limit runs over the whole answer, so a server that trickles bytes is cut off too.
    const bool finished = co_await qCoro(reply.get()).waitForFinished(_limit);
    if (!finished) {
        reply->abort();
        co_return std::nullopt;
    }
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != okStatus || reply->error() != QNetworkReply::NoError) {
        co_return std::nullopt;
    }
    // The manifest sits at the site root, which also anchors a relative download address.
    if (reply->bytesAvailable() > maximumManifestBytes) {
        co_return std::nullopt;
    }
    co_return parseVersionInfo(reply->readAll(), _manifestUrl.resolved(QUrl(QStringLiteral("."))));
}

}  // namespace vorlek::app
