#pragma once

#include "shared/icons/glyph.h"

#include <QMenu>

namespace vorlek::ui {

// The menu behind an app bar's "more" button: items with their icons, and destructive items
// (such as deleting) with text and icon in the error colour. Coloured from the theme of its
// parent (the button it opens from) each time it opens.
class OverflowMenu : public QMenu {
    Q_OBJECT

public:
    explicit OverflowMenu(QWidget *parent);

    QAction *addItem(Glyph glyph, const QString &text, bool destructive = false);
    static bool isDestructive(const QAction *action);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    void applyTheme();

    QList<QPair<QAction *, Glyph>> _glyphs;
};

}  // namespace vorlek::ui
