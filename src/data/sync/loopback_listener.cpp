/*
 * Serves the single browser redirect of a sign-in over a local TCP server. Bytes from a connection
 * are gathered until the request head is complete, sorted into a kind by readLoopbackRequest() and
 * then answered. The first matching answer, the countdown's expiry or an accept error goes through
 * finish(), which stores the outcome, closes everything and wakes waitForAnswer(). Once an outcome
 * is stored, further connections and data are ignored.
 */
#include "data/sync/loopback_listener.h"

#include <QCoroSignal>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace vorlek {

namespace {

// A browser's request line and headers fit easily; anything longer is not our redirect.
constexpr qsizetype maxRequestBytes = 16 * 1024;
constexpr std::chrono::seconds replyGrace{5};

// The target of "GET /path?query HTTP/1.1", or none for a malformed request line.
std::optional<QByteArray> requestTarget(const QByteArray &head)
{
    // The caller has already seen a blank line, so a line end is found. The split is at each
    // single space: two spaces in a row make a fourth part, and the line counts as malformed.
    const qsizetype lineEnd = head.indexOf("\r\n");
    const QList<QByteArray> parts = head.left(lineEnd).split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/")) {
        return std::nullopt;
    }
    return parts.at(1);
}

QByteArray queryOf(const QByteArray &target)
{
    // "/cb?code=a#x" gives "code=a"; a target without "?" gives an empty query and so has no
    // fields.
    const qsizetype mark = target.indexOf('?');
    QByteArray query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    if (const qsizetype hash = query.indexOf('#'); hash >= 0) {
        query.truncate(hash);
    }
    return query;
}

}  // namespace

LoopbackRequest readLoopbackRequest(const QByteArray &head, const QString &expectedState)
{
    // The size is checked before the end of the head, so an endless head is not kept as incomplete
    // for ever. Exactly 16384 bytes still pass.
    if (head.size() > maxRequestBytes) {
        return {LoopbackRequest::Kind::tooLong, {}};
    }
    if (!head.contains("\r\n\r\n")) {
        return {LoopbackRequest::Kind::incomplete, {}};
    }
    const std::optional<QByteArray> target = requestTarget(head);
    if (!target) {
        return {LoopbackRequest::Kind::malformed, {}};
    }
    FormFields fields = formDecode(queryOf(*target));
    const bool carriesAnswer = formValue(fields, QStringLiteral("code")) || formValue(fields, QStringLiteral("error"));
    if (!carriesAnswer) {
        return {LoopbackRequest::Kind::unrelated, {}};
    }
    // A request with no state at all differs from the expected one as well, so it is foreign too.
    if (formValue(fields, QStringLiteral("state")) != expectedState) {
        return {LoopbackRequest::Kind::foreign, std::move(fields)};
    }
    return {LoopbackRequest::Kind::answer, std::move(fields)};
}

LoopbackListener::LoopbackListener(QString expectedState, std::unique_ptr<Countdown> countdown,
    std::chrono::milliseconds limit, PageFor page, QObject *parent)
    : QObject(parent), _state(std::move(expectedState)), _countdown(std::move(countdown)), _limit(limit),
      _page(std::move(page))
{
    connect(&_server, &QTcpServer::newConnection, this, &LoopbackListener::onNewConnection);
    connect(&_server, &QTcpServer::acceptError, this,
        [this] { finish(LoopbackOutcome{LoopbackOutcome::Kind::stopped, {}}); });
    connect(_countdown.get(), &Countdown::expired, this,
        [this] { finish(LoopbackOutcome{LoopbackOutcome::Kind::timedOut, {}}); });
}

LoopbackListener::~LoopbackListener()
{
    close();
}

bool LoopbackListener::listen()
{
    return _server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

quint16 LoopbackListener::port() const
{
    return _server.serverPort();
}

QCoro::Task<LoopbackOutcome> LoopbackListener::waitForAnswer()
{
    // The outcome may have been stored before anyone waits, for instance by an accept error. Its
    // signal has then already gone out, and waiting for it here would not end.
    if (!_outcome) {
        _countdown->start(_limit);
        co_await qCoro(this, &LoopbackListener::finished);
    }
    LoopbackOutcome outcome = _outcome.value_or(LoopbackOutcome{});
    co_return outcome;
}

void LoopbackListener::close()
{
    _countdown->stop();
    _server.close();
    // Open connections are children of the server's listener object; drop them at once, except
    // an answer still being written (it was handed its own life in reply()).
    for (QTcpSocket *socket : findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly)) {
        socket->abort();
        socket->deleteLater();
    }
}

void LoopbackListener::onNewConnection()
{
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        // Qt hands the socket over as a child of the server, but close() searches only the
        // listener's own direct children.
        socket->setParent(this);
        if (_outcome) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackListener::onReadable(QTcpSocket *socket)
{
    if (_outcome) {
        return;
    }
    // A head may come in several pieces, each with its own readyRead. The earlier bytes are kept
    // on the socket itself, so parallel connections do not mix.
    const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    LoopbackRequest request = readLoopbackRequest(head, _state);
    switch (request.kind) {
    // This case and the next return before the countdown is restarted, so a connection that merely
    // trickles bytes does not lengthen the wait.
    case LoopbackRequest::Kind::tooLong:
        socket->abort();
        return;
    case LoopbackRequest::Kind::incomplete:
        socket->setProperty("head", head);
        return;
    default:
        break;
    }
    socket->setProperty("head", QVariant());
    // Every request that arrives restarts the limit, whatever it asks.
    _countdown->start(_limit);
    answer(socket, std::move(request));
}

void LoopbackListener::answer(QTcpSocket *socket, LoopbackRequest request)
{
    switch (request.kind) {
    case LoopbackRequest::Kind::unrelated:
        reply(socket, 404, "Not Found", {}, {}, false);
        return;
    case LoopbackRequest::Kind::answer:
        // The reply goes first: it takes the socket out of the listener's children, which finish()
        // is about to abort. The page also needs the fields before they are moved away.
        reply(socket, 200, "OK", "text/html; charset=utf-8", _page(request.fields), true);
        finish(LoopbackOutcome{LoopbackOutcome::Kind::answered, std::move(request.fields)});
        return;
    default:
        reply(socket, 400, "Bad Request", {}, {}, false);
        return;
    }
}

void LoopbackListener::reply(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &contentType,
    const QByteArray &body, bool keepUntilSent)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!contentType.isEmpty()) {
        response += "Content-Type: " + contentType + "\r\n";
    }
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket->write(response);
    if (keepUntilSent) {
        // The answer's page must reach the browser after the listener closes: the socket leaves
        // the listener and deletes itself once it is done, or after a grace period.
        socket->setParent(nullptr);
        // The socket is the timer's context object, so nothing fires if the disconnect has deleted
        // it sooner.
        QTimer::singleShot(replyGrace, socket, &QObject::deleteLater);
    }
    // Qt sends what is still in the write buffer before it closes the connection; abort() would
    // discard it.
    socket->disconnectFromHost();
}

void LoopbackListener::finish(LoopbackOutcome outcome)
{
    if (_outcome) {
        return;
    }
    // The outcome is stored before the signal because waitForAnswer() reads it on waking, and the
    // first one stays: later calls return above.
    _outcome = std::move(outcome);
    close();
    emit finished();
}

}  // namespace vorlek
