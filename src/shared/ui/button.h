#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/theme_access.h"

#include <QAbstractButton>

namespace vorlek::ui {

// The common push button in its four emphases.
class Button : public QAbstractButton {
    Q_OBJECT

public:
    enum class Variant { filled, tonal, outlined, text };

    explicit Button(const QString &text, Variant variant = Variant::filled, QWidget *parent = nullptr);

    Variant variant() const { return _variant; }
    void setGlyph(Glyph glyph);
    // Error colours, for actions that destroy data.
    void setDestructive(bool destructive);
    bool isDestructive() const { return _destructive; }
    // Content colour in place of the role (a text button on a coloured panel), read from the
    // theme at every paint.
    void setContentColor(ThemeColor color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Colors {
        QColor container;
        QColor content;
        QColor border;
    };
    Colors colors() const;
    QFont labelFont() const;

    Variant _variant;
    Glyph _glyph;
    bool _destructive = false;
    ThemeColor _contentColor;
};

}  // namespace vorlek::ui
