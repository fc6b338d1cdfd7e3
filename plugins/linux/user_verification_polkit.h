#pragma once

#include "plugins/user_verification_plugin.h"

#include <QDBusConnection>

namespace vorlek::plugins {

inline constexpr char polkitUnlockAction[] = "br.com.vorlek.unlock";

// User verification by polkit: the authority asks its authentication agent to confirm the
// user of this process for our own action (installed with the build). Without an authority
// or without the action, verification is not available.
class PolkitUserVerifier final : public UserVerifier {
public:
    explicit PolkitUserVerifier(QDBusConnection bus = QDBusConnection::systemBus(),
                                QString actionId = QString::fromLatin1(polkitUnlockAction));

    QCoro::Task<bool> isSupported() override;
    // Polkit shows the message of the action file: an unprivileged caller may not pass its own.
    QCoro::Task<bool> verify(QString reason) override;

private:
    QDBusConnection _bus;
    QString _actionId;
};

}  // namespace vorlek::plugins
