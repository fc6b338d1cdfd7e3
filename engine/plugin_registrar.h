#pragma once

#include "engine/export.h"
#include "engine/message_channels.h"

namespace vorlek::engine {

// Handed to a plug-in's native half so that it can answer on the channel of its name.
class VORLEK_ENGINE_EXPORT PluginRegistrar {
public:
    PluginRegistrar(QString pluginName, MessageChannels &channels);

    const QString &pluginName() const { return _pluginName; }
    void setMethodHandler(MethodHandler handler);

private:
    QString _pluginName;
    MessageChannels &_channels;
};

}  // namespace vorlek::engine
