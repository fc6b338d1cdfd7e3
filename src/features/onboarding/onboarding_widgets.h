#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/theme_access.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace vorlek::ui {
class Label;
class TextField;
}  // namespace vorlek::ui

namespace vorlek::features {

// One line of text behind an icon in the primary colour.
class Bullet : public QWidget {
    Q_OBJECT

public:
    Bullet(ui::Glyph glyph, const QString &text, QWidget *parent = nullptr);
};

// A large radio choice: icon, title, description and a radio mark; the whole card is the button.
class ChoiceCard : public QAbstractButton {
    Q_OBJECT

public:
    ChoiceCard(ui::Glyph glyph, const QString &title, const QString &description, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyColors();

    ui::Glyph _glyph;
    ui::Label *_title;
    ui::Label *_description;
};

}  // namespace vorlek::features
