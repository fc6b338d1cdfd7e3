#pragma once

// The registration entry of each native plug-in half, callable from code built without Qt.

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

void vorlek_register_secure_store_plugin(VorlekPluginRegistrar *registrar);
void vorlek_register_user_verification_plugin(VorlekPluginRegistrar *registrar);
void vorlek_register_url_launcher_plugin(VorlekPluginRegistrar *registrar);

#ifdef __cplusplus
}
#endif
