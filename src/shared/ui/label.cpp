/*
 * Extends QLabel with theme styling and with elision over one or several lines. Every style setter
 * stores its value and goes through applyTheme, which writes the resulting font and colour into
 * the widget's own font and palette, where both QLabel's painting and the elided painting find
 * them. For several lines, elidedLines does the wrapping, and heightForWidth and paintEvent both
 * rely on it, so the height asked for matches the lines drawn.
 */
#include "shared/ui/label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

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

void Label::setCustomColor(ThemeColor color)
{
    _customColor = std::move(color);
    applyTheme();
}

void Label::setElided(bool elided, int maxLines)
{
    _elided = elided;
    _maxLines = std::max(1, maxLines);
    // Wrapping goes off before the policy is read, because QLabel ties the height-for-width flag
    // to its own word wrap and would overwrite it. This happens for `elided` false too, so a
    // caller that wants wrapping back must turn it on again afterwards.
    setWordWrap(false);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(elidesOverLines());
    setSizePolicy(policy);
    updateGeometry();
    update();
}

bool Label::hasHeightForWidth() const
{
    return elidesOverLines() || QLabel::hasHeightForWidth();
}

int Label::heightForWidth(int width) const
{
    if (!elidesOverLines()) {
        return QLabel::heightForWidth(width);
    }
    const QMargins margins = contentsMargins();
    // Counts the lines really produced, not `_maxLines`: two lines at a spacing of 20 with no
    // margins give 40, even when three are allowed.
    const auto lines = static_cast<int>(std::max<qsizetype>(1, elidedLines(width - margins.left() - margins.right()).size()));
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QStringList Label::elidedLines(int width) const
{
    QStringList lines;
    const QString whole = text();
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Margins wider than the label make `width` zero or negative; the layout still gets at
        // least one pixel.
        line.setLineWidth(std::max(1, width));
        if (lines.size() == _maxLines - 1) {
            lines.append(fontMetrics().elidedText(whole.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(whole.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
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
    if (elidesOverLines()) {
        QRect line(box.left(), box.top(), box.width(), fontMetrics().lineSpacing());
        for (const QString &shown : elidedLines(box.width())) {
            // Lines stack from the top, one line spacing each as in heightForWidth, so only the
            // horizontal part of the alignment applies.
            painter.drawText(line, static_cast<int>((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine), shown);
            line.translate(0, line.height());
        }
        return;
    }
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    painter.drawText(box, static_cast<int>(alignment() | Qt::TextSingleLine), shown);
}

QSize Label::minimumSizeHint() const
{
    if (_elided) {
        // Lets a layout squeeze the label below the width of its text; otherwise there would be
        // little occasion to cut it.
        return {0, QLabel::minimumSizeHint().height()};
    }
    return QLabel::minimumSizeHint();
}

void Label::applyTheme()
{
    const ui::Theme &theme = themeOf(this);
    QFont font = theme.text.*_font;
    // Zero keeps the weight of the role's own font.
    if (_weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(_weight));
    }
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, _customColor.in(theme, theme.colors.*_color));
    setPalette(p);
}

}  // namespace vorlek::ui
