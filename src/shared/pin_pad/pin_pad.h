#pragma once

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QStackedWidget;

namespace vorlek::ui {

class Label;
class ProgressIndicator;

inline constexpr int pinLength = 6;

// Called with the six digits once the last one is typed; the pad waits for it before it clears.
using PinCompletion = std::function<QCoro::Task<void>(QString pin)>;

// The six dots of a PIN being typed, filling in over 150 ms.
class PinDots : public QWidget {
    Q_OBJECT

public:
    explicit PinDots(QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return _count; }
    void setErrorBorder(bool error);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _count = 0;
    bool _error = false;
    std::array<qreal, pinLength> _fill{};
    std::array<qreal, pinLength> _fillFrom{};
    QVariantAnimation _animation;
};

// One key of the pad: a digit, or the erase key with its icon.
class PinKey : public QAbstractButton {
    Q_OBJECT

public:
    PinKey(const QString &digit, QWidget *parent = nullptr);
    static PinKey *eraseKey(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool _erase = false;
};

// The only way a PIN is typed: dots, a message line and a 3 × 4 keypad that also follows the
// keyboard's digits and Backspace. A screen that needs a fresh pad makes a new one.
class PinPad : public QWidget {
    Q_OBJECT

public:
    explicit PinPad(PinCompletion onCompleted, QWidget *parent = nullptr);
    ~PinPad() override;

    // False makes every key and the keyboard inert.
    void setInputEnabled(bool enabled);
    bool isInputEnabled() const { return _inputEnabled; }
    // Shown under the dots and colours their borders; none clears it.
    void setError(std::optional<QString> error);

    const QString &digits() const { return _digits; }
    bool isBusy() const { return _busy; }

signals:
    void digitsChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isActive() const { return _inputEnabled && !_busy; }
    void add(QChar digit);
    void backspace();
    QCoro::Task<void> complete(QString pin);
    void refresh();
    void balanceMessage();
    void takeFocus();
    QWidget *buildKeypad();

    PinCompletion _onCompleted;
    QString _digits;
    bool _busy = false;
    bool _inputEnabled = true;
    std::optional<QString> _error;
    bool _focusAsked = false;
    PinDots *_dots;
    QStackedWidget *_messageLine;
    Label *_message;
    ProgressIndicator *_spinner;
    QList<PinKey *> _keys;
    QTimer _focusRetry;
};

}  // namespace vorlek::ui
