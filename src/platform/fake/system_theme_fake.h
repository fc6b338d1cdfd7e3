#pragma once

#include "platform/system_theme.h"

namespace vorlek::platform {

// A system preference that tests set by hand; `refresh` keeps what was set.
class FakeSystemTheme final : public SystemTheme {
    Q_OBJECT

public:
    using SystemTheme::SystemTheme;

    void set(ColorScheme scheme) { setColorScheme(scheme); }
    QCoro::Task<void> refresh() override { co_return; }
};

}  // namespace vorlek::platform
