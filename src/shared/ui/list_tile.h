#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/theme_access.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace vorlek::ui {

class Label;

// One row of a list: an optional leading element, a title with an optional subtitle below it
// and an optional trailing element. Clickable rows react to the mouse, Enter and Space.
class ListTile : public QWidget {
    Q_OBJECT

public:
    explicit ListTile(const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // An icon in on-surface-variant (or the given colour) as leading element.
    void setLeadingGlyph(Glyph glyph, ThemeColor color = {});
    void setLeading(QWidget *leading);
    void setTrailing(QWidget *trailing);
    // Title (and leading icon) in another colour, such as the error colour of a delete row.
    void setAccentColor(ThemeColor color);
    void setClickable(bool clickable);
    bool isClickable() const { return _clickable; }
    QString title() const;
    QString subtitle() const;
    QWidget *trailing() const { return _trailing; }

    Label *titleLabel() const { return _title; }
    Label *subtitleLabel() const { return _subtitle; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    QHBoxLayout *_row;
    QWidget *_leading = nullptr;
    QWidget *_trailing = nullptr;
    Label *_title;
    Label *_subtitle;
    Glyph _leadingGlyph;
    ThemeColor _leadingColor;
    ThemeColor _accent;
    bool _clickable = false;
};

}  // namespace vorlek::ui
