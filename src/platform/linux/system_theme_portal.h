#pragma once

#include "platform/system_theme.h"

#include <QDBusConnection>
#include <QDBusVariant>

namespace vorlek::platform {

// The "color-scheme" setting of the freedesktop appearance namespace, read through the desktop
// portal and followed while it changes. No portal, or "no preference", is light.
class PortalSystemTheme final : public SystemTheme {
    Q_OBJECT

public:
    explicit PortalSystemTheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    QCoro::Task<void> refresh() override;

private slots:
    void onSettingChanged(const QString &space, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection _bus;
};

}  // namespace vorlek::platform
