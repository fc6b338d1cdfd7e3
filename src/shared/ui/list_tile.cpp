/*
 * Builds a list row from a horizontal layout, with the two labels in a stretching column between
 * the optional leading and trailing widgets. The labels draw themselves, while the tile paints the
 * hover and focus layer and the leading glyph, for which the layout holds only an empty box. Mouse
 * and keyboard input end in the same clicked signal, and only while the row is clickable.
 */
#include "shared/ui/list_tile.h"

#include "shared/ui/label.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

// Height of the box reserved for a leading glyph; its width of 24 matches the size at which
// paintEvent draws the glyph.
constexpr int leadingIconBox = 40;

}  // namespace

ListTile::ListTile(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent),
      _row(new QHBoxLayout(this)),
      _title(new Label(title, &ui::TextTheme::bodyLarge, &ui::ColorScheme::onSurface)),
      _subtitle(new Label(subtitle, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant))
{
    const int vertical = themeOf(this).shapes.listTileVerticalPadding;
    _row->setContentsMargins(16, vertical, 16, vertical);
    _row->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    _row->addLayout(texts, 1);
    _subtitle->setWordWrap(true);
    // Must follow addLayout, which makes the tile the parent of both labels: showing a label
    // without a parent would open it as a window of its own.
    _subtitle->setVisible(!subtitle.isEmpty());
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setMinimumHeight(56);
}

void ListTile::setTitle(const QString &title)
{
    _title->setText(title);
}

QString ListTile::title() const
{
    return _title->text();
}

QString ListTile::subtitle() const
{
    return _subtitle->text();
}

void ListTile::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

void ListTile::setLeadingGlyph(Glyph glyph, ThemeColor color)
{
    _leadingGlyph = glyph;
    _leadingColor = std::move(color);
    // The box only holds the space in the row, so a later call with another glyph or colour keeps
    // it and just repaints.
    if (_leading == nullptr) {
        auto *box = new QWidget(this);
        box->setFixedSize(24, leadingIconBox);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        setLeading(box);
    }
    update();
}

// The tile takes ownership of the widget and deletes the one it replaces; null leaves the row
// without a leading element. Deletion waits for the event loop, so a widget can be replaced from a
// handler of its own signal.
void ListTile::setLeading(QWidget *leading)
{
    if (_leading != nullptr) {
        _row->removeWidget(_leading);
        _leading->deleteLater();
    }
    _leading = leading;
    if (leading != nullptr) {
        _row->insertWidget(0, leading, 0, Qt::AlignVCenter);
    }
}

void ListTile::setTrailing(QWidget *trailing)
{
    if (_trailing != nullptr) {
        _row->removeWidget(_trailing);
        _trailing->deleteLater();
    }
    _trailing = trailing;
    if (trailing != nullptr) {
        // Added at the end of the row; the text column has the only stretch, so this widget sits
        // at the right edge in a left-to-right layout.
        _row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

void ListTile::setAccentColor(ThemeColor color)
{
    _accent = std::move(color);
    // The title needs the colour handed over because it paints itself; the glyph picks up
    // `_accent` in paintEvent.
    _title->setCustomColor(_accent);
    update();
}

void ListTile::setClickable(bool clickable)
{
    _clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ListTile::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_clickable) {
        QPainterPath shape;
        shape.addRect(rect());
        paintStateLayer(painter, shape, theme.colors.onSurface, underMouse(), false, hasFocus());
    }
    if (!_leadingGlyph.isNull() && _leading != nullptr) {
        // The accent wins over the glyph's own colour, which wins over on-surface-variant.
        const QColor color = _accent.in(theme, _leadingColor.in(theme, theme.colors.onSurfaceVariant));
        paintGlyph(painter, QRectF(_leading->geometry()), _leadingGlyph, color, 24);
    }
}

void ListTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Checking the position lets the user cancel: a button released outside the row gives no
    // click.
    if (_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ListTile::keyPressEvent(QKeyEvent *event)
{
    if (_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                       || event->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ListTile::event(QEvent *event)
{
    // A repaint is enough here, since paintEvent looks the colours up again and the labels restyle
    // themselves.
    if (isThemeChange(event)) {
        update();
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
