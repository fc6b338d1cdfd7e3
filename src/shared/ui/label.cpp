#include "shared/ui/label.h"

#include <QEvent>
#include <QPainter>

namespace vorlek::ui {

Label::Label(const QString &text, FontRole font, ColorRole color, QWidget *parent)
    : QLabel(parent), _font(font), _color(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    applyTheme();
}

void Label::setFontRole(FontRole font, int weight)
{
    _font = font;
    _weight = weight;
    applyTheme();
}

void Label::setColorRole(ColorRole color)
{
    _color = color;
    applyTheme();
}

void Label::setCustomColor(std::optional<QColor> color)
{
    _customColor = std::move(color);
    applyTheme();
}

void Label::setElided(bool elided)
{
    _elided = elided;
    setWordWrap(false);
    updateGeometry();
    update();
}

bool Label::event(QEvent *event)
{
    if (asksForTheme(event)) {
        applyTheme();
    }
    return QLabel::event(event);
}

void Label::paintEvent(QPaintEvent *event)
{
    if (!_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    painter.drawText(box, static_cast<int>(alignment() | Qt::TextSingleLine), shown);
}

QSize Label::minimumSizeHint() const
{
    if (_elided) {
        return {0, QLabel::minimumSizeHint().height()};
    }
    return QLabel::minimumSizeHint();
}

void Label::applyTheme()
{
    const app::Theme &theme = themeOf(this);
    QFont font = theme.text.*_font;
    if (_weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(_weight));
    }
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, _customColor.value_or(theme.colors.*_color));
    setPalette(p);
}

}  // namespace vorlek::ui
