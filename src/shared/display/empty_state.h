#pragma once

#include "shared/icons/glyph.h"

#include <QWidget>

namespace vorlek::ui {

// The placeholder of an empty list: a tinted circle with an icon, a title, a muted message and
// an optional action, centred and at most 360 wide.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(Glyph glyph, const QString &title, const QString &message, QWidget *action = nullptr,
               QWidget *parent = nullptr);
};

}  // namespace vorlek::ui
