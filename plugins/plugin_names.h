#pragma once

// Channel names under which the native plug-in halves answer.
namespace vorlek::plugins {
inline constexpr char secureStoreChannel[] = "vorlek/secure_store";
inline constexpr char userVerificationChannel[] = "vorlek/user_verification";
inline constexpr char urlLauncherChannel[] = "vorlek/url_launcher";
}  // namespace vorlek::plugins
