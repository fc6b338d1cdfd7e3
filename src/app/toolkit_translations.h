#pragma once

class QTranslator;

namespace vorlek::app {

// Installs Qt's own Brazilian Portuguese texts (context menus, standard buttons, dialogs) from
// Qt's translations folder, for the whole run. Returns the installed translator, owned by the
// application object, or null when the files are missing: the texts then stay in English.
QTranslator *installToolkitTranslations();

}  // namespace vorlek::app
