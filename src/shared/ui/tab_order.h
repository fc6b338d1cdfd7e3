#pragma once

#include <QList>

class QWidget;

namespace vorlek::ui {

// The Tab stops below `root` as its layouts place them: a row left to right, a column top to
// bottom, a grid row by row, and children outside any layout after the rest of their parent. A
// widget that hands its focus to a child (a text field, a calendar) keeps its own inner order.
// Hidden stops are listed too, so that they are in place once shown.
QList<QWidget *> tabStopsInLayoutOrder(QWidget *root);

// Threads Qt's focus chain through those stops in that order. Qt's chain follows the order in
// which widgets were made, which a form (its button made before its fields) need not share.
void orderTabStops(QWidget *root);

}  // namespace vorlek::ui
