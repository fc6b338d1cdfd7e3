#pragma once

#include "shared/theme/theme.h"

#include <functional>
#include <optional>
#include <type_traits>

class QEvent;
class QWidget;

namespace vorlek::ui {

using ColorRole = QColor ui::ColorScheme::*;
using FinanceRole = QColor ui::FinanceColors::*;
using FontRole = QFont ui::TextTheme::*;

// The theme of the nearest attached host above `widget`; outside any host the default light
// theme, so that a control painted on its own still looks right.
const ui::Theme &themeOf(const QWidget *widget);

bool isThemeChange(const QEvent *event);

// Events after which a themed control reads its theme again: a theme change, or a move that
// may have put it under another host (new parent, first polish, shown).
bool asksForTheme(const QEvent *event);

// A colour that a control looks up in its theme each time it paints: a role of the scheme, a
// finance colour or any rule over the theme (a due date's colour). A colour taken from the
// theme once would keep the theme of that moment, which is the light default for a widget not
// yet in a window. A fixed colour (white on a card face) is one too; empty is the control's own.
class ThemeColor {
public:
    ThemeColor() = default;
    ThemeColor(std::nullopt_t) {}
    ThemeColor(const QColor &fixed) : _pick([fixed](const ui::Theme &) { return fixed; }) {}
    ThemeColor(Qt::GlobalColor fixed) : ThemeColor(QColor(fixed)) {}
    ThemeColor(const std::optional<QColor> &fixed)
    {
        if (fixed) {
            *this = ThemeColor(*fixed);
        }
    }
    ThemeColor(ColorRole role) : _pick([role](const ui::Theme &theme) { return theme.colors.*role; }) {}
    ThemeColor(FinanceRole role) : _pick([role](const ui::Theme &theme) { return theme.finance.*role; }) {}
    template<typename Rule>
        requires std::is_invocable_r_v<QColor, const Rule &, const ui::Theme &>
    ThemeColor(Rule rule) : _pick(std::move(rule))
    {
    }

    bool isSet() const { return static_cast<bool>(_pick); }
    // The colour in `theme`; `fallback` when empty.
    QColor in(const ui::Theme &theme, const QColor &fallback) const { return _pick ? _pick(theme) : fallback; }

private:
    std::function<QColor(const ui::Theme &)> _pick;
};

}  // namespace vorlek::ui
