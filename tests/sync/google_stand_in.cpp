/*
 * Plays Google's sign-in, token, revocation, user info and Drive endpoints as a small HTTP server
 * on the loopback interface. Bytes collect per socket until a request is complete, the request is
 * recorded and routed by its path, and the answer is written before the connection closes. Tests
 * steer it through public flags and fixed bodies, and read back what it recorded. Codes and tokens
 * issued at one endpoint are kept and checked at the next, so a client has to follow the real
 * order of calls. One counter numbers tokens, codes, file ids and modification times.
 */
#include "google_stand_in.h"

#include "data/sync/form_encoding.h"
#include "data/sync/google_auth.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTcpSocket>

namespace vorlek::test {

namespace {

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray pathOf(const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

// A target without a question mark gives no fields. One that ends in it is fine too, as sliced
// accepts an offset equal to the size.
FormFields queryOf(const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? FormFields{} : formDecode(QByteArrayView(target).sliced(mark + 1));
}

// A missing field and an empty one look the same to the callers, which treat both as not matching.
QString field(const FormFields &fields, const char *name)
{
    return formValue(fields, QString::fromLatin1(name)).value_or(QString());
}

QByteArray httpDate(const QDateTime &time)
{
    // The C locale keeps day and month names in English on any machine. GMT stands in quotes so
    // that its letters are not read as format codes.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    // Statuses that tests set freely, such as 503, still need some text to make a full status
    // line.
    default: return "Status";
    }
}

// The JSON and the content of a multipart/related body.
std::pair<QJsonObject, QByteArray> splitMultipart(const QByteArray &body, const QByteArray &boundary)
{
    const QByteArray delimiter = "--" + boundary;
    const qsizetype firstHead = body.indexOf("\r\n\r\n");
    const qsizetype secondDelimiter = body.indexOf("\r\n" + delimiter + "\r\n", firstHead);
    const QByteArray metadata = body.mid(firstHead + 4, secondDelimiter - firstHead - 4);
    // Skips the line break before the delimiter, then takes the first blank line after it. Later
    // blank lines belong to the content.
    const qsizetype contentStart = body.indexOf("\r\n\r\n", secondDelimiter + 2) + 4;
    // Searched from the end, so that content which happens to contain the delimiter is not cut
    // short.
    const qsizetype closing = body.lastIndexOf("\r\n" + delimiter + "--");
    return {QJsonDocument::fromJson(metadata).object(), body.mid(contentStart, closing - contentStart)};
}

}  // namespace

GoogleStandIn::GoogleStandIn()
{
    connect(&_server, &QTcpServer::newConnection, this, &GoogleStandIn::onConnection);
    // Port 0 asks the system for a free port, so several of these servers can run side by side.
    // The real port is read back in baseText.
    _server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

QByteArray GoogleStandIn::baseText() const
{
    return "http://127.0.0.1:" + QByteArray::number(_server.serverPort());
}

// The five services share one address, as handle tells them apart by path alone. The client id and
// secret must match the ones that token compares with.
GoogleConfig GoogleStandIn::config() const
{
    const QUrl base = parseBaseAddress(QString::fromLatin1(baseText()));
    return GoogleConfig{QStringLiteral("client-1"), QStringLiteral("secret-1"), base, base, base, base, base};
}

// Makes a token that ownerOf will accept for this address from now on. Earlier tokens stay valid,
// so one owner can hold several.
QString GoogleStandIn::grantAccess(const QString &email)
{
    const QString token = QStringLiteral("at-%1").arg(++_counter);
    _accessTokens.insert(token, email);
    return token;
}

QString GoogleStandIn::grantRefresh(const QString &email)
{
    const QString token = QStringLiteral("rt-%1").arg(++_counter);
    _refreshTokens.insert(token, email);
    return token;
}

// The counter only grows, so a later call gives a later time even when both happen in the same
// instant. At a count of 5 the result is 2025-03-01T12:00:05.000Z.
QString GoogleStandIn::nextModifiedTime()
{
    const QDateTime base(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    return base.addSecs(++_counter).toString(Qt::ISODateWithMs);
}

void GoogleStandIn::touch(const QString &fileId)
{
    // The index operator adds an empty file when the id is unknown, so call this for files that
    // exist.
    files[fileId].modifiedTime = nextModifiedTime();
}

void GoogleStandIn::onConnection()
{
    // Takes whatever is pending, since more than one connection may be waiting when the signal is
    // handled.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // The socket is freed through the event loop, not at once, because this signal is sent
        // from within the socket's own code.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Runs whenever data arrives, which may be in the middle of a head or body. What has come so far
// is kept in a property on the socket, so that connections do not mix, and is joined with the new
// data on the next call.
void GoogleStandIn::onReadable(QTcpSocket *socket)
{
    const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    Request request;
    // Splitting at the line feed leaves a carriage return on the lines; the trimmed calls remove
    // it.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line after the head. With the head ending at 50 and a buffer of 60 bytes,
    // 6 bytes of body are there; a length of 10 means waiting for more.
    if (buffer.size() - headEnd - 4 < length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QVariant());
    request.body = buffer.mid(headEnd + 4, length);
    // Recorded before it is handled, so refused requests show up as well. Tests that expect an
    // empty list rely on this.
    requests.append(QString::fromLatin1(request.method + ' ' + request.target));

    const Response response = handle(request);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    out += "Date: " + (serverTime ? httpDate(*serverTime) : httpDate(QDateTime::currentDateTimeUtc())) + "\r\n";
    if (!response.location.isEmpty()) {
        out += "Location: " + response.location + "\r\n";
    }
    out += "Content-Type: " + response.contentType + "\r\nContent-Length: " + QByteArray::number(response.body.size())
        + "\r\nConnection: close\r\n\r\n" + response.body;
    socket->write(out);
    // Qt sends what is still waiting to be written before it closes, so the answer is not cut off.
    socket->disconnectFromHost();
}

// The order of the checks matters. Sign-in endpoints come first because their callers have no
// access token yet. Drive requests must then pass the token check and the scope flag before a
// fixed body can replace the answer, so a bad token gives 401 even while such a body is set.
GoogleStandIn::Response GoogleStandIn::handle(const Request &request)
{
    const QByteArray path = pathOf(request.target);
    if (path == "/o/oauth2/v2/auth") {
        return authorize(request);
    }
    if (path == "/token") {
        return token(request);
    }
    if (path == "/revoke") {
        const QString revokedToken = field(formDecode(request.body), "token");
        revoked.append(revokedToken);
        // An unknown token is recorded and answered with 200 too. Access tokens are left alone,
        // even those issued along with the removed refresh token.
        _refreshTokens.remove(revokedToken);
        return {200, "{}"};
    }
    const std::optional<QString> owner = ownerOf(request);
    if (path == "/oauth2/v3/userinfo") {
        if (!owner || userInfoFails) {
            return {401, "{}"};
        }
        return {200, json({{QStringLiteral("email"), *owner}})};
    }
    if (!owner) {
        return {401, R"({"error":{"code":401,"message":"Invalid Credentials"}})"};
    }
    if (insufficientScope) {
        return {403, R"({"error":{"code":403,"message":"Request had insufficient authentication scopes.","errors":[{"reason":"insufficientPermissions"}]}})"};
    }
    if (driveBody) {
        // Returns without reaching drive, so uploads and deletions sent meanwhile change no files.
        return {200, driveBody->text, driveBody->contentType};
    }
    return drive(request, *owner);
}

std::optional<QString> GoogleStandIn::ownerOf(const Request &request) const
{
    const QByteArray header = request.headers.value("authorization");
    if (!header.startsWith("Bearer ")) {
        return std::nullopt;
    }
    // 7 is the length of "Bearer " with its space.
    const auto found = _accessTokens.constFind(QString::fromUtf8(header.mid(7)));
    return found == _accessTokens.constEnd() ? std::nullopt : std::optional<QString>(found.value());
}

GoogleStandIn::Response GoogleStandIn::authorize(const Request &request)
{
    const FormFields query = queryOf(request.target);
    authorizeRedirect = field(query, "redirect_uri");
    FormFields answer;
    if (denyConsent) {
        answer = {{QStringLiteral("error"), QStringLiteral("access_denied")}};
    } else {
        const QString code = QStringLiteral("code-%1").arg(++_counter);
        // Ties the code to the challenge and redirect of this request; token compares both when
        // the code comes back.
        _codes.insert(code, PendingCode{signInEmail, field(query, "code_challenge"), authorizeRedirect});
        answer = {{QStringLiteral("code"), code}};
    }
    // The state goes back with a refusal as well as with a code, since the listener accepts
    // neither without it.
    answer.append({QStringLiteral("state"), field(query, "state")});
    Response response{302, {}, "text/html", authorizeRedirect.toUtf8() + "/?" + formEncode(answer)};
    return response;
}

// A set status wins over a set body, and both answer before the form is read. Neither uses up a
// code or issues a token. Zero means that no status is forced.
GoogleStandIn::Response GoogleStandIn::token(const Request &request)
{
    if (tokenStatus != 0) {
        return {tokenStatus, "{}"};
    }
    if (tokenBody) {
        return {200, tokenBody->text, tokenBody->contentType};
    }
    const FormFields form = formDecode(request.body);
    if (field(form, "client_id") != QLatin1String("client-1") || field(form, "client_secret") != QLatin1String("secret-1")) {
        return {401, R"({"error":"invalid_client"})"};
    }
    const QString grant = field(form, "grant_type");
    QString email;
    QJsonObject answer;
    if (grant == QLatin1String("authorization_code")) {
        // Taking the code out makes it work only once, even if the exchange then fails. An unknown
        // code yields an entry with an empty address, which the next check refuses.
        const PendingCode pending = _codes.take(field(form, "code"));
        exchangeRedirect = field(form, "redirect_uri");
        if (pending.email.isEmpty() || pending.redirectUri != exchangeRedirect
            || pkceChallenge(field(form, "code_verifier")) != pending.challenge) {
            return {400, R"({"error":"invalid_grant"})"};
        }
        email = pending.email;
        // No lifetime is sent on this path, so the client has to fall back to its own; the renewal
        // below sends a fractional one to test the rounding.
        answer.insert(QStringLiteral("refresh_token"), grantRefresh(email));
    } else if (grant == QLatin1String("refresh_token")) {
        email = _refreshTokens.value(field(form, "refresh_token"));
        if (email.isEmpty()) {
            return {400, R"({"error":"invalid_grant"})"};
        }
        // Google may send a new refresh token; the app keeps its own.
        answer.insert(QStringLiteral("refresh_token"), QStringLiteral("rt-unwanted"));
        answer.insert(QStringLiteral("expires_in"), 1800.7);
    } else {
        return {400, R"({"error":"unsupported_grant_type"})"};
    }
    answer.insert(QStringLiteral("access_token"), grantAccess(email));
    return {200, json(answer)};
}

GoogleStandIn::Response GoogleStandIn::fileObject(const File &file) const
{
    QJsonObject props;
    for (auto it = file.appProperties.begin(); it != file.appProperties.end(); ++it) {
        props.insert(it.key(), it.value());
    }
    return {200, json({{QStringLiteral("id"), file.id}, {QStringLiteral("name"), file.name},
                     {QStringLiteral("modifiedTime"), file.modifiedTime},
                     {QStringLiteral("size"), QString::number(file.content.size())},
                     {QStringLiteral("appProperties"), props}})};
}

GoogleStandIn::Response GoogleStandIn::drive(const Request &request, const QString &owner)
{
    const QByteArray path = pathOf(request.target);
    const FormFields query = queryOf(request.target);
    if (request.method == "GET" && path == "/drive/v3/files") {
        QJsonArray list;
        // Files are chosen by owner alone. The fields, spaces and page size of the query are
        // ignored, so filtering by kind is left to the client. The const view keeps the loop from
        // detaching the shared container.
        for (const File &file : std::as_const(files)) {
            if (file.owner == owner) {
                list.append(QJsonDocument::fromJson(fileObject(file).body).object());
            }
        }
        return {200, json({{QStringLiteral("files"), list}})};
    }
    if (request.method == "POST" && path == "/upload/drive/v3/files") {
        lastMultipart = request.body;
        const QByteArray type = request.headers.value("content-type");
        // 9 is the length of "boundary=". The rest of the header is taken as it is, so the
        // boundary must come last and without quotes.
        const auto [metadata, content] = splitMultipart(request.body, type.mid(type.indexOf("boundary=") + 9));
        File file;
        file.id = QStringLiteral("file-%1").arg(++_counter);
        file.owner = owner;
        file.name = metadata.value(QStringLiteral("name")).toString();
        const QJsonObject props = metadata.value(QStringLiteral("appProperties")).toObject();
        for (auto it = props.begin(); it != props.end(); ++it) {
            file.appProperties.insert(it.key(), it.value().toString());
        }
        file.content = content;
        file.modifiedTime = nextModifiedTime();
        files.insert(file.id, file);
        return fileObject(file);
    }
    const QByteArray filesPrefix = path.startsWith("/upload") ? "/upload/drive/v3/files/" : "/drive/v3/files/";
    if (!path.startsWith(filesPrefix)) {
        return {404, "{}"};
    }
    // Decoded only after the prefix is removed, so an encoded slash stays part of the id: a%2Fb
    // becomes a/b.
    const QString id = QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(filesPrefix.size())));
    const auto found = files.find(id);
    // Another owner's file gets the same answer as a missing one.
    if (found == files.end() || found->owner != owner) {
        return {404, R"({"error":{"code":404,"message":"File not found"}})"};
    }
    if (request.method == "GET") {
        // Without alt=media the same address returns the metadata instead of the content.
        if (field(query, "alt") == QLatin1String("media")) {
            return {200, found->content, "application/octet-stream"};
        }
        return fileObject(*found);
    }
    if (request.method == "PATCH") {
        lastMultipart = request.body;
        const QByteArray type = request.headers.value("content-type");
        const auto [metadata, content] = splitMultipart(request.body, type.mid(type.indexOf("boundary=") + 9));
        const QJsonObject props = metadata.value(QStringLiteral("appProperties")).toObject();
        for (auto it = props.begin(); it != props.end(); ++it) {
            // Merged into the stored properties: keys that are not sent keep their old values. The
            // stored file name is not changed here, even if the metadata holds one.
            found->appProperties.insert(it.key(), it.value().toString());
        }
        found->content = content;
        found->modifiedTime = nextModifiedTime();
        return fileObject(*found);
    }
    if (request.method == "DELETE") {
        files.erase(found);
        return {204, {}};
    }
    // Reached when the file exists but the method is none of the three above.
    return {400, "{}"};
}

}  // namespace vorlek::test
