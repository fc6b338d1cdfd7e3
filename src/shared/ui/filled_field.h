#pragma once

#include "shared/ui/theme_access.h"

class QHBoxLayout;
class QPainter;
class QRectF;
class QWidget;

namespace vorlek::ui {

class Label;

// The parts that the filled text fields (TextField, TextArea) share.
namespace filled_field {

// The label's colour: the error colour in error, the primary colour while the editor has the focus.
ColorRole labelRole(bool error, bool focused);
// The editor's font and colours, drawn on the field's fill.
void styleEditor(QWidget *editor, const ui::Theme &theme);
// The field's box: `fill`, outlined in 2 px while focused and in 1 px while in error.
void paintBox(QPainter &painter, const ui::Theme &theme, const QRectF &box, const QColor &fill, bool focused,
              bool error);
// The row under the field: the error or help line, and the length counter at its end.
QHBoxLayout *lineRow(Label *line, Label *counter);
QString counterText(qsizetype length, int maxLength);

}  // namespace filled_field

}  // namespace vorlek::ui
