#pragma once

#include "shared/theme/theme.h"

class QEvent;
class QWidget;

namespace vorlek::ui {

using ColorRole = QColor app::ColorScheme::*;
using FontRole = QFont app::TextTheme::*;

// The theme of the nearest attached host above `widget`; outside any host the default light
// theme, so that a control painted on its own still looks right.
const app::Theme &themeOf(const QWidget *widget);

bool isThemeChange(const QEvent *event);

// Events after which a themed control reads its theme again: a theme change, or a move that
// may have put it under another host (new parent, first polish, shown).
bool asksForTheme(const QEvent *event);

}  // namespace vorlek::ui
