#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace vorlek::app {

// A newer release named by the maker's manifest.
struct UpdateInfo {
    QString version;
    // Always https: the manifest comes from the network, and whatever it names is opened in
    // the browser by one click, so a manifest naming anything else offers no update at all.
    QUrl downloadUrl;
};

inline constexpr std::chrono::milliseconds updateCheckLimit = std::chrono::seconds(10);

// Whether `version` ("1.3", "1.2.10+7") is above the running one, over the first three numbers.
bool isNewerVersion(const QString &version, const QString &runningVersion);
bool isNewerVersion(const QString &version);

// The update announced by a manifest whose address lies in `siteRoot`, or none.
std::optional<UpdateInfo> parseVersionInfo(const QByteArray &manifest, const QUrl &siteRoot);

// Reads the manifest once per run; every failure, the time limit included, means no update.
// Callers that ask while the request runs wait for that same request.
// The largest manifest read; a larger answer is no update.
inline constexpr qint64 maximumManifestBytes = 64 * 1024;

class UpdateCheck final : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QUrl manifestUrl = defaultManifestUrl(), std::chrono::milliseconds limit = updateCheckLimit);

    QCoro::Task<std::optional<UpdateInfo>> check();

    static QUrl defaultManifestUrl();

signals:
    void settled();

private:
    enum class Progress { notStarted, running, settled };

    QCoro::Task<std::optional<UpdateInfo>> fetch();

    QUrl _manifestUrl;
    std::chrono::milliseconds _limit;
    QNetworkAccessManager _network;
    Progress _progress = Progress::notStarted;
    std::optional<UpdateInfo> _result;
};

}  // namespace vorlek::app
