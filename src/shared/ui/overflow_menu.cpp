/*
 * Keeps each item's action together with its glyph, so that the icons can be drawn again whenever
 * the colours may have changed. The destructive mark travels on the action itself as a dynamic
 * property; `applyTheme` reads it for the icon and `initStyleOption` for the text.
 */
#include "shared/ui/overflow_menu.h"

#include "shared/ui/theme_access.h"

#include <QStyleOptionMenuItem>

namespace vorlek::ui {

namespace {

constexpr char destructiveProperty[] = "vorlekDestructive";
constexpr int iconSize = 24;

}  // namespace

OverflowMenu::OverflowMenu(QWidget *parent) : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, &OverflowMenu::applyTheme);
}

QAction *OverflowMenu::addItem(Glyph glyph, const QString &text, bool destructive)
{
    QAction *action = addAction(text);
    action->setProperty(destructiveProperty, destructive);
    _glyphs.append({action, glyph});
    // Not left to `aboutToShow` alone: a caller may ask for `sizeHint` before the menu first
    // opens, and the font and icons count towards it.
    applyTheme();
    return action;
}

bool OverflowMenu::isDestructive(const QAction *action)
{
    // A null action, or one added without `addItem`, counts as not destructive.
    return action != nullptr && action->property(destructiveProperty).toBool();
}

void OverflowMenu::applyTheme()
{
    const ui::Theme &theme = themeOf(parentWidget());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.colors.surfaceContainer);
    palette.setColor(QPalette::Base, theme.colors.surfaceContainer);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, theme.colors.onSurface);
    }
    palette.setColor(QPalette::Highlight, ui::blend(theme.colors.onSurface, 0.08, theme.colors.surfaceContainer));
    palette.setColor(QPalette::HighlightedText, theme.colors.onSurface);
    setPalette(palette);
    setFont(theme.text.bodyLarge);
    // Icons are drawn for the screen's pixel ratio, so they stay sharp on dense displays.
    const qreal ratio = devicePixelRatioF();
    for (const auto &[action, glyph] : std::as_const(_glyphs)) {
        const QColor color = isDestructive(action) ? theme.colors.error : theme.colors.onSurfaceVariant;
        action->setIcon(QIcon(glyphPixmap(glyph, color, iconSize, ratio)));
    }
}

void OverflowMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (isDestructive(action)) {
        const QColor error = themeOf(parentWidget()).colors.error;
        // `HighlightedText` is among the roles so that the item keeps the error colour while it is
        // highlighted.
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
            option->palette.setColor(role, error);
        }
    }
}

}  // namespace vorlek::ui
