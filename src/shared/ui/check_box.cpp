/*
 * Draws a tick box and pairs it with a wrapping label in a row. The row keeps no checked state:
 * its getter and setter go to the box, and the box's toggled signal is passed on as its own.
 */
#include "shared/ui/check_box.h"

#include "shared/icons/glyph.h"
#include "shared/ui/button_keys.h"
#include "shared/ui/label.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace vorlek::ui {

CheckBox::CheckBox(QWidget *parent) : QAbstractButton(parent)
{
    clickOnEnter(*this);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &colors = themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath halo;
    halo.addEllipse(QRectF(rect()));
    paintStateLayer(painter, halo, isChecked() ? colors.primary : colors.onSurface, underMouse(), isDown(),
                    hasFocus() && showsFocusRing(this));
    // The 18 px square sits in the middle of the 40 px widget, (40 - 18) / 2 = 11; the rest is
    // halo and click area.
    const QRectF square(11, 11, 18, 18);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.primary);
        painter.drawRoundedRect(square, 2, 2);
        paintGlyph(painter, square, glyphs::check, colors.onPrimary, 16);
    } else {
        painter.setPen(QPen(colors.onSurfaceVariant, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 px pen is centred on the path, so insetting by 1 makes the empty box cover the
        // same 18 px as the ticked one.
        painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), 2, 2);
    }
}

CheckRow::CheckRow(const QString &text, QWidget *parent) : QWidget(parent), _box(new CheckBox)
{
    // The box has no text of its own, so assistive tools need the name set here.
    _box->setAccessibleName(text);
    auto *label = new Label(text, &ui::TextTheme::bodyMedium);
    label->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(_box, 0, Qt::AlignVCenter);
    row->addWidget(label, 1);
    setCursor(Qt::PointingHandCursor);
    connect(_box, &QAbstractButton::toggled, this, &CheckRow::toggled);
}

bool CheckRow::isChecked() const
{
    return _box->isChecked();
}

void CheckRow::setChecked(bool checked)
{
    _box->setChecked(checked);
}

void CheckRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // click() goes the way of a real click: it emits clicked as well as toggled, and does
        // nothing on a disabled box.
        _box->click();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace vorlek::ui
