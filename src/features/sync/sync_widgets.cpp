/*
 * Builds the two kinds of row used by the sync screens, one for reading and one for tapping. Both
 * come back owned by `parent` through Qt's object tree, so callers must not delete them
 * separately.
 */
#include "features/sync/sync_widgets.h"

#include "shared/ui/card.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"

#include <QHBoxLayout>

namespace vorlek::features {

QWidget *syncPoint(ui::Glyph glyph, const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    // Aligned to the top so that the icon stays beside the first line when the text wraps.
    layout->addWidget(new ui::GlyphIcon(glyph, 20, &ui::ColorScheme::onSurfaceVariant, row), 0, Qt::AlignTop);
    auto *label = new ui::Label(text, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurface, row);
    label->setWordWrap(true);
    // The stretch gives the label all the width the icon leaves.
    layout->addWidget(label, 1);
    return row;
}

ui::ListTile *choiceTile(ui::Glyph glyph, const QString &title, const QString &subtitle,
                         ui::ThemeColor iconColor, bool chevron, QWidget *parent)
{
    auto *tile = new ui::ListTile(title, subtitle, parent);
    tile->setLeadingGlyph(glyph, std::move(iconColor));
    if (chevron) {
        tile->setTrailing(new ui::GlyphIcon(ui::glyphs::chevronRight, 24, &ui::ColorScheme::onSurfaceVariant, tile));
    }
    // The tile does nothing by itself; the caller connects to its `clicked` signal.
    tile->setClickable(true);
    return tile;
}

}  // namespace vorlek::features
