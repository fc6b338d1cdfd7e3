/*
 * Asks the engine for one registrar per channel name and hands it to the plug-in half that answers
 * there. No opener or verifier is passed, so URLs go to the desktop and verification to the
 * system's own verifier.
 */
#include "runner/native_plugins.h"

#include "plugins/plugin_names.h"
#include "plugins/secure_store_plugin.h"
#include "plugins/url_launcher_plugin.h"
#include "plugins/user_verification_plugin.h"

namespace vorlek::runner {

void registerNativePlugins(engine::Engine &engine)
{
    auto secureStore = engine.registrarFor(QString::fromLatin1(plugins::secureStoreChannel));
    plugins::registerSecureStorePlugin(secureStore);
    auto userVerification = engine.registrarFor(QString::fromLatin1(plugins::userVerificationChannel));
    plugins::registerUserVerificationPlugin(userVerification);
    auto urlLauncher = engine.registrarFor(QString::fromLatin1(plugins::urlLauncherChannel));
    plugins::registerUrlLauncherPlugin(urlLauncher);
}

}  // namespace vorlek::runner
