#pragma once

#include "core/date_time.h"
#include "data/repositories/app_preferences.h"
#include "domain/enums.h"
#include "features/system_texts.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace vorlek::features {

struct PaletteColor {
    const char16_t *name;
    quint32 argb;
};

// The app colours, in the order they are offered.
inline constexpr std::array<PaletteColor, 8> appPalette{{
    {u"Azul-petróleo", 0xFF0E4D64},
    {u"Terracota", 0xFFA3401F},
    {u"Azul", 0xFF1E5AA8},
    {u"Índigo", 0xFF3C3489},
    {u"Roxo", 0xFF5E35B1},
    {u"Vinho", 0xFF8E244D},
    {u"Esmeralda", 0xFF0F6E56},
    {u"Grafite", 0xFF3D4A55},
}};

struct AutoLockChoice {
    int minutes;
    const char16_t *label;
};

// -1 never locks, 0 locks on leaving the app.
inline constexpr std::array<AutoLockChoice, 5> autoLockChoices{{
    {0, u"Ao sair do app"},
    {1, u"Após 1 minuto"},
    {5, u"Após 5 minutos"},
    {15, u"Após 15 minutos"},
    {-1, u"Nunca"},
}};

// "Não informado" for an empty name.
QString userNameSubtitle(const QString &userName);
QString profileCountSubtitle(int profiles);

// The stored minutes when they are one of the choices, else 5 (what the drop-down shows; the
// stored value itself stays until the user picks).
int shownAutoLockMinutes(int stored);

// The stored theme colour, or the first palette colour when none is stored.
quint32 currentAppColor(const AppPreferences &preferences);
// The palette name of the colour, or "Azul-petróleo" for a colour outside the palette.
QString appColorName(quint32 argb);

QString moduleDescription(AppModule module);
// The enabled set with `module` turned on or off, in the order of the enumeration.
QList<AppModule> modulesWith(const QList<AppModule> &enabled, AppModule module, bool on);

QString backupSubtitle(const AppPreferences &preferences, const DateTime &now);

// The change-PIN dialog's title at each step (0 current PIN, 1 new PIN, 2 confirmation).
QString changePinTitle(int step);
// "PIN muito fácil. Escolha outro." for six equal digits, "123456" and "654321"; else none.
std::optional<QString> newPinProblem(const QString &pin);

// The about line, with the version's release numbers ("1.2.1" of "1.2.1+5").
QString aboutLine(const QString &versionText);

}  // namespace vorlek::features
