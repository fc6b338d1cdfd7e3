#pragma once

#include "shared/theme/theme.h"

class QWidget;

namespace vorlek::ui {

// What screens read of the theme around a widget: its finance colours, type scale and colour
// roles. Outside any attached host, the default light theme.
class FinanceTheme {
public:
    static const Theme &of(const QWidget *widget);
    static const FinanceColors &finance(const QWidget *widget) { return of(widget).finance; }
    static const TextTheme &text(const QWidget *widget) { return of(widget).text; }
    static const ColorScheme &colors(const QWidget *widget) { return of(widget).colors; }
};

}  // namespace vorlek::ui
