#pragma once

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace vorlek::ui {

class Label;

// The snack bar's lifetime clock; tests replace it to end a message without waiting.
class DismissTimer {
public:
    virtual ~DismissTimer() = default;
    virtual void start(std::chrono::milliseconds after, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;
};

// Keeps at most one short message at the bottom of its host; a new one replaces the one shown.
class SnackBarHost : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds lifetime{4000};

    // The host of the overlay layer above `context`, created on first use.
    static SnackBarHost *of(QWidget *context);

    void show(const QString &text);
    void hideMessage();
    bool isShowing() const;
    QString text() const;
    void setDismissTimer(std::unique_ptr<DismissTimer> timer);
    // Room kept free under the message (a bottom navigation bar).
    void setBottomInset(int inset);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SnackBarHost(QWidget *host);
    void place();
    int barInset() const;

    Label *_label;
    std::unique_ptr<DismissTimer> _timer;
    int _bottomInset = 0;
};

// Hides the message on show, if any, and shows `text` at the bottom of the window for 4 seconds.
void showMessage(QWidget *context, const QString &text);

}  // namespace vorlek::ui
