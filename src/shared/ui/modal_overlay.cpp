#include "shared/ui/modal_overlay.h"

#include "shared/theme/theme_controller.h"
#include "shared/ui/button.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/painting.h"
#include "shared/ui/tab_order.h"
#include "shared/ui/theme_access.h"

#include <QApplication>
#include <QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vorlek::ui {

namespace {

constexpr int edgeMargin = 24;
constexpr int handleArea = 36;

// The rounded panel behind dialog and sheet content.
class SurfacePanel : public QWidget {
public:
    SurfacePanel(QWidget *content, bool sheet) : _sheet(sheet), _chosenFocus(content->focusWidget())
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, sheet ? handleArea : 0, 0, 0);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // The page scrolls; the area itself is no stop of the Tab key.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setAutoFillBackground(false);
        scroll->setWidget(content);
        content->setAutoFillBackground(false);
        layout->addWidget(scroll);
        _scroll = scroll;
        setAttribute(Qt::WA_NoMousePropagation);
    }

    QWidget *content() const { return _scroll->widget(); }
    // What the content gave the focus to while it was built; Qt forgets that when the content
    // moves into the scroll area, so it is read before.
    QWidget *chosenFocus() const { return _chosenFocus; }

    int contentHeightFor(int width) const
    {
        QWidget *content = _scroll->widget();
        // The scroll area never lays its content out shorter than its minimum, so neither may
        // the panel, or a form that fits shows a scroll bar over a few pixels.
        const int minimum = std::max(content->minimumSizeHint().height(), content->minimumHeight());
        const int height = content->hasHeightForWidth() ? std::max(content->heightForWidth(width), minimum)
                                                        : std::max(content->sizeHint().height(), minimum);
        return height + (_sheet ? handleArea : 0);
    }

protected:
    bool event(QEvent *event) override
    {
        if (asksForTheme(event)) {
            themeScrollBar();
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const ui::Theme &theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const CornerRadii radii = _sheet ? CornerRadii::top(theme.shapes.sheetTopRadius)
                                         : CornerRadii::all(theme.shapes.dialogRadius);
        painter.fillPath(roundedPath(QRectF(rect()), radii), surfaceColor(theme));
        if (_sheet) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ui::withOpacity(theme.colors.onSurfaceVariant, 0.4));
            painter.drawRoundedRect(QRectF(width() / 2.0 - 16, 14, 32, 4), 2, 2);
        }
    }

private:
    QColor surfaceColor(const ui::Theme &theme) const
    {
        return _sheet ? theme.colors.surfaceContainerLow : theme.colors.surfaceContainerHigh;
    }

    // The host's palette paints a page's scroll bar in the page's colours; on this panel its
    // groove and handle take the panel's colour and the container above it instead.
    void themeScrollBar()
    {
        const ui::Theme &theme = themeOf(this);
        QScrollBar *bar = _scroll->verticalScrollBar();
        QPalette palette = bar->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Window, surfaceColor(theme));
            palette.setColor(group, QPalette::Base, surfaceColor(theme));
            palette.setColor(group, QPalette::Button, theme.colors.surfaceContainerHighest);
        }
        bar->setPalette(palette);
    }

    bool _sheet;
    QPointer<QWidget> _chosenFocus;
    QScrollArea *_scroll;
};

SurfacePanel *panelOf(QWidget *surface)
{
    return static_cast<SurfacePanel *>(surface);
}

int surfaceHeightFor(QWidget *surface, int width)
{
    return panelOf(surface)->contentHeightFor(width);
}

// The kit's push buttons are actions: the keyboard starts in a field, where typing means something.
bool isAction(const QWidget *control)
{
    return qobject_cast<const Button *>(control) != nullptr || qobject_cast<const IconButton *>(control) != nullptr;
}

}  // namespace

QWidget *overlayHost(QWidget *context)
{
    if (QWidget *host = ui::ThemeController::hostOf(context)) {
        return host;
    }
    return context->window();
}

ModalOverlay::ModalOverlay(QWidget *host, QWidget *surface) : QWidget(host), _surface(surface)
{
    _surface->setParent(this);
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    host->installEventFilter(this);
    content()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInside(now); });
}

ModalOverlay::~ModalOverlay()
{
    // The children go after this destructor, and the focus moves as they go: the focus watch
    // must not reach an overlay that is no longer one.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (!_finished) {
        _finished = true;
        emit finished(false);
    }
}

QWidget *ModalOverlay::content() const
{
    return panelOf(_surface)->content();
}

void ModalOverlay::open()
{
    _focusBefore = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    orderTabStops(content());
    placeSurface();
    show();
    raise();
    focusOpeningControl();
}

void ModalOverlay::finish(bool accepted)
{
    if (_finished) {
        return;
    }
    _finished = true;
    hide();
    if (_focusBefore != nullptr) {
        _focusBefore->setFocus(Qt::OtherFocusReason);
    }
    deleteLater();
    emit finished(accepted);
}

void ModalOverlay::dismiss()
{
    finish(false);
}

QList<QWidget *> ModalOverlay::tabStops() const
{
    QList<QWidget *> stops;
    for (QWidget *next = _surface->nextInFocusChain(); next != nullptr && next != _surface; next = next->nextInFocusChain()) {
        if (_surface->isAncestorOf(next) && next->isVisibleTo(this) && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus) && next->focusProxy() == nullptr) {
            stops.append(next);
        }
    }
    return stops;
}

QWidget *ModalOverlay::openingControl() const
{
    const QList<QWidget *> stops = tabStops();
    if (QWidget *chosen = panelOf(_surface)->chosenFocus(); chosen != nullptr && stops.contains(chosen)) {
        return chosen;
    }
    const auto field = std::find_if(stops.cbegin(), stops.cend(), [](const QWidget *stop) { return !isAction(stop); });
    return field != stops.cend() ? *field : stops.value(0);
}

void ModalOverlay::focusOpeningControl()
{
    if (QWidget *control = openingControl()) {
        // As Tab would: a field's text is selected, so typing replaces what it held.
        control->setFocus(Qt::TabFocusReason);
    } else {
        _surface->setFocus(Qt::OtherFocusReason);
    }
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty()) {
        return true;
    }
    const qsizetype count = stops.size();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalOverlay::keepFocusInside(QWidget *now)
{
    if (_finished || !isVisible() || now == nullptr || isAncestorOf(now) || now->window() != window()) {
        return;
    }
    // Only the topmost overlay holds the focus.
    for (QObject *sibling : parentWidget()->children()) {
        auto *other = qobject_cast<ModalOverlay *>(sibling);
        if (other != nullptr && other != this && other->isVisible() && !other->isFinished()
            && parentWidget()->children().indexOf(other) > parentWidget()->children().indexOf(this)) {
            return;
        }
    }
    focusOpeningControl();
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::withOpacity(themeOf(this).colors.scrim, scrimOpacity()));
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    _pressOnScrim = !_surface->geometry().contains(event->position().toPoint());
    event->accept();
}

void ModalOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onScrim = !_surface->geometry().contains(event->position().toPoint());
    if (_dismissible && _pressOnScrim && onScrim) {
        dismiss();
    }
    _pressOnScrim = false;
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (_dismissible) {
            dismiss();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeSurface();
    }
    // A line shown, a text changed or a control added: the surface takes the content's new
    // size before the content lays itself out, and a new control takes its place in Tab order.
    if (watched == content() && event->type() == QEvent::LayoutRequest && isVisible() && !_finished) {
        orderTabStops(content());
        placeSurface();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<bool> untilFinished(ModalOverlay *overlay)
{
    ModalRelay relay;
    QObject::connect(overlay, &ModalOverlay::finished, &relay, &ModalRelay::finished);
    const auto accepted = co_await qCoro(&relay, &ModalRelay::finished);
    co_return accepted;
}

DialogOverlay::DialogOverlay(QWidget *host, QWidget *content, QSize maximum)
    : ModalOverlay(host, new SurfacePanel(content, false)), _maximum(maximum)
{
}

void DialogOverlay::placeSurface()
{
    const int width = std::min(_maximum.width(), this->width() - 2 * edgeMargin);
    const int wanted = surfaceHeightFor(surface(), width);
    const int height = std::min({wanted, _maximum.height(), this->height() - 2 * edgeMargin});
    surface()->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

SheetOverlay::SheetOverlay(QWidget *host, QWidget *content) : ModalOverlay(host, new SurfacePanel(content, true))
{
    surface()->installEventFilter(this);
}

void SheetOverlay::placeSurface()
{
    const int width = std::min(maximumWidth, this->width());
    const int height = std::min(surfaceHeightFor(surface(), width), this->height());
    surface()->setGeometry((this->width() - width) / 2, this->height() - height + _dragOffset, width, height);
}

bool SheetOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != surface()) {
        return ModalOverlay::eventFilter(watched, event);
    }
    // Only mouse events are mouse events: the surface sees paints, resizes and the rest too.
    const auto mouse = [event] { return static_cast<const QMouseEvent *>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse()->position().y() < handleArea) {
            _dragStartY = static_cast<int>(mouse()->globalPosition().y());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (_dragStartY >= 0) {
            _dragOffset = std::max(0, static_cast<int>(mouse()->globalPosition().y()) - _dragStartY);
            placeSurface();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_dragStartY >= 0) {
            const bool farEnough = _dragOffset > surface()->height() / 4;
            _dragStartY = -1;
            _dragOffset = 0;
            if (farEnough) {
                dismiss();
            } else {
                placeSurface();
            }
            return true;
        }
        break;
    default:
        break;
    }
    return ModalOverlay::eventFilter(watched, event);
}

QList<ModalOverlay *> openOverlays(const QWidget *window)
{
    QList<ModalOverlay *> open;
    for (ModalOverlay *overlay : window->findChildren<ModalOverlay *>()) {
        if (!overlay->isFinished()) {
            open.append(overlay);
        }
    }
    return open;
}

void dismissOverlays(const QWidget *window)
{
    // A caller resumed by one dismissal may open or close others, so each is looked at again.
    QList<QPointer<ModalOverlay>> overlays;
    for (ModalOverlay *overlay : openOverlays(window)) {
        overlays.append(overlay);
    }
    // The newest first, as a person pressing Escape would close them.
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        if (*it != nullptr) {
            (*it)->dismiss();
        }
    }
}

}  // namespace vorlek::ui
