#pragma once

#include "shared/icons/glyph.h"

#include <QIcon>
#include <QWidget>

namespace vorlek::ui {

// The coloured circle of an account, card or category with its icon.
void paintEntityAvatar(QPainter &painter, const QRectF &circle, Glyph glyph, const QColor &color, bool dark);
// The same as an icon, for menus and drop-down items.
QIcon entityAvatarIcon(Glyph glyph, const QColor &color, bool dark, int size = 24);

class EntityAvatar : public QWidget {
    Q_OBJECT

public:
    EntityAvatar(Glyph glyph, const QColor &color, int size = 40, QWidget *parent = nullptr);
    static EntityAvatar *fromKey(quint32 argb, QStringView iconKey, int size = 40, QWidget *parent = nullptr);

    Glyph glyph() const { return _glyph; }
    QColor color() const { return _color; }
    int diameter() const { return _size; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph _glyph;
    QColor _color;
    int _size;
};

}  // namespace vorlek::ui
