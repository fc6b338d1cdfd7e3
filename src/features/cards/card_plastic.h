#pragma once

#include "domain/records.h"

#include <QWidget>

class QVBoxLayout;

namespace vorlek::ui {
class HideValuesFollower;
class Label;
}  // namespace vorlek::ui

namespace vorlek::features {

// The picture of a card: its colour as a gradient, its name, brand and last digits, and the
// content given under them. Clicking it emits `clicked` when it is clickable.
class CardPlastic : public QWidget {
    Q_OBJECT

public:
    CardPlastic(const CreditCard &card, QWidget *content, QWidget *parent = nullptr);
    // Shows the card as edited, keeping the content.
    void setCard(const CreditCard &card);
    void setClickable(bool clickable);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor _color;
    ui::Label *_name;
    ui::Label *_brand;
    ui::Label *_lastFour;
    bool _clickable = false;
};

// A white bar of how much of the card's limit is in use, with what is used and what is left.
class LimitBar : public QWidget {
    Q_OBJECT

public:
    LimitBar(qint64 limitCents, qint64 usedCents, QWidget *parent = nullptr);
    void setFigures(qint64 limitCents, qint64 usedCents);
    double ratio() const;
    QString usedText() const;
    QString availableText() const;
    // Above 90 % of the limit in use.
    bool warns() const;

private:
    void refresh();

    qint64 _limit;
    qint64 _used;
    QWidget *_bar;
    ui::Label *_usedLabel;
    ui::Label *_availableLabel;
    ui::HideValuesFollower *_follower;
};

// One line of a card face: a muted label and a white amount.
QWidget *cardFaceLine(const QString &label, qint64 cents, bool emphasised);

}  // namespace vorlek::features
