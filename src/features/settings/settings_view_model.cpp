/*
 * Turns stored preferences and counts into the texts and values the settings show, and checks new
 * PINs. The functions hold no changing state and write nothing: a fallback given here for display
 * leaves the stored value alone, and modulesWith returns a new list for the caller to store.
 */
#include "features/settings/settings_view_model.h"

#include <QRegularExpression>

namespace vorlek::features {

QString userNameSubtitle(const QString &userName)
{
    return userName.isEmpty() ? QStringLiteral("Não informado") : userName;
}

QString profileCountSubtitle(int profiles)
{
    if (profiles == 1) {
        return QStringLiteral("Só este perfil neste aparelho");
    }
    // Zero takes the plural too: "0 perfis neste aparelho".
    return QString::number(profiles) + QStringLiteral(" perfis neste aparelho");
}

int shownAutoLockMinutes(int stored)
{
    // A stored 10 matches none of 0, 1, 5, 15 and -1, so 5 is shown; a stored -1 matches and
    // stays.
    for (const AutoLockChoice &choice : autoLockChoices) {
        if (choice.minutes == stored) {
            return stored;
        }
    }
    return 5;
}

quint32 currentAppColor(const AppPreferences &preferences)
{
    if (const auto &stored = preferences.themeColor()) {
        return static_cast<quint32>(*stored);
    }
    return appPalette.front().argb;
}

QString appColorName(quint32 argb)
{
    for (const PaletteColor &color : appPalette) {
        if (color.argb == argb) {
            return QString::fromUtf16(color.name);
        }
    }
    return QString::fromUtf16(appPalette.front().name);
}

QString moduleDescription(AppModule module)
{
    switch (module) {
    case AppModule::bills:
        return QStringLiteral("Vencimentos, calendário e contas que se repetem");
    case AppModule::cards:
        return QStringLiteral("Faturas, parcelamentos e limite");
    case AppModule::goals:
        return QStringLiteral("Caixinhas com valor-alvo e prazo");
    case AppModule::budget:
        return QStringLiteral("Limite de gastos por categoria no mês");
    }
    // Reached only by a value outside the four cases. Without a default label, compilers can warn
    // when a new module has no text.
    return {};
}

QList<AppModule> modulesWith(const QList<AppModule> &enabled, AppModule module, bool on)
{
    QList<AppModule> modules;
    // Walking the enumeration instead of editing the list fixes the order and drops duplicates, so
    // turning on a module that is already enabled changes nothing.
    for (const AppModule each : enumValues<AppModule>()) {
        const bool wanted = each == module ? on : enabled.contains(each);
        if (wanted) {
            modules.append(each);
        }
    }
    return modules;
}

QString backupSubtitle(const AppPreferences &preferences, const DateTime &now)
{
    const auto days = preferences.daysSinceBackup(now);
    if (!days) {
        return QStringLiteral("Nenhum backup ainda");
    }
    return QStringLiteral("Último backup há ") + QString::number(*days) + QStringLiteral(" dia(s)");
}

QString changePinTitle(int step)
{
    switch (step) {
    case 0:
        return QStringLiteral("Digite o PIN atual");
    case 1:
        return QStringLiteral("Digite o novo PIN");
    default:
        return QStringLiteral("Confirme o novo PIN");
    }
}

std::optional<QString> newPinProblem(const QString &pin)
{
    // The first digit is captured and must repeat five more times: "777777" matches, "777778" does
    // not. Other sequences such as "234567" pass.
    static const QRegularExpression sameDigit(QStringLiteral("^(\\d)\\1{5}$"));
    if (sameDigit.match(pin).hasMatch() || pin == u"123456" || pin == u"654321") {
        return QStringLiteral("PIN muito fácil. Escolha outro.");
    }
    return std::nullopt;
}

QString aboutLine(const QString &versionText)
{
    // Takes the part before the first plus sign; a version without one is kept whole.
    const QString release = versionText.section(u'+', 0, 0);
    return QStringLiteral("Versão ") + release + QStringLiteral(" · seus dados ficam apenas neste aparelho, criptografados.");
}

}  // namespace vorlek::features
