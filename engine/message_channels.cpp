/*
 * Routes a call by channel name to its registered handler and turns the outcome into a
 * ChannelResult. The handlers sit in one map that setHandler and removeHandler change and invoke
 * reads. A returned value becomes a success, while a missing channel or a caught exception becomes
 * a failure with a code.
 */
#include "engine/message_channels.h"

#include <utility>

namespace vorlek::engine {

// The base is initialised before the members, so message is still whole when its text is copied
// for what().
ChannelException::ChannelException(QString code, QString message)
    : std::runtime_error(message.toStdString()), _code(std::move(code)), _message(std::move(message))
{
}

ChannelResult ChannelResult::success(QVariant value)
{
    return ChannelResult{true, std::move(value), {}, {}};
}

ChannelResult ChannelResult::failure(QString code, QString message)
{
    return ChannelResult{false, {}, std::move(code), std::move(message)};
}

void MessageChannels::setHandler(const QString &channel, MethodHandler handler)
{
    // A second handler for the same channel replaces the first.
    _handlers.insert(channel, std::move(handler));
}

void MessageChannels::removeHandler(const QString &channel)
{
    _handlers.remove(channel);
}

bool MessageChannels::hasHandler(const QString &channel) const
{
    return _handlers.contains(channel);
}

QCoro::Task<ChannelResult> MessageChannels::invoke(QString channel, QString method, QVariantList arguments) const
{
    const auto found = _handlers.constFind(channel);
    if (found == _handlers.cend()) {
        co_return ChannelResult::failure(unknownChannelError, QStringLiteral("No handler for channel %1").arg(channel));
    }
    // Copy the handler: the map may change while the call is suspended.
    const MethodHandler handler = found.value();
    try {
        QVariant value = co_await handler(std::move(method), std::move(arguments));
        co_return ChannelResult::success(std::move(value));
    } catch (const ChannelException &error) {
        // ChannelException is itself a std::exception, so it must be caught first or its own code
        // would be lost to internalError.
        co_return ChannelResult::failure(error.code(), error.message());
    } catch (const std::exception &error) {
        co_return ChannelResult::failure(internalError, QString::fromUtf8(error.what()));
    }
}

}  // namespace vorlek::engine
