#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/glyph_icon.h"

#include <QWidget>

#include <optional>

namespace vorlek::ui {
class ListTile;
}

namespace vorlek::features {

// A line of text led by a muted pictogram: the points of the sync card and the information rows.
QWidget *syncPoint(ui::Glyph glyph, const QString &text, QWidget *parent);

// A tappable row: pictogram (in `iconColor` when given), title, second line and a chevron when
// `chevron`.
ui::ListTile *choiceTile(ui::Glyph glyph, const QString &title, const QString &subtitle,
                         ui::ThemeColor iconColor, bool chevron, QWidget *parent);

}  // namespace vorlek::features
