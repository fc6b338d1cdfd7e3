#pragma once

#include "engine/message_channels.h"
#include "platform/url_opener.h"

namespace vorlek::platform {

// Opens addresses through the engine's URL-launching half.
class ChannelUrlOpener final : public UrlOpener {
public:
    explicit ChannelUrlOpener(const engine::MessageChannels &channels);

    QCoro::Task<bool> open(QUrl url) override;

private:
    const engine::MessageChannels &_channels;
};

}  // namespace vorlek::platform
