/*
 * Paints the round icon of a bill row and, on request, a small repeat badge over its lower right.
 * The widget is a fixed square of 44 pixels with or without the badge, so rows of both kinds line
 * up.
 */
#include "features/bills/bill_avatar.h"

#include "shared/icons/glyph.h"
#include "shared/display/entity_avatar.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::features {

namespace {
// The badge reaches this far beyond the avatar's edges.
constexpr int badgeOverhang = 4;
constexpr int badgeDiameter = 18;
}  // namespace

BillAvatar::BillAvatar(ui::Glyph glyph, AvatarTone tone, QColor color, bool badge, QWidget *parent)
    : QWidget(parent), _glyph(glyph), _tone(tone), _color(color), _badge(badge)
{
    setFixedSize(sizeHint());
    // Clicks pass through to the row beneath, so the avatar does not block them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize BillAvatar::sizeHint() const
{
    return {diameter + badgeOverhang, diameter + badgeOverhang};
}

void BillAvatar::paintEvent(QPaintEvent *)
{
    const auto &theme = ui::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, diameter, diameter);
    // The stored colour counts only for the given tone; the other two ignore it.
    const QColor color = _tone == AvatarTone::transfer ? theme.finance.transfer
                         : _tone == AvatarTone::outline ? theme.colors.outline
                                                        : _color;
    ui::paintEntityAvatar(painter, circle, _glyph, color, theme.isDark());
    if (_badge) {
        // The badge starts at 40 + 4 - 18 = 26 and ends at 44, the widget's edge. Its
        // surface-coloured disc goes down before the glyph, to set it off from the avatar.
        const QRectF badge(diameter + badgeOverhang - badgeDiameter, diameter + badgeOverhang - badgeDiameter,
                           badgeDiameter, badgeDiameter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colors.surface);
        painter.drawEllipse(badge);
        ui::paintGlyph(painter, badge, ui::glyphs::autorenew, theme.colors.primary, 14);
    }
}

}  // namespace vorlek::features
