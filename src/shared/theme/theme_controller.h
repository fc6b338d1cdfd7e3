#pragma once

#include "shared/theme/theme.h"

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

#include <chrono>

class QWidget;

namespace vorlek::ui {

// Holds the theme on show and moves to a new one over 200 ms whenever the seed, the user's
// preference or the system mode changes. Widgets below an attached host read it with `of`.
class ThemeController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds changeDuration{200};

    // Starts on the default seed in the system's mode, without a change to animate.
    explicit ThemeController(Brightness systemBrightness = Brightness::light, QObject *parent = nullptr);

    void setSeed(quint32 seedArgb);
    void setPreference(ThemePreference preference);
    void setSystemBrightness(Brightness brightness);

    quint32 seed() const { return _seed; }
    ThemePreference preference() const { return _preference; }
    Brightness brightness() const { return _target.brightness; }

    // The theme painted now: between two themes while a change runs.
    const Theme &theme() const { return _current; }
    // The theme a running change ends on.
    const Theme &target() const { return _target; }
    bool isAnimating() const;
    // Jumps to the end of a running change.
    void finishAnimation();

    // Makes `host` and everything inside it follow this controller: palette, font and repaint.
    void attach(QWidget *host);

    static const ThemeController *of(const QWidget *widget);
    // The attached host at or above `widget`, or none.
    static QWidget *hostOf(QWidget *widget);

signals:
    void themeChanged();

private:
    void retarget();
    void show(const Theme &theme);
    void applyToHosts();

    quint32 _seed = defaultSeedColor;
    ThemePreference _preference = ThemePreference::system;
    Brightness _systemBrightness = Brightness::light;
    Theme _from;
    Theme _target;
    Theme _current;
    QVariantAnimation _animation;
    QList<QPointer<QWidget>> _hosts;
};

// Event sent to every widget under a host when the theme on show changes.
int themeChangeEventType();

// Sends the theme-change event to `root` and every widget inside it, then repaints them. Safe
// against handlers that delete widgets of the tree.
void sendThemeNotice(QWidget *root);

}  // namespace vorlek::ui
