/*
 * Turns each C handle into the C++ registrar with registrarOf and passes it to the matching
 * plug-in half. A null handle registers nothing and reports nothing. URL opening and user
 * verification get no second argument here, so their built-in defaults apply.
 */
#include "plugins/plugin_registration.h"

#include "engine/engine_api_registrar.h"
#include "plugins/secure_store_plugin.h"
#include "plugins/url_launcher_plugin.h"
#include "plugins/user_verification_plugin.h"

using vorlek::engine::registrarOf;

extern "C" {

void vorlek_register_secure_store_plugin(VorlekPluginRegistrar *registrar)
{
    if (registrar != nullptr) {
        vorlek::plugins::registerSecureStorePlugin(registrarOf(registrar));
    }
}

void vorlek_register_user_verification_plugin(VorlekPluginRegistrar *registrar)
{
    if (registrar != nullptr) {
        vorlek::plugins::registerUserVerificationPlugin(registrarOf(registrar));
    }
}

void vorlek_register_url_launcher_plugin(VorlekPluginRegistrar *registrar)
{
    if (registrar != nullptr) {
        vorlek::plugins::registerUrlLauncherPlugin(registrarOf(registrar));
    }
}

}  // extern "C"
