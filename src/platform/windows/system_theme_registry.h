#pragma once

#include "platform/system_theme.h"

namespace vorlek::platform {

// The current user's AppsUseLightTheme value: 0 is dark, anything else or nothing is light.
class RegistrySystemTheme final : public SystemTheme {
    Q_OBJECT

public:
    using SystemTheme::SystemTheme;

    QCoro::Task<void> refresh() override;
};

}  // namespace vorlek::platform
