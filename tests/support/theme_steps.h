#pragma once

#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QWidget>

namespace vorlek::test {

// A theme controller on a test window, stepping it through dark and light while the window
// stays open: what a screen copied from the theme when it was built then shows as a mismatch.
class ThemeSteps {
public:
    explicit ThemeSteps(QWidget &host) : _controller(ui::Brightness::light) { _controller.attach(&host); }

    void show(ui::ThemePreference preference)
    {
        _controller.setPreference(preference);
        _controller.finishAnimation();
        QCoreApplication::processEvents();
    }

    // Runs `check` with the theme on show, in dark and then in light.
    template<typename Check>
    void inEachTheme(Check check)
    {
        for (const auto preference : {ui::ThemePreference::dark, ui::ThemePreference::light}) {
            show(preference);
            check(_controller.theme());
        }
    }

    const ui::Theme &theme() const { return _controller.theme(); }

private:
    ui::ThemeController _controller;
};

}  // namespace vorlek::test
