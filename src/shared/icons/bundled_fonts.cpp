#include "shared/icons/bundled_fonts.h"

#include <QDebug>
#include <QFontDatabase>

namespace vorlek::ui {

namespace {

// The family a bundled file registers, or `fallback` (a system font of that name, if any)
// when the file cannot be read.
QString registerFont(const QString &path, const QString &fallback)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qWarning().noquote() << "Fonte embutida ilegível:" << path;
        return fallback;
    }
    return families.first();
}

BundledFonts registerAll()
{
    BundledFonts fonts;
    // The regular file's family is the one every weight joins: Windows' font database also names
    // each weight but regular and bold a family of its own ("Roboto ExtraBold"), holding that
    // weight alone.
    fonts.text = registerFont(QStringLiteral(":/fonts/Roboto_400Regular.ttf"), QStringLiteral("Roboto"));
    for (const char *weight : {"500Medium", "600SemiBold", "700Bold", "800ExtraBold"}) {
        registerFont(QStringLiteral(":/fonts/Roboto_%1.ttf").arg(QLatin1String(weight)), QStringLiteral("Roboto"));
    }
    fonts.iconsOutlined = registerFont(QString::fromLatin1(outlinedIconFontPath), QStringLiteral("Material Icons Outlined"));
    fonts.iconsFilled = registerFont(QString::fromLatin1(filledIconFontPath), QStringLiteral("Material Icons"));
    return fonts;
}

}  // namespace

const BundledFonts &bundledFonts()
{
    static const BundledFonts fonts = registerAll();
    return fonts;
}

}  // namespace vorlek::ui
