#pragma once

#include "platform/system_theme.h"

#include <memory>

namespace vorlek::platform {

// The current user's AppsUseLightTheme value: 0 is dark, anything else or nothing is light.
// Followed while it changes: the registry signals a change of the key, and the value is read
// again on the UI thread.
class RegistrySystemTheme final : public SystemTheme {
    Q_OBJECT

public:
    explicit RegistrySystemTheme(QObject *parent = nullptr);
    ~RegistrySystemTheme() override;

    QCoro::Task<void> refresh() override;

private:
    struct KeyWatch;

    void readScheme();
    void followChanges();

    std::unique_ptr<KeyWatch> _watch;
};

}  // namespace vorlek::platform
