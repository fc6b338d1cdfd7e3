#pragma once

#include "shared/icons/glyph.h"

#include <QWidget>

#include <optional>

namespace vorlek::ui {
class ListTile;
}

namespace vorlek::features {

// A 24-pixel pictogram in the on-surface-variant colour (or another), with an optional count
// badge at its top right; it lets clicks through to its row.
class GlyphMark : public QWidget {
    Q_OBJECT

public:
    // `badgeRoom` widens the mark so that a badge fits beside the pictogram's corner.
    explicit GlyphMark(ui::Glyph glyph, bool badgeRoom = false, QWidget *parent = nullptr);

    void setBadge(std::optional<int> count);
    std::optional<int> badge() const { return _badge; }
    void setColor(std::optional<QColor> color);


protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    ui::Glyph _glyph;
    std::optional<int> _badge;
    std::optional<QColor> _color;
};

// A clickable row of a settings-style list: leading icon, title, optional subtitle and, when
// asked, a chevron at the end.
ui::ListTile *menuRow(const QString &objectName, ui::Glyph glyph, const QString &title, const QString &subtitle = {},
                      bool chevron = true);

}  // namespace vorlek::features
