#pragma once

#include "engine/plugin_registrar.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace vorlek::plugins {

inline constexpr char userVerificationAvailableMethod[] = "available";
inline constexpr char userVerificationAuthenticateMethod[] = "authenticate";

// The operating system's way to confirm that the person at the computer is its user.
// Both answers are false on any failure; neither call throws.
class UserVerifier {
public:
    virtual ~UserVerifier() = default;
    virtual QCoro::Task<bool> isSupported() = 0;
    virtual QCoro::Task<bool> verify(QString reason) = 0;
};

// Polkit on Linux, Windows Hello on Windows.
std::shared_ptr<UserVerifier> makeSystemUserVerifier();

// Answers "available" (no arguments) and "authenticate" (the reason text) with a truth value.
void registerUserVerificationPlugin(engine::PluginRegistrar &registrar, std::shared_ptr<UserVerifier> verifier = {});

}  // namespace vorlek::plugins
