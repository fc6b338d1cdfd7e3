/*
 * Keeps the theme on show, fades it to a new one and pushes it to the attached host widgets. A
 * changed seed, preference or system brightness goes to retarget, which starts an animation from
 * the current colours; its ticks pass a blended theme through show to the hosts and then to signal
 * listeners. Each host carries a dynamic property pointing back to the controller, which widgets
 * find by walking up their parents. _from and _target are the ends of the fade, and _current is
 * what was last shown.
 */
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace vorlek::ui {

namespace {

// The key that attach writes and that hostOf and of look up.
constexpr char controllerProperty[] = "vorlekThemeController";

QPalette paletteOf(const Theme &theme)
{
    const ColorScheme &c = theme.colors;
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, c.surface);
        palette.setColor(group, QPalette::WindowText, c.onSurface);
        palette.setColor(group, QPalette::Base, c.surfaceContainerLow);
        palette.setColor(group, QPalette::AlternateBase, c.surfaceContainer);
        palette.setColor(group, QPalette::Text, c.onSurface);
        palette.setColor(group, QPalette::Button, c.surfaceContainerHigh);
        palette.setColor(group, QPalette::ButtonText, c.onSurface);
        palette.setColor(group, QPalette::Highlight, c.primary);
        palette.setColor(group, QPalette::HighlightedText, c.onPrimary);
        palette.setColor(group, QPalette::PlaceholderText, c.onSurfaceVariant);
        palette.setColor(group, QPalette::ToolTipBase, c.inverseSurface);
        palette.setColor(group, QPalette::ToolTipText, c.onInverseSurface);
        palette.setColor(group, QPalette::Link, c.primary);
        palette.setColor(group, QPalette::Light, c.surfaceContainerHighest);
        palette.setColor(group, QPalette::Midlight, c.outlineVariant);
        palette.setColor(group, QPalette::Mid, c.outlineVariant);
        palette.setColor(group, QPalette::Dark, c.outline);
        palette.setColor(group, QPalette::Shadow, c.shadow);
    }
    // Disabled text is the normal text colour at 38% of its alpha, so it fades towards whatever
    // surface lies behind it.
    const QColor disabled = withOpacity(c.onSurface, 0.38);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Window, c.surface);
    palette.setColor(QPalette::Disabled, QPalette::Base, c.surfaceContainerLow);
    return palette;
}

}  // namespace

int themeChangeEventType()
{
    // Registered once, because each registration hands out a new number and senders and handlers
    // must agree on one.
    static const int type = QEvent::registerEventType();
    return type;
}

ThemeController::ThemeController(Brightness systemBrightness, QObject *parent)
    : QObject(parent), _systemBrightness(systemBrightness)
{
    // All three themes start equal, so a host attached before any change gets a complete theme
    // without a fade.
    _target = buildTheme(systemBrightness, _seed);
    _from = _target;
    _current = _target;
    _animation.setDuration(static_cast<int>(changeDuration.count()));
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    _animation.setEasingCurve(QEasingCurve::Linear);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        show(Theme::lerp(_from, _target, value.toDouble()));
    });
}

void ThemeController::setSeed(quint32 seedArgb)
{
    if (seedArgb != _seed) {
        _seed = seedArgb;
        retarget();
    }
}

void ThemeController::setPreference(ThemePreference preference)
{
    if (preference != _preference) {
        _preference = preference;
        retarget();
    }
}

void ThemeController::setSystemBrightness(Brightness brightness)
{
    if (brightness != _systemBrightness) {
        _systemBrightness = brightness;
        retarget();
    }
}

bool ThemeController::isAnimating() const
{
    return _animation.state() == QAbstractAnimation::Running;
}

void ThemeController::finishAnimation()
{
    if (isAnimating()) {
        _animation.stop();
        // Stopping leaves the animation at its current value, so the end state has to be shown
        // explicitly.
        show(_target);
    }
}

void ThemeController::retarget()
{
    const Brightness brightness = resolveBrightness(_preference, _systemBrightness);
    // Compares with the target, not with what is on show, so a fade already heading there is not
    // restarted. A new preference that resolves to the same brightness also ends here.
    if (brightness == _target.brightness && _seed == _target.seed) {
        return;
    }
    // start does nothing on a running animation, so it must be stopped first to begin again from
    // 0.
    _animation.stop();
    // A change that starts halfway through another one starts from what is on show.
    _from = _current;
    _target = buildTheme(brightness, _seed);
    _animation.start();
}

void ThemeController::show(const Theme &theme)
{
    // Stored before the hosts are told, since applyToHosts reads it. The signal goes last, when
    // the hosts already have the new palette and font.
    _current = theme;
    applyToHosts();
    emit themeChanged();
}

void ThemeController::attach(QWidget *host)
{
    host->setProperty(controllerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    // Drops entries whose widgets have been destroyed; the guarded pointers became null by
    // themselves.
    _hosts.removeAll(nullptr);
    _hosts.append(host);
    applyToHosts();
}

void ThemeController::applyToHosts()
{
    const QPalette palette = paletteOf(_current);
    // A snapshot of the hosts too: a handler may attach another host.
    const QList<QPointer<QWidget>> hosts = _hosts;
    for (const QPointer<QWidget> &host : hosts) {
        // A handler run for an earlier host may have deleted this one.
        if (host != nullptr) {
            host->setPalette(palette);
            host->setFont(_current.text.bodyMedium);
            sendThemeNotice(host);
        }
    }
}

void sendThemeNotice(QWidget *root)
{
    // Handlers may rebuild parts of the tree, deleting widgets the walk has yet to reach, so the
    // walk holds guarded pointers and skips those that are gone. Widgets made during the walk
    // were built under the new theme and need no notice.
    QList<QPointer<QWidget>> tree{root};
    for (QWidget *child : root->findChildren<QWidget *>()) {
        tree.append(child);
    }
    // One stack event serves the whole walk, as sendEvent delivers synchronously and does not take
    // ownership.
    QEvent event(static_cast<QEvent::Type>(themeChangeEventType()));
    for (const QPointer<QWidget> &widget : std::as_const(tree)) {
        if (widget != nullptr) {
            QCoreApplication::sendEvent(widget, &event);
        }
        // Checked again because the handler may have deleted the very widget it ran for.
        if (widget != nullptr) {
            widget->update();
        }
    }
}

QWidget *ThemeController::hostOf(QWidget *widget)
{
    // The search starts at the widget itself, so a host finds itself, and with nested hosts the
    // innermost wins.
    for (QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->property(controllerProperty).isValid()) {
            return w;
        }
    }
    return nullptr;
}

const ThemeController *ThemeController::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(controllerProperty);
        if (value.isValid()) {
            // The nearest marked widget decides. If its property does not hold a ThemeController
            // the cast gives null, and the search does not go on to outer hosts.
            return qobject_cast<const ThemeController *>(value.value<QObject *>());
        }
    }
    return nullptr;
}

}  // namespace vorlek::ui
