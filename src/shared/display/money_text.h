#pragma once

#include "shared/ui/icon_button.h"
#include "shared/ui/theme_access.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace vorlek::ui {

class HideValuesState;

// Follows the hide-values state of the host above a widget, whichever host that turns out to be.
class HideValuesFollower : public QObject {
    Q_OBJECT

public:
    explicit HideValuesFollower(QWidget *widget);

    bool hidden() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QWidget *_widget;
    QPointer<HideValuesState> _state;
};

struct MoneyTextOptions {
    std::optional<QFont> font = {};
    // Read from the theme at every paint; none is on-surface.
    ThemeColor color = {};
    bool sign = false;
};

// One line with an amount in the money format, cut with an ellipsis when too long.
class MoneyText : public QWidget {
    Q_OBJECT

public:
    explicit MoneyText(qint64 cents, MoneyTextOptions options = {}, QWidget *parent = nullptr);

    void setCents(qint64 cents);
    qint64 cents() const { return _cents; }
    void setColor(ThemeColor color);
    // The colour it paints with in its theme now.
    QColor shownColor() const;
    void setAlignment(Qt::Alignment alignment);
    // The text on show: the amount, or the hidden form.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont shownFont() const;

    qint64 _cents;
    MoneyTextOptions _options;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
    HideValuesFollower *_follower;
};

// An amount that runs from the value on show to a new one over 600 ms and shrinks to fit.
class AnimatedMoney : public QWidget {
    Q_OBJECT

public:
    static constexpr int durationMs = 600;

    // Without an amount, the figure is still loading: zero stands in for it, and the first
    // amount set is its first appearance, shown at once. A count from the stand-in would run
    // through sums the profile never held, for 600 ms on every unlock.
    explicit AnimatedMoney(std::optional<qint64> cents, std::optional<QFont> font = {}, QWidget *parent = nullptr);

    void setCents(qint64 cents);
    void setColor(ThemeColor color);
    QColor shownColor() const;
    QString text() const;
    QVariantAnimation *animation() { return &_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont baseFont() const;

    qint64 _target;
    double _shown;
    bool _appeared;
    std::optional<QFont> _font;
    ThemeColor _color;
    QVariantAnimation _animation;
    HideValuesFollower *_follower;
};

// The eye button that asks to hide or show every amount.
class HideValuesButton : public IconButton {
    Q_OBJECT

public:
    explicit HideValuesButton(ThemeColor iconColor = {}, QWidget *parent = nullptr);

private:
    void refresh();

    HideValuesFollower *_follower;
};

}  // namespace vorlek::ui
