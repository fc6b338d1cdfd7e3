/*
 * Installs Qt's own Portuguese translation and reads the context menu of a plain line edit to see
 * that the toolkit's texts really change.
 */
#include "app/toolkit_translations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>

#include <memory>

TEST(ToolkitTranslations, QtsOwnTextsReadInPortuguese)
{
    // The catalogue comes with the Qt installation and not with the program, so a machine without
    // it skips the test instead of failing it.
    const QDir folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!folder.exists(QStringLiteral("qtbase_pt_BR.qm"))) {
        GTEST_SKIP() << "Qt's translations are not installed in " << folder.path().toStdString();
    }
    // The translator is owned here and removed from the application when it is destroyed at the
    // end of the test. The second call hands back the same pointer, which must not be given a
    // second owner.
    const std::unique_ptr<QTranslator> translator(vorlek::app::installToolkitTranslations());
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(vorlek::app::installToolkitTranslations(), translator.get()) << "installed once";

    QLineEdit field;
    // The menu takes its texts when it is created, so the translator has to be in place before
    // this. The caller owns the menu.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));  // without the shortcut
        }
    }
    // An empty list would let the check for the missing English text pass without proving
    // anything.
    ASSERT_FALSE(texts.isEmpty());
    const std::string shown = texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("&Desfazer"))) << shown;
    EXPECT_TRUE(texts.contains(QStringLiteral("Selecionar tudo"))) << shown;
    EXPECT_FALSE(texts.contains(QStringLiteral("&Undo"))) << shown;
}
