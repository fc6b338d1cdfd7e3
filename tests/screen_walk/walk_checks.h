#pragma once
// The checks the walk makes at every step. Each returns what it found wrong, one line a fault,
// empty when nothing is.

#include <QStringList>
#include <QWidget>

namespace vorlek::ui {
class ModalOverlay;
}

namespace vorlek::walk {

// Every visible widget of the window fits its width.
QStringList widgetsWiderThanWindow(const QWidget &window);

// Controls the keyboard reaches with no readable name (see support/accessible_names.h), and
// menu items without one.
QStringList unreadableControls(const QWidget &window);

// A form or dialog just opened: the keyboard is on its first field (when it has one) and its
// buttons, its submit button and its message line show whole, inside the window, the surface and
// what its scroll area shows.
QStringList openedFormFaults(const ui::ModalOverlay &overlay);

// A form after Enter: what it says and its submit button show whole.
QStringList answeredFormFaults(const ui::ModalOverlay &overlay);

// What an unlocked profile showed and must not outlive locking: dialogs, sheets, menus, windows
// of its own.
QStringList leftoversAfterLock(const QWidget &window);

// The part of `widget` that can be seen: its rectangle in `window`, cut by every ancestor's.
QRect shownPart(const QWidget *widget, const QWidget *window);

}  // namespace vorlek::walk
