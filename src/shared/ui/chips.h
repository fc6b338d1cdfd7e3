#pragma once

#include "shared/icons/glyph.h"

#include <QAbstractButton>

namespace vorlek::ui {

// A chip that is on or off; on shows a check mark before the label on the tonal colour.
class ChoiceChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit ChoiceChip(const QString &text, QWidget *parent = nullptr);

    // An icon before the label while the chip is off.
    void setGlyph(Glyph glyph);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph _glyph;
};

// A chip that runs an action, with an icon before its label.
class ActionChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit ActionChip(const QString &text, Glyph glyph = {}, QWidget *parent = nullptr);

    void setGlyph(Glyph glyph);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph _glyph;
};

}  // namespace vorlek::ui
