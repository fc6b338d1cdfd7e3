/*
 * Draws an on/off control by hand and wraps it in a clickable list row. The inner switch holds the
 * only checked state: a click on the row becomes a click on the switch, and the row reads and sets
 * its value through it. Two signals leave the switch with different reach, one for clicks alone
 * and one for every change of state.
 */
#include "shared/ui/switch.h"

#include "shared/ui/button_keys.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QAccessible>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

Switch::Switch(QWidget *parent) : QAbstractButton(parent)
{
    clickOnEnter(*this);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const
{
    return {52, 32};
}

void Switch::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &c = themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred in height and inset by 1 so that the 2 px outline stays inside: at 52 by 32 the
    // track runs from 1 to 51 and is 30 high, which makes the end radius 15.
    const QRectF track = QRectF(0, (height() - 32) / 2.0, 52, 32).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    const qreal disabled = isEnabled() ? 1.0 : 0.38;
    painter.setPen(on ? Qt::NoPen : QPen(ui::withOpacity(c.outline, disabled), 2));
    painter.setBrush(on ? ui::withOpacity(c.primary, disabled) : ui::withOpacity(c.surfaceContainerHighest, disabled));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // A diameter, halved when drawn; the off handle swells from 16 to 28 while pressed.
    const qreal handle = on ? 24 : (isDown() ? 28 : 16);
    // The handle sits on the centre of an end cap: x is 16 when off and 36 when on.
    const qreal cx = on ? track.right() - 15 : track.left() + 15;
    const QPointF centre(cx, track.center().y());
    // Painted before the handle so that the handle lies on top; with both focus and hover, the
    // focus strength of 0.12 wins.
    if (isEnabled() && (underMouse() || hasFocus())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(on ? c.primary : c.onSurface, hasFocus() ? 0.12 : 0.08));
        painter.drawEllipse(centre, 20, 20);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? ui::withOpacity(c.onPrimary, disabled) : ui::withOpacity(c.outline, disabled));
    painter.drawEllipse(centre, handle / 2, handle / 2);
    if (on) {
        paintGlyph(painter, QRectF(centre.x() - 8, centre.y() - 8, 16, 16), glyphs::check, c.primary, 16);
    }
}

SwitchTile::SwitchTile(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent), _tile(new ListTile(title, subtitle)), _switch(new Switch)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_tile);
    _tile->setTrailing(_switch);
    _tile->setClickable(true);
    // The row takes the focus; the switch itself stays out of the tab chain.
    _switch->setFocusPolicy(Qt::NoFocus);
    connect(_tile, &ListTile::clicked, _switch, &QAbstractButton::click);
    // A button emits clicked for click() but not for setChecked(), which keeps changes made by
    // code out of this signal.
    connect(_switch, &QAbstractButton::clicked, this, &SwitchTile::toggled);
    // Unlike clicked, this also fires when code changes the state, so the row is refreshed then
    // too.
    connect(_switch, &QAbstractButton::toggled, _tile, [this] {
        _tile->update();
        // The row stands for the switch with assistive tools, so its checked state changed too.
        QAccessible::State changed;
        // Marks which state changed, not its new value; true is right for switching off as well.
        changed.checked = true;
        QAccessibleStateChangeEvent event(_tile, changed);
        QAccessible::updateAccessibility(&event);
    });
    _switch->setAccessibleName(title);
}

void SwitchTile::setChecked(bool checked)
{
    _switch->setChecked(checked);
}

bool SwitchTile::isChecked() const
{
    return _switch->isChecked();
}

void SwitchTile::setTitle(const QString &title)
{
    _tile->setTitle(title);
    _switch->setAccessibleName(title);
}

void SwitchTile::setSubtitle(const QString &subtitle)
{
    _tile->setSubtitle(subtitle);
}

void SwitchTile::setLeadingGlyph(Glyph glyph)
{
    _tile->setLeadingGlyph(glyph);
}

}  // namespace vorlek::ui
