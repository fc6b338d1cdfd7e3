#pragma once

#include <QWidget>

namespace vorlek::ui {

class Card;
class GlyphIcon;
class Label;

// A warning about what a screen shows (entries of the profile that could not be read), in the
// error-container colours with a warning sign; it takes no room while its text is empty.
class NoticeBanner : public QWidget {
    Q_OBJECT

public:
    explicit NoticeBanner(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    bool event(QEvent *event) override;

private:
    void applyTheme();

    Card *_card;
    GlyphIcon *_icon;
    Label *_text;
};

}  // namespace vorlek::ui
