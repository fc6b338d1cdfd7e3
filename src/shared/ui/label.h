#pragma once

#include "shared/ui/theme_access.h"

#include <QLabel>

#include <optional>

namespace vorlek::ui {

// A line or paragraph of plain text in one style of the type scale and one colour role, kept
// in step with the theme. Plain text only: user and imported texts must never become markup.
class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(const QString &text = {}, FontRole font = &ui::TextTheme::bodyMedium,
                   ColorRole color = &ui::ColorScheme::onSurface, QWidget *parent = nullptr);

    void setFontRole(FontRole font, int weight = 0);
    void setColorRole(ColorRole color);
    // A colour outside the scheme (finance colours, on-header), read from the theme whenever it
    // changes; none goes back to the role.
    void setCustomColor(ThemeColor color);
    // Cut with an ellipsis where the text no longer fits, after at most `maxLines` lines (wrapped
    // at word boundaries, or anywhere in a long word such as a folder path).
    void setElided(bool elided, int maxLines = 1);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QSize minimumSizeHint() const override;

private:
    void applyTheme();
    bool elidesOverLines() const { return _elided && _maxLines > 1; }
    QStringList elidedLines(int width) const;

    FontRole _font;
    int _weight = 0;
    ColorRole _color;
    ThemeColor _customColor;
    bool _elided = false;
    int _maxLines = 1;
};

}  // namespace vorlek::ui
