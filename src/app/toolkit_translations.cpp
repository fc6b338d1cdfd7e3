/*
 * Loads Qt's Brazilian Portuguese catalogue and registers it with the application, using the
 * translator's object name to recognise an earlier install.
 */
#include "app/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace vorlek::app {

QTranslator *installToolkitTranslations()
{
    auto *application = QCoreApplication::instance();
    if (application == nullptr) {
        return nullptr;
    }
    const QString name = QStringLiteral("toolkitTranslations");
    if (auto *installed = application->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly)) {
        return installed;  // the entry may run more than once in a process
    }
    auto translator = std::make_unique<QTranslator>();
    translator->setObjectName(name);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // On either failure the unique pointer deletes the translator, so a later call can try again.
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || !QCoreApplication::installTranslator(translator.get())) {
        return nullptr;
    }
    // Parenting hands over ownership before the release, and lets the child search above find it
    // next time.
    translator->setParent(application);
    return translator.release();
}

}  // namespace vorlek::app
