/*
 * Answers D-Bus calls with handlers set by a test and records the calls for later inspection. The
 * constructor claims the name and path, handleMessage() serves what arrives there, and the
 * destructor gives both back. One mutex guards the handlers and the recorded calls.
 */
#include "fake_dbus_service.h"

#include <QMutexLocker>
#include <QUuid>

namespace vorlek::test {

// Qt shares connections of the same name within a process, so a fresh UUID gives each fake a
// connection of its own.
FakeDBusService::FakeDBusService(const QString &serviceName, const QString &path)
    : _serviceName(serviceName),
      _path(path),
      _connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QUuid::createUuid().toString()))
{
    if (!_connection.registerService(serviceName) || !_connection.registerVirtualObject(path, this)) {
        throw std::runtime_error("the fake service could not register on the session bus");
    }
}

FakeDBusService::~FakeDBusService()
{
    _connection.unregisterObject(_path);
    _connection.unregisterService(_serviceName);
    QDBusConnection::disconnectFromBus(_connection.name());
}

void FakeDBusService::answer(const QString &method, Handler handler)
{
    const QMutexLocker lock(&_mutex);
    // A second handler for the same method replaces the first, which lets a test change the answer
    // midway.
    _handlers.insert(method, std::move(handler));
}

void FakeDBusService::emitSignal(const QString &interface, const QString &name, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(_path, interface, name);
    signal.setArguments(arguments);
    _connection.send(signal);
}

QList<QDBusMessage> FakeDBusService::calls(const QString &method) const
{
    const QMutexLocker lock(&_mutex);
    QList<QDBusMessage> found;
    for (const QDBusMessage &call : _calls) {
        if (call.member() == method) {
            found.append(call);
        }
    }
    return found;
}

QString FakeDBusService::introspect(const QString &) const
{
    return {};
}

bool FakeDBusService::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Handler handler;
    {
        // The handler is copied under the lock but runs after its release, so it may itself use
        // answer() or calls() without a deadlock. Calls without a handler are recorded too.
        const QMutexLocker lock(&_mutex);
        _calls.append(message);
        handler = _handlers.value(message.member());
    }
    if (!handler) {
        // An error reply spares the caller from waiting for a timeout.
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
    connection.send(handler(message));
    return true;
}

}  // namespace vorlek::test
