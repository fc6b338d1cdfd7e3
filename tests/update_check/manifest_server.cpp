/*
 * Serves HTTP on the loopback address for tests, driven by the event loop of the thread that made
 * it. Each connection gathers bytes until the request head is complete, then gets one response and
 * is counted. The response is chosen at that moment, so answer or trickleForever must be called
 * before the client asks.
 */
#include "manifest_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace vorlek::test {

ManifestServer::ManifestServer()
{
    // Port 0 lets the system pick a free port, which manifestUrl then reports.
    if (!_server.listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("the manifest server could not listen on 127.0.0.1");
    }
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

void ManifestServer::answer(int status, QByteArray body)
{
    _status = status;
    _body = std::move(body);
}

QUrl ManifestServer::manifestUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/version.json").arg(_server.serverPort()));
}

void ManifestServer::serve(QTcpSocket *socket)
{
    // Answer once the request's head is complete; the GET has no body.
    const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    // A head can arrive in pieces, so the bytes so far stay on the socket. The "answered" mark
    // keeps later bytes from drawing a second response or count.
    socket->setProperty("received", received);
    if (!received.contains("\r\n\r\n") || socket->property("answered").toBool()) {
        return;
    }
    socket->setProperty("answered", true);
    ++_requests;
    if (_trickle) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n{");
        trickle(socket);
        return;
    }
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(_status) + " Status\r\nContent-Type: application/json\r\nContent-Length: "
                            + QByteArray::number(_body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + _body);
    // Closes only once the pending bytes are written.
    socket->disconnectFromHost();
}

// One space every few milliseconds: the connection is never idle, and the body never ends.
void ManifestServer::trickle(QTcpSocket *socket)
{
    // The socket owns the timer, so the writes end with it.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
    timer->start(5);
}

}  // namespace vorlek::test
