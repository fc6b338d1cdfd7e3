/*
 * Sets up the process, from allocator to Brazilian Portuguese locale to toolkit translations,
 * before building the root widget on the host it is given.
 */
#include "app/app_root.h"
#include "app/toolkit_translations.h"
#include "core/free_memory.h"
#include "engine/app_entry.h"
#include "engine/engine_host.h"
#include "features/app_features.h"

#include <QLocale>
#include <QWidget>

extern "C" Q_DECL_EXPORT QWidget *vorlek_app_main(vorlek::engine::EngineHost *host)
{
    vorlek::keepAllocatorThresholdsFixed();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    vorlek::app::installToolkitTranslations();
    if (host == nullptr) {
        return nullptr;
    }
    // Ownership passes to the caller.
    return vorlek::app::createAppRoot(*host, vorlek::features::appFeatures()).release();
}
