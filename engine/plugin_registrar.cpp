/*
 * Binds a plug-in's handler to the channel of its name; the channels, held by reference, must
 * outlive the registrar.
 */
#include "engine/plugin_registrar.h"

#include <utility>

namespace vorlek::engine {

PluginRegistrar::PluginRegistrar(QString pluginName, MessageChannels &channels)
    : _pluginName(std::move(pluginName)), _channels(channels)
{
}

void PluginRegistrar::setMethodHandler(MethodHandler handler)
{
    _channels.setHandler(_pluginName, std::move(handler));
}

}  // namespace vorlek::engine
