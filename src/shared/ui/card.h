#pragma once

#include "shared/ui/theme_access.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vorlek::ui {

// A flat rounded panel in the low surface container colour; children go in `layout()`.
class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(QWidget *parent = nullptr);

    QVBoxLayout *body() const { return _body; }
    // Another background (a coloured banner), read from the theme at every paint; none goes
    // back to the role.
    void setColor(ThemeColor color);
    // The surface role it paints when no colour is given. On a surface that is itself the low
    // container (a sheet), a higher container keeps the card apart from it.
    void setSurfaceRole(ColorRole role);
    // Whether the whole card reacts to clicks and Enter.
    void setClickable(bool clickable);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *_body;
    ThemeColor _color;
    ColorRole _surfaceRole = &ui::ColorScheme::surfaceContainerLow;
    bool _clickable = false;
};

}  // namespace vorlek::ui
