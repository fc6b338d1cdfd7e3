#pragma once

#include "engine/message_channels.h"

#include <QString>
#include <QStringList>

namespace vorlek::engine {

// What the engine offers the application library it runs.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    virtual MessageChannels &channels() = 0;
    virtual QString dataFolder() const = 0;
    virtual QStringList entryArguments() const = 0;
};

}  // namespace vorlek::engine
