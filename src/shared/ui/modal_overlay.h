#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace vorlek::ui {

// The widget that dialogs and sheets are placed on: the themed host above `context`, else its
// window. Overlays live inside the application window rather than in windows of their own.
QWidget *overlayHost(QWidget *context);

// A dimmed layer over the whole host that holds one modal surface. It keeps the keyboard focus
// inside itself, closes on Escape and (when dismissible) on a tap outside the surface, and emits
// `finished` exactly once: with the result of `finish`, or false when dismissed or destroyed.
// Tab runs through the content's controls in the order its layouts show them, and wraps. On
// opening, the keyboard goes to the control the content gave the focus to while it was built,
// else to its first control that is not a button. The surface follows its content's size.
class ModalOverlay : public QWidget {
    Q_OBJECT

public:
    ~ModalOverlay() override;

    void setDismissible(bool dismissible) { _dismissible = dismissible; }
    bool isFinished() const { return _finished; }
    // The panel that holds the content; what lies outside it is the scrim.
    QWidget *surface() const { return _surface; }

    void open();
    void finish(bool accepted);
    void dismiss();

signals:
    void finished(bool accepted);

protected:
    ModalOverlay(QWidget *host, QWidget *surface);

    virtual void placeSurface() = 0;
    virtual double scrimOpacity() const { return 0.32; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepFocusInside(QWidget *now);
    void focusOpeningControl();
    // The surface's controls that Tab can reach now, in Tab order.
    QList<QWidget *> tabStops() const;
    QWidget *openingControl() const;
    QWidget *content() const;

    QWidget *_surface;
    QPointer<QWidget> _focusBefore;
    bool _dismissible = true;
    bool _finished = false;
    bool _pressOnScrim = false;
};

// Carries an overlay's result past the overlay's own destruction (it goes with deleteLater, or
// with its host), so that a coroutine waiting for it always resumes.
class ModalRelay : public QObject {
    Q_OBJECT

signals:
    void finished(bool accepted);
};

// Completes with the overlay's result once it finished, also when it was destroyed first.
QCoro::Task<bool> untilFinished(ModalOverlay *overlay);

// The dialogs and sheets anywhere in `window` still waiting for an answer.
QList<ModalOverlay *> openOverlays(const QWidget *window);

// Closes every open overlay of `window` as a dismissal, whether it is dismissible or not: each
// waiting caller resumes as after Escape (a confirmation with false, a form with none).
void dismissOverlays(const QWidget *window);

// A surface centred on the host, no larger than the given size (and 24 away from its edges).
class DialogOverlay : public ModalOverlay {
    Q_OBJECT

public:
    DialogOverlay(QWidget *host, QWidget *content, QSize maximum);

protected:
    void placeSurface() override;

private:
    QSize _maximum;
};

// A surface along the bottom edge with a drag handle; it may take the full height, and a drag
// downward dismisses it.
class SheetOverlay : public ModalOverlay {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 640;

    SheetOverlay(QWidget *host, QWidget *content);

protected:
    void placeSurface() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int _dragStartY = -1;
    int _dragOffset = 0;
};

}  // namespace vorlek::ui
