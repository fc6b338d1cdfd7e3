#pragma once

#include "shared/icons/glyph.h"

#include <QColor>
#include <QWidget>

namespace vorlek::features {

// Where the avatar's colour comes from; the theme's colours are read when painting.
enum class AvatarTone { given, transfer, outline };

// The leading circle of a bill or series row: an icon on a colour (a category's, the transfer
// colour or the outline colour); with `badge`, a small repeat mark at the lower right.
class BillAvatar : public QWidget {
    Q_OBJECT

public:
    static constexpr int diameter = 40;
    BillAvatar(ui::Glyph glyph, AvatarTone tone, QColor color, bool badge, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::Glyph _glyph;
    AvatarTone _tone;
    QColor _color;
    bool _badge;
};

}  // namespace vorlek::features
