/*
 * Draws the choices of colours and icons as checkable round buttons and groups them into pickers
 * that keep at most one distinct value checked. The checked state of the buttons is the only
 * record of the selection: setSelected writes it and selected reads it back. A click goes through
 * setSelected first and is then announced by the picker's signal, while a selection made by code
 * emits no such signal.
 */
#include "shared/display/pickers.h"

#include "shared/display/entity_avatar.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/button_keys.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

namespace {

// In the palette's order.
constexpr std::array<QStringView, colorPalette.size()> paletteColorNames{
    u"Verde-azulado", u"Azul", u"Índigo", u"Roxo", u"Rosa", u"Vermelho", u"Laranja-escuro",
    u"Laranja", u"Amarelo", u"Verde-claro", u"Verde", u"Ciano", u"Marrom", u"Cinza-azulado",
};

constexpr int swatchDiameter = 40;
constexpr int swatchSpacing = 10;
constexpr int avatarSize = 44;
constexpr int ringGap = 2;
constexpr int ringWidth = 2;
// The avatar's box leaves room for its ring, so boxes sit 2 apart to keep avatars 8 apart.
constexpr int avatarBox = avatarSize + 2 * (ringGap + ringWidth) - 2;
// With the sizes above the box is 44 + 2 * (2 + 2) - 2 = 50 wide and the spacing 8 - (50 - 44) =
// 2. Each box leaves 3 on either side of its avatar, so neighbours are 3 + 2 + 3 = 8 apart.
constexpr int avatarBoxSpacing = 8 - (avatarBox - avatarSize);

// One avatar button of the icon picker. It keeps its key to look up the icon at each paint, and
// its colour can change later without rebuilding the button.
class IconOption : public QAbstractButton {
public:
    IconOption(const QString &key, const QColor &color) : _key(key), _color(color)
    {
        clickOnEnter(*this);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(avatarBox, avatarBox);
        setAccessibleName(iconName(key));
    }

    void setColor(const QColor &color)
    {
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::Theme &theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF avatar((width() - avatarSize) / 2.0, (height() - avatarSize) / 2.0, avatarSize, avatarSize);
        paintEntityAvatar(painter, avatar, iconFor(_key), _color, theme.isDark());
        if (isChecked()) {
            painter.setPen(QPen(theme.colors.primary, ringWidth));
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on the line it draws, so the ellipse grows by the gap plus half the
            // pen, 2 + 1 = 3, which leaves a clear gap of 2 between avatar and ring.
            const qreal grow = ringGap + ringWidth / 2.0;
            painter.drawEllipse(avatar.adjusted(-grow, -grow, grow, grow));
        }
        if (hasFocus()) {
            paintFocusRing(painter, rect(), width() / 2.0, theme.colors.secondary);
        }
    }

private:
    QString _key;
    QColor _color;
};

}  // namespace

QString paletteColorName(quint32 argb)
{
    // The position in the palette picks the name, so both arrays must keep the same order; the
    // shared size alone does not check that. The comparison includes the alpha byte: 0xFF1E88E5 at
    // position 1 gives "Azul", but the same colour with another alpha falls through to "Cor".
    for (size_t i = 0; i < colorPalette.size(); ++i) {
        if (colorPalette[i] == argb) {
            return paletteColorNames[i].toString();
        }
    }
    return QStringLiteral("Cor");
}

ColorSwatch::ColorSwatch(quint32 argb, int diameter, QWidget *parent)
    : QAbstractButton(parent), _argb(argb), _diameter(diameter)
{
    clickOnEnter(*this);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(diameter, diameter);
    setAccessibleName(paletteColorName(argb));
}

QSize ColorSwatch::sizeHint() const
{
    return {_diameter, _diameter};
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, _diameter, _diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(_argb));
    painter.drawEllipse(circle);
    if (isChecked()) {
        constexpr qreal ring = 3;
        painter.setPen(QPen(theme.colors.onSurface, ring));
        painter.setBrush(Qt::NoBrush);
        // Moving the outline in by half the pen, 1.5, keeps the whole 3 wide stroke inside the
        // widget, where it would otherwise be cut off at the edge.
        painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        paintGlyph(painter, circle, glyphs::check, Qt::white, 20);
    }
    if (hasFocus()) {
        // Drawn last, so the dotted focus line stays visible over the ring of a checked swatch.
        painter.setPen(QPen(theme.colors.secondary, 2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}

ColorPicker::ColorPicker(quint32 selected, QWidget *parent) : QWidget(parent)
{
    auto *flow = new FlowLayout(this, swatchSpacing, swatchSpacing);
    for (const quint32 argb : colorPalette) {
        auto *swatch = new ColorSwatch(argb, swatchDiameter);
        _swatches.append(swatch);
        flow->addWidget(swatch);
        // Qt toggles a checkable button before it emits clicked, so a click on the checked swatch
        // has just unchecked it. Calling setSelected checks it again and clears the others, and
        // the selection is up to date when colorChosen is emitted.
        connect(swatch, &QAbstractButton::clicked, this, [this, argb] {
            setSelected(argb);
            emit colorChosen(argb);
        });
    }
    setSelected(selected);
}

void ColorPicker::setSelected(quint32 argb)
{
    for (ColorSwatch *swatch : std::as_const(_swatches)) {
        swatch->setChecked(swatch->argb() == argb);
    }
}

std::optional<quint32> ColorPicker::selected() const
{
    for (const ColorSwatch *swatch : _swatches) {
        if (swatch->isChecked()) {
            return swatch->argb();
        }
    }
    return std::nullopt;
}

ColorSwatch *ColorPicker::swatch(int index) const
{
    // An index out of range gives a null pointer, as QList::value returns a default value there.
    return _swatches.value(index);
}

IconPicker::IconPicker(QStringList keys, const QString &selected, const QColor &color, QWidget *parent)
    : QWidget(parent), _keys(std::move(keys))
{
    auto *flow = new FlowLayout(this, avatarBoxSpacing, avatarBoxSpacing);
    for (const QString &key : std::as_const(_keys)) {
        auto *option = new IconOption(key, color);
        _options.append(option);
        flow->addWidget(option);
        // The key is captured by copy, so the handler does not depend on the loop's reference. As
        // in the colour picker, setSelected undoes the toggle of a click on the option already
        // checked.
        connect(option, &QAbstractButton::clicked, this, [this, key] {
            setSelected(key);
            emit iconChosen(key);
        });
    }
    setSelected(selected);
}

void IconPicker::setSelected(const QString &key)
{
    // Options and keys are matched by position: the constructor adds one option per key and
    // neither list changes afterwards.
    for (int i = 0; i < _options.size(); ++i) {
        _options[i]->setChecked(_keys[i] == key);
    }
}

std::optional<QString> IconPicker::selected() const
{
    for (int i = 0; i < _options.size(); ++i) {
        if (_options[i]->isChecked()) {
            return _keys[i];
        }
    }
    return std::nullopt;
}

void IconPicker::setColor(const QColor &color)
{
    for (QAbstractButton *option : std::as_const(_options)) {
        // The cast holds because the constructor puts nothing but IconOption objects into the
        // list.
        static_cast<IconOption *>(option)->setColor(color);
    }
}

QAbstractButton *IconPicker::option(int index) const
{
    return _options.value(index);
}

}  // namespace vorlek::ui
