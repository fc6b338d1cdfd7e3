/*
 * Fetches a registrar from the engine for each plugin's channel name and hands it straight to that
 * plugin's register function, so the engine must exist before this runs.
 */
#include "runner/windows/native_plugins.h"

#include "plugins/plugin_names.h"
#include "plugins/plugin_registration.h"

namespace vorlek::runner {

void RegisterNativePlugins(VorlekEngineRef *engine)
{
    vorlek_register_secure_store_plugin(vorlek_engine_plugin_registrar(engine, plugins::secureStoreChannel));
    vorlek_register_user_verification_plugin(vorlek_engine_plugin_registrar(engine, plugins::userVerificationChannel));
    vorlek_register_url_launcher_plugin(vorlek_engine_plugin_registrar(engine, plugins::urlLauncherChannel));
}

}  // namespace vorlek::runner
