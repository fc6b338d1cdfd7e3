#pragma once

#include "engine/export.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QCoroTask>

#include <functional>
#include <stdexcept>

namespace vorlek::engine {

// Raised by a method handler to answer with an error instead of a value.
class VORLEK_ENGINE_EXPORT ChannelException : public std::runtime_error {
public:
    ChannelException(QString code, QString message);
    const QString &code() const { return _code; }
    const QString &message() const { return _message; }

private:
    QString _code;
    QString _message;
};

// The answer to one method call: a value, or an error code with a message.
struct VORLEK_ENGINE_EXPORT ChannelResult {
    bool ok = false;
    QVariant value;
    QString errorCode;
    QString errorMessage;

    static ChannelResult success(QVariant value);
    static ChannelResult failure(QString code, QString message);
};

inline constexpr char unknownChannelError[] = "unknown-channel";
inline constexpr char unknownMethodError[] = "unknown-method";
inline constexpr char notImplementedError[] = "not-implemented";
inline constexpr char internalError[] = "internal";

using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariantList arguments)>;

// Named message channels: a channel name and a method name with arguments go in,
// a result or an error comes out. No call can throw across the channel.
class VORLEK_ENGINE_EXPORT MessageChannels {
public:
    void setHandler(const QString &channel, MethodHandler handler);
    void removeHandler(const QString &channel);
    bool hasHandler(const QString &channel) const;

    QCoro::Task<ChannelResult> invoke(QString channel, QString method, QVariantList arguments = {}) const;

private:
    QHash<QString, MethodHandler> _handlers;
};

}  // namespace vorlek::engine
