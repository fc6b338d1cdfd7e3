/*
 * Keeps profile copies as files in Google Drive's application data folder. Each operation builds a
 * path, and for uploads a two-part body, and passes it to send, which fetches a token, makes the
 * exchange, notes the server's time and turns a bad status into an exception. The answer readers
 * then parse the JSON of good answers. A file counts as a profile by its "kind" property, not by
 * its name, and others are left out.
 */
#include "data/sync/drive_app_data_store.h"

#include "core/errors.h"
#include "data/sync/form_encoding.h"
#include "data/sync/google_config.h"
#include "data/sync/http_exchange.h"

#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <array>

namespace vorlek {

namespace {

// Written by properties and demanded by parseFile: with another value here, files already in the
// cloud would no longer be recognised.
constexpr char profileKind[] = "vorlek-profile";
constexpr char appDataFolder[] = "appDataFolder";
// Drive leaves appProperties out of an answer unless it is asked for, and without it parseFile
// would take every file for a foreign one.
constexpr char fileFields[] = "id,name,modifiedTime,size,appProperties";

QByteArray withQuery(QByteArray path, const FormFields &query)
{
    return query.isEmpty() ? path : path + '?' + formEncode(query);
}

// A missing or non-text member reads as empty, so a profile file without a name or syncId can
// still be listed.
QString textOf(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// A good status with a body that is not what Drive sends (a captive portal's HTML page, a list,
// broken JSON) is as unusable as a refusal, and is told as one: nothing failed on this computer.
[[noreturn]] void unusableAnswer(const HttpAnswer &answer)
{
    throw CloudException(drive_messages::serverError(answer.status), answer.status);
}

nlohmann::ordered_json objectOf(const HttpAnswer &answer)
{
    // With exceptions off, broken JSON gives a discarded value, which is not an object either, so
    // one check covers both.
    nlohmann::ordered_json parsed =
        nlohmann::ordered_json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
    if (!parsed.is_object()) {
        unusableAnswer(answer);
    }
    return parsed;
}

// None still means a foreign file; only a malformed one becomes an exception.
std::optional<CloudFile> fileOf(const HttpAnswer &answer, const nlohmann::ordered_json &object)
{
    try {
        return DriveAppDataStore::parseFile(object);
    } catch (const FormatError &) {
        unusableAnswer(answer);
    }
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

FormFields fileFieldsQuery()
{
    return {{QStringLiteral("fields"), QString::fromLatin1(fileFields)}};
}

FormFields uploadQuery()
{
    return {{QStringLiteral("uploadType"), QStringLiteral("multipart")},
        {QStringLiteral("fields"), QString::fromLatin1(fileFields)}};
}

}  // namespace

// The id becomes a single path segment: "a/b" turns into "a%2Fb" and cannot alter the path or
// begin a query.
QByteArray encodedFileId(const QString &fileId)
{
    return QUrl::toPercentEncoding(fileId);
}

// The pattern may match anywhere, so the weekday and the zone around it are ignored and the time
// is taken as UTC. "Wed, 05 Mar 2025 14:07:09 GMT" gives 14:07:09 on 5 March. Month names are
// compared with a fixed English list, so the computer's language plays no part.
DateTime parseHttpDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("(\\d{1,2}) (\\w{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2})"));
    static constexpr std::array<const char *, 12> months{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        throw FormatError(text);
    }
    int month = 0;
    for (size_t i = 0; i < months.size(); ++i) {
        if (match.captured(2) == QLatin1String(months[i])) {
            month = static_cast<int>(i) + 1;
        }
    }
    const QDate date(match.captured(3).toInt(), month, match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks only the shape: month 0 marks an unknown name, and "31 Feb" or hour 25
    // gets this far before being refused.
    if (month == 0 || !date.isValid() || !time.isValid()) {
        throw FormatError(text);
    }
    return DateTime::fromUtc(date, time);
}

DriveAppDataStore::DriveAppDataStore(QUrl driveBase, std::shared_ptr<QNetworkAccessManager> network,
    AccessTokenGetter accessToken)
    : _base(std::move(driveBase)), _network(std::move(network)), _accessToken(std::move(accessToken))
{
}

// The limit covers key and value together, in UTF-8 bytes. With 5 bytes of room, "ação" (6 bytes)
// becomes "açã": the boundaries fall at 1, 3, 5 and 6 bytes, and the last is too many. If not even
// the first grapheme fits, the result is empty.
QString DriveAppDataStore::fitProperty(const QString &key, const QString &value)
{
    const qsizetype room = propertyLimitBytes - key.toUtf8().size();
    if (value.toUtf8().size() <= room) {
        return value;
    }
    // Cut between graphemes, so that neither a surrogate pair nor a letter with its accent is split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, value);
    qsizetype fits = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (value.first(at).toUtf8().size() > room) {
            break;
        }
        fits = at;
    }
    return value.first(fits);
}

// Only the name is cut to fit; a shortened syncId would no longer match its profile.
nlohmann::ordered_json DriveAppDataStore::properties(const QString &syncId, const QString &profileName)
{
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    props["kind"] = profileKind;
    props["syncId"] = utf8(syncId);
    props["profileName"] = utf8(fitProperty(QStringLiteral("profileName"), profileName));
    return props;
}

// Drive expects the metadata part first and the content second. The empty line ends each part's
// headers, and the line break before a boundary belongs to the boundary, so the content gains no
// bytes. The boundary must be the one sendMultipart names in the header.
QByteArray DriveAppDataStore::multipartBody(const nlohmann::ordered_json &metadata, const QByteArray &content)
{
    const QByteArray b(boundary);
    QByteArray body = "--" + b + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
    body += QByteArray::fromStdString(metadata.dump());
    body += "\r\n--" + b + "\r\nContent-Type: application/octet-stream\r\n\r\n";
    body += content;
    body += "\r\n--" + b + "--";
    return body;
}

std::optional<CloudFile> DriveAppDataStore::parseFile(const nlohmann::ordered_json &object)
{
    if (!object.is_object()) {
        throw FormatError(QStringLiteral("Resposta inválida do Google Drive."));
    }
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    if (const auto found = object.find("appProperties"); found != object.end() && found->is_object()) {
        props = *found;
    }
    // Tested before the id, so a foreign file is passed over even when its other fields are
    // unusable.
    if (textOf(props, "kind") != QLatin1String(profileKind)) {
        return std::nullopt;
    }
    const auto id = object.find("id");
    if (id == object.end() || !id->is_string()) {
        throw FormatError(QStringLiteral("Resposta do Google Drive sem id."));
    }
    return CloudFile{QString::fromStdString(id->get<std::string>()), textOf(props, "syncId"),
        textOf(props, "profileName"), textOf(object, "modifiedTime")};
}

QCoro::Task<QList<CloudFile>> DriveAppDataStore::list()
{
    // Without "spaces" Drive would search the user's ordinary files, where these copies do not
    // appear.
    const HttpAnswer answer = co_await send("GET", withQuery("/drive/v3/files",
        {{QStringLiteral("spaces"), QString::fromLatin1(appDataFolder)},
            {QStringLiteral("fields"), QStringLiteral("files(id,name,modifiedTime,size,appProperties)")},
            {QStringLiteral("pageSize"), QStringLiteral("100")}}));
    co_return readListAnswer(answer);
}

QCoro::Task<std::optional<CloudFile>> DriveAppDataStore::get(QString fileId)
{
    HttpAnswer answer;
    try {
        answer = co_await send("GET", withQuery("/drive/v3/files/" + encodedFileId(fileId), fileFieldsQuery()));
    } catch (const CloudException &error) {
        // Only 404 means the file is gone; other failures go on to the caller, so an outage is not
        // mistaken for a deletion.
        if (error.status() == 404) {
            co_return std::nullopt;
        }
        throw;
    }
    co_return readFileAnswer(answer);
}

QCoro::Task<QByteArray> DriveAppDataStore::download(QString fileId)
{
    // alt=media asks for the file's bytes instead of its metadata, so no JSON reader is involved.
    const HttpAnswer answer = co_await send(
        "GET", withQuery("/drive/v3/files/" + encodedFileId(fileId), {{QStringLiteral("alt"), QStringLiteral("media")}}));
    co_return answer.body;
}

QCoro::Task<CloudFile> DriveAppDataStore::create(QByteArray content, QString profileName, QString syncId)
{
    nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
    metadata["appProperties"] = properties(syncId, profileName);
    metadata["name"] = utf8(QStringLiteral("vorlek-") + syncId + QStringLiteral(".fbak"));
    // The parent is given only at creation; update leaves the file where it is.
    metadata["parents"] = nlohmann::ordered_json::array({appDataFolder});
    co_return co_await sendMultipart("POST", "/upload/drive/v3/files", std::move(metadata), std::move(content));
}

QCoro::Task<CloudFile> DriveAppDataStore::update(QString fileId, QByteArray content, QString profileName)
{
    // The syncId sent back is the one the file already has, so it is read first, at the cost of a
    // second request. A file that is not a profile also gives none here, and is reported as gone
    // before anything is written to it.
    const std::optional<CloudFile> current = co_await get(fileId);
    if (!current) {
        throw CloudException(drive_messages::fileGone());
    }
    nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
    metadata["appProperties"] = properties(current->syncId, profileName);
    co_return co_await sendMultipart(
        "PATCH", "/upload/drive/v3/files/" + encodedFileId(fileId), std::move(metadata), std::move(content));
}

QCoro::Task<void> DriveAppDataStore::remove(QString fileId)
{
    // No answer is read, so a success with an empty body is enough. A file already gone raises a
    // CloudException with status 404.
    co_await send("DELETE", "/drive/v3/files/" + encodedFileId(fileId));
}

QCoro::Task<CloudFile> DriveAppDataStore::sendMultipart(QByteArray verb, QByteArray path,
    nlohmann::ordered_json metadata, QByteArray content)
{
    const HttpAnswer answer = co_await send(std::move(verb), withQuery(std::move(path), uploadQuery()),
        multipartBody(metadata, content), QByteArray("multipart/related; boundary=") + boundary);
    co_return readUploadAnswer(answer);
}

// Every request passes through here. A CloudException from the token getter or the exchange keeps
// its own message, while any other exception is told as being offline. The status is judged after
// the try block, once an answer has arrived.
QCoro::Task<HttpAnswer> DriveAppDataStore::send(QByteArray verb, QByteArray pathAndQuery, QByteArray body,
    QByteArray contentType)
{
    std::optional<HttpAnswer> answer;
    try {
        QString token = co_await _accessToken();
        QNetworkRequest request(withPath(_base, pathAndQuery));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // The header must be built first, since this clears the text it is built from.
        wipeText(token);
        if (!contentType.isEmpty()) {
            request.setRawHeader("Content-Type", contentType);
        }
        answer = co_await exchange(_network, request, verb, body);
    } catch (const CloudException &) {
        throw;
    } catch (...) {
        throw CloudException(drive_messages::offline());
    }
    if (!answer) {
        throw CloudException(drive_messages::offline());
    }
    // Noted before the status is judged, so a refusal also refreshes the server's time.
    noteDate(answer->dateHeader);
    co_return checkedAnswer(*std::move(answer));
}

HttpAnswer DriveAppDataStore::checkedAnswer(HttpAnswer answer)
{
    const int status = answer.status;
    // A 403 can have other causes, such as a rate limit; only a body mentioning "insufficient"
    // asks the user to grant access again.
    if (status == 401 || (status == 403 && answer.body.contains("insufficient"))) {
        throw CloudAuthException(drive_messages::accessExpired());
    }
    if (status < 200 || status > 299) {
        throw CloudException(drive_messages::serverError(status), status);
    }
    return answer;
}

QList<CloudFile> DriveAppDataStore::readListAnswer(const HttpAnswer &answer)
{
    const nlohmann::ordered_json listing = objectOf(answer);
    const auto found = listing.find("files");
    if (found == listing.end() || !found->is_array()) {
        unusableAnswer(answer);
    }
    QList<CloudFile> files;
    for (const auto &item : *found) {
        // Foreign files are skipped, but one profile file without an id makes the whole listing
        // fail.
        if (std::optional<CloudFile> file = fileOf(answer, item)) {
            files.append(*std::move(file));
        }
    }
    return files;
}

std::optional<CloudFile> DriveAppDataStore::readFileAnswer(const HttpAnswer &answer)
{
    return fileOf(answer, objectOf(answer));
}

CloudFile DriveAppDataStore::readUploadAnswer(const HttpAnswer &answer)
{
    std::optional<CloudFile> file = readFileAnswer(answer);
    // The upload has just sent the profile kind, so an answer without it cannot describe the file
    // that was written.
    if (!file) {
        unusableAnswer(answer);
    }
    return *std::move(file);
}

void DriveAppDataStore::noteDate(const std::optional<QByteArray> &header)
{
    if (!header) {
        return;
    }
    try {
        _serverDate = parseHttpDate(QString::fromLatin1(*header));
    } catch (const FormatError &) {
        // An unreadable date keeps the one read before.
    }
}

}  // namespace vorlek
