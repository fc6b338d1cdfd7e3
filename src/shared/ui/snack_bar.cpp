/*
 * Shows one message at a time near the bottom of the overlay host and hides it after a set
 * lifetime. showMessage() finds or creates the host's bar, then show() sets the text, places and
 * raises the bar, announces it and restarts the timer. While the bar is visible, an event filter
 * on the host places it again on resize and keeps it above new children.
 */
#include "shared/ui/snack_bar.h"

#include "shared/ui/accessibility.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/navigation.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace vorlek::ui {

namespace {

constexpr int sideMargin = 16;
constexpr int messageMaximumWidth = 560;

class QtDismissTimer : public DismissTimer {
public:
    QtDismissTimer() { _timer.setSingleShot(true); }

    void start(std::chrono::milliseconds after, std::function<void()> onTimeout) override
    {
        _timer.stop();
        // Earlier callbacks must go, or each restart would add one more to the same timeout.
        _timer.disconnect();
        QObject::connect(&_timer, &QTimer::timeout, std::move(onTimeout));
        _timer.start(after);
    }

    void stop() override { _timer.stop(); }

private:
    QTimer _timer;
};

}  // namespace

SnackBarHost::SnackBarHost(QWidget *host)
    : QWidget(host),
      _label(new Label({}, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onInverseSurface)),
      _timer(std::make_unique<QtDismissTimer>())
{
    // The name is the key by which of() finds an existing bar.
    setObjectName(QStringLiteral("snackBarHost"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(_label);
    _label->setWordWrap(true);
    markAsAlertLine(_label);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
    // Without an explicit hide the bar would appear together with a host that is shown later.
    QWidget::hide();
}

SnackBarHost *SnackBarHost::of(QWidget *context)
{
    QWidget *host = overlayHost(context);
    // Direct children only, so a bar of a nested host is not taken for this one.
    if (auto *existing = host->findChild<SnackBarHost *>(QStringLiteral("snackBarHost"), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new SnackBarHost(host);
}

void SnackBarHost::show(const QString &text)
{
    _timer->stop();
    // Set before place(), because the height depends on how the text wraps.
    _label->setText(text);
    place();
    QWidget::show();
    raise();
    announceAlert(_label);
    _timer->start(lifetime, [this] { hideMessage(); });
}

void SnackBarHost::hideMessage()
{
    _timer->stop();
    QWidget::hide();
}

bool SnackBarHost::isShowing() const
{
    return isVisible();
}

QString SnackBarHost::text() const
{
    return _label->text();
}

void SnackBarHost::setDismissTimer(std::unique_ptr<DismissTimer> timer)
{
    // Must not be null, as show() and hideMessage() call it unchecked. A dismissal pending on the
    // default timer is lost with it.
    _timer = std::move(timer);
}

void SnackBarHost::setBottomInset(int inset)
{
    _bottomInset = inset;
    place();
}

int SnackBarHost::barInset() const
{
    // A bottom navigation bar on show keeps the message above it, "Novo" included.
    const QWidget *host = parentWidget();
    int inset = 0;
    // Bars may sit deeper in the tree, so positions are mapped to the host and the highest top
    // edge wins: in a host 800 high, a bar starting at 720 gives 80.
    for (const NavigationBar *bar : host->findChildren<NavigationBar *>()) {
        if (bar->isVisibleTo(host) && bar->window() == host->window()) {
            inset = std::max(inset, host->height() - bar->mapTo(host, QPoint(0, 0)).y());
        }
    }
    return inset;
}

void SnackBarHost::place()
{
    const QWidget *host = parentWidget();
    // A host 1000 wide gets the full 560, one of 400 gets 368.
    const int width = std::min(messageMaximumWidth, host->width() - 2 * sideMargin);
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    // The larger inset counts, not the sum: 800 - 80 - 16 puts the lower edge at 704.
    const int bottom = host->height() - std::max(_bottomInset, barInset()) - sideMargin;
    setGeometry((host->width() - width) / 2, bottom - height, width, height);
}

void SnackBarHost::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &c = themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.inverseSurface);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    // A new sibling widget is stacked on top, which would cover the message.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible()) {
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void showMessage(QWidget *context, const QString &text)
{
    SnackBarHost::of(context)->show(text);
}

}  // namespace vorlek::ui
