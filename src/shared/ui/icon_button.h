#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/theme_access.h"

#include <QAbstractButton>

#include <optional>

namespace vorlek::ui {

// A round 40-pixel button holding one icon, with an optional badge at its corner.
class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit IconButton(Glyph glyph, const QString &tooltip = {}, QWidget *parent = nullptr);

    void setGlyph(Glyph glyph);
    Glyph glyph() const { return _glyph; }
    // Icon colour in place of on-surface-variant, read from the theme at every paint; none goes
    // back to it.
    void setIconColor(ThemeColor color);
    // No badge, a dot (0) or a count.
    void setBadge(std::optional<int> count);
    std::optional<int> badge() const { return _badge; }
    void setIconSize(int pixels);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph _glyph;
    ThemeColor _iconColor;
    std::optional<int> _badge;
    int _iconSize = 24;
};

}  // namespace vorlek::ui
