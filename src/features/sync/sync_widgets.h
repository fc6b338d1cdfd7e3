#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/theme_access.h"

#include <QWidget>

#include <optional>

namespace vorlek::ui {
class ListTile;
}

namespace vorlek::features {

// One pictogram of a fixed size in a colour role of the theme (or a colour of its own).
class GlyphIcon : public QWidget {
    Q_OBJECT
public:
    GlyphIcon(ui::Glyph glyph, int size, ui::ColorRole role, QWidget *parent = nullptr);
    void setCustomColor(std::optional<QColor> color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::Glyph _glyph;
    int _size;
    ui::ColorRole _role;
    std::optional<QColor> _custom;
};

// A line of text led by a muted pictogram: the points of the sync card and the information rows.
QWidget *syncPoint(ui::Glyph glyph, const QString &text, QWidget *parent);

// A tappable row: pictogram (in `iconColor` when given), title, second line and a chevron when
// `chevron`.
ui::ListTile *choiceTile(ui::Glyph glyph, const QString &title, const QString &subtitle,
                         std::optional<QColor> iconColor, bool chevron, QWidget *parent);

}  // namespace vorlek::features
