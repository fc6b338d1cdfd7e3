/*
 * Finds the theme that applies to a widget and tells which events should make a control read it
 * again, so that controls share one rule for both.
 */
#include "shared/ui/theme_access.h"

#include "shared/theme/finance_theme.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>

namespace vorlek::ui {

const ui::Theme &themeOf(const QWidget *widget)
{
    return ui::FinanceTheme::of(widget);
}

bool isThemeChange(const QEvent *event)
{
    return event->type() == ui::themeChangeEventType();
}

bool asksForTheme(const QEvent *event)
{
    const auto type = event->type();
    return isThemeChange(event) || type == QEvent::ParentChange || type == QEvent::Polish || type == QEvent::Show;
}

}  // namespace vorlek::ui
