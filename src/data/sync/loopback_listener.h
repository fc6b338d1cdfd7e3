#pragma once

#include "core/countdown.h"
#include "data/sync/form_encoding.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace vorlek {

// How the wait for the browser's answer ended.
struct LoopbackOutcome {
    enum class Kind { answered, timedOut, stopped };
    Kind kind = Kind::stopped;
    // The answer's query fields (only for `answered`).
    FormFields fields;
};

// What the listener makes of the bytes a connection has sent so far.
struct LoopbackRequest {
    enum class Kind {
        incomplete,  // the head has not ended yet: wait for more
        tooLong,     // longer than any browser's redirect: drop the connection
        malformed,   // no "METHOD target HTTP/…" request line: 400
        unrelated,   // neither "code" nor "error" (an icon, say): 404
        foreign,     // an answer with another state: 400
        answer,      // our answer, which ends the wait
    };
    Kind kind = Kind::incomplete;
    // The query fields of the target (for `answer` and `foreign`).
    FormFields fields;
};

// Reads the head of a request as the listener does; pure, so that any bytes can be tried on it.
LoopbackRequest readLoopbackRequest(const QByteArray &head, const QString &expectedState);

// The short-lived HTTP listener on 127.0.0.1 that receives the browser's redirect after the
// sign-in. Only a request carrying our `state` ends the wait: one with "code" or "error" and
// any other state is answered 400 (someone else is knocking), one with neither 404 (an icon);
// both leave the wait running and start its limit anew. The answer gets the HTML page that
// `page` gives for its outcome; then everything is closed.
class LoopbackListener final : public QObject {
    Q_OBJECT

public:
    using PageFor = std::function<QByteArray(const FormFields &answer)>;

    LoopbackListener(QString expectedState, std::unique_ptr<Countdown> countdown, std::chrono::milliseconds limit,
        PageFor page, QObject *parent = nullptr);
    ~LoopbackListener() override;

    // Listens on 127.0.0.1 with a port the system picks; false when that fails.
    bool listen();
    quint16 port() const;

    // Waits until our answer arrives, the limit passes without a request, or the listener stops.
    QCoro::Task<LoopbackOutcome> waitForAnswer();

    // Closes the listener and drops every open connection.
    void close();

signals:
    void finished();

private:
    struct Client;

    void onNewConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, LoopbackRequest request);
    void reply(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &contentType,
        const QByteArray &body, bool keepUntilSent);
    void finish(LoopbackOutcome outcome);

    QString _state;
    std::unique_ptr<Countdown> _countdown;
    std::chrono::milliseconds _limit;
    PageFor _page;
    QTcpServer _server;
    std::optional<LoopbackOutcome> _outcome;
};

}  // namespace vorlek
