#pragma once

#include "shared/icons/glyph.h"

#include <QAbstractButton>

namespace vorlek::ui {

// The floating action button: a 56-pixel rounded square with an icon, or, extended, the icon
// and a label in a wider pill.
class FloatingActionButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit FloatingActionButton(Glyph glyph, const QString &label = {}, QWidget *parent = nullptr);

    // Extended buttons show their label; compact ones carry it as tooltip.
    void setExtended(bool extended);
    bool isExtended() const { return _extended; }
    void setElevation(int elevation);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph _glyph;
    bool _extended;
    int _elevation = -1;
};

}  // namespace vorlek::ui
