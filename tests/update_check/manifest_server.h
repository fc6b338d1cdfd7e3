#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

namespace vorlek::test {

// The maker's site on 127.0.0.1 with an ephemeral port: answers every request with one fixed
// response, or trickles a never-ending body one byte at a time.
class ManifestServer final : public QObject {
    Q_OBJECT

public:
    ManifestServer();

    void answer(int status, QByteArray body);
    void trickleForever() { _trickle = true; }

    QUrl manifestUrl() const;
    int requests() const { return _requests; }

private:
    void serve(QTcpSocket *socket);
    void trickle(QTcpSocket *socket);

    QTcpServer _server;
    int _status = 200;
    QByteArray _body;
    bool _trickle = false;
    int _requests = 0;
};

}  // namespace vorlek::test
