#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QMutex>

#include <functional>

namespace vorlek::test {

// A stand-in for a system service on the test's private session bus, on a connection of its
// own so that calls really travel through the bus. Each method answers by a handler given
// by the test; every call is recorded.
class FakeDBusService final : public QDBusVirtualObject {
public:
    using Handler = std::function<QDBusMessage(const QDBusMessage &call)>;

    FakeDBusService(const QString &serviceName, const QString &path);
    ~FakeDBusService() override;

    void answer(const QString &method, Handler handler);
    void emitSignal(const QString &interface, const QString &name, const QVariantList &arguments);
    QList<QDBusMessage> calls(const QString &method) const;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QString _serviceName;
    QString _path;
    QDBusConnection _connection;
    mutable QMutex _mutex;
    QHash<QString, Handler> _handlers;
    QList<QDBusMessage> _calls;
};

}  // namespace vorlek::test
