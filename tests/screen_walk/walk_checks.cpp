/*
 * Looks at live widgets and reports what is wrong as sentences, changing nothing. Geometry is
 * judged in window coordinates: shownPart cuts a widget's rectangle by its ancestors, and
 * shownWholeFaults compares the rest with the uncut rectangle. The checks of an opened and of an
 * answered form share mainControlsFaults, and the opened one adds the keyboard's place. Focus,
 * menus and top-level windows are read from the application as they are at the call, so a check
 * must run while the state it judges is on screen.
 */
#include "walk_checks.h"

#include "support/accessible_names.h"

#include "shared/ui/button.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/modal_overlay.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace vorlek::walk {

namespace {

QString describe(const QWidget *widget)
{
    // The object name wins over the accessible name. With neither set the quotes stay empty, and
    // the class name alone tells which widget it is.
    const QString name = widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

bool hasPrivateGlyph(const QString &text)
{
    // The range is Unicode's Private Use Area, where icon fonts keep their glyphs; such a
    // character has no meaning as text. The test goes by UTF-16 unit, and surrogates lie below
    // 0xE000, so an emoji does not match.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
}

QList<QMenu *> shownMenus()
{
    QList<QMenu *> menus;
    // Menus are popups, windows of their own, so they are looked for in the whole application and
    // not below one window.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(top); menu != nullptr && menu->isVisible()) {
            menus.append(menu);
        }
    }
    return menus;
}

// A control Tab stops at, as the overlay finds them.
bool isTabStop(const QWidget *widget)
{
    // The policy is masked, not compared, because StrongFocus and WheelFocus contain the TabFocus
    // bit too. A widget with a focus proxy hands its focus on, so the proxy is the one to count.
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
           widget->focusProxy() == nullptr;
}

bool isButton(const QWidget *widget)
{
    return qobject_cast<const ui::Button *>(widget) != nullptr || qobject_cast<const ui::IconButton *>(widget) != nullptr;
}

bool takesText(const QWidget *widget)
{
    // QPlainTextEdit does not derive from QTextEdit, so each needs its own cast.
    return qobject_cast<const QLineEdit *>(widget) != nullptr || qobject_cast<const QTextEdit *>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit *>(widget) != nullptr;
}

// The first of `widgets` as a page is read: the topmost, then the leftmost.
const QWidget *firstRead(const QList<QWidget *> &widgets, const QWidget *window)
{
    // Window coordinates make fields of different parents comparable. The pair puts y first: a
    // field at x 200, y 40 comes before one at x 10, y 60, and x decides only between equal
    // heights.
    const auto at = [&](const QWidget *widget) {
        const QPoint corner = widget->mapTo(window, QPoint(0, 0));
        return std::pair{corner.y(), corner.x()};
    };
    const auto first = std::min_element(widgets.begin(), widgets.end(),
                                        [&](const QWidget *a, const QWidget *b) { return at(a) < at(b); });
    return first == widgets.end() ? nullptr : *first;
}

// Whether `widget` shows whole, or (`scrolling`) would once its scroll area scrolled to it.
QStringList shownWholeFaults(const QWidget *widget, const ui::ModalOverlay &overlay, const char *what, bool scrolling = false)
{
    const QWidget *window = overlay.window();
    const QRect full(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Stays the widget itself when scrolling is off or no scroll area holds it; the strict test
    // further down then applies.
    const QWidget *from = widget;
    if (scrolling) {
        // Seen from the scroll area: the area itself must show whole, and the widget lie within
        // what it scrolls over.
        for (const QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea *>(up) != nullptr) {
                from = up;
                break;
            }
        }
    }
    // The inner call leaves `scrolling` off, so this goes one level deep. If the area is itself
    // cut, the check goes on, and the widget must show whole where it stands now.
    if (from != widget && shownWholeFaults(from, overlay, what).isEmpty()) {
        return {};
    }
    // In a window 600 high, a 200×40 button at y 580 keeps 200×20 of itself, so the rectangles
    // differ and it is a fault.
    if (shownPart(widget, window) == full) {
        return {};
    }
    // The ancestor that cuts it, to say where it went.
    QString cutBy = QStringLiteral("the window");
    // Goes from the inside out, so the innermost ancestor that fails to hold the full rectangle is
    // named. When each of them holds it, the window's own edge made the cut.
    for (const QWidget *up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        if (!QRect(up->mapTo(window, QPoint(0, 0)), up->size()).contains(full)) {
            cutBy = describe(up);
            break;
        }
    }
    const auto text = [](const QRect &r) { return QStringLiteral("%1×%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()); };
    return {QStringLiteral("the %1 %2 is not shown whole: %3 of it shows, cut by %4, in a window of %5×%6")
                .arg(QString::fromLatin1(what), describe(widget), text(shownPart(widget, window)) + QStringLiteral(" of ") + text(full), cutBy)
                .arg(window->width())
                .arg(window->height())};
}

// The form's submit button and message line, or a dialog's own buttons. A form taller than the
// window scrolls to its button, but once it shows a message, the message and the button show
// whole.
QStringList mainControlsFaults(const ui::ModalOverlay &overlay)
{
    QStringList faults;
    const QWidget *surface = overlay.surface();
    const auto panels = surface->findChildren<ui::FormPanel *>();
    for (const ui::FormPanel *panel : panels) {
        if (panel->isVisible()) {
            // The message line is found by its object name, and a hidden one counts as no message.
            const auto *error = panel->findChild<QWidget *>(QStringLiteral("formError"));
            const bool saysSomething = error != nullptr && error->isVisible();
            // Scrolling to the button is allowed only while there is no message; with one, the
            // button must be in view already.
            faults << shownWholeFaults(panel->submitButton(), overlay, "submit button", !saysSomething);
            if (saysSomething) {
                faults << shownWholeFaults(error, overlay, "message line");
            }
        }
    }
    // Hidden panels count here too: a surface with any form panel is judged as a form, not by its
    // dialog buttons.
    if (panels.isEmpty()) {
        // A dialog without a form answers with its buttons outside any scrolling part.
        for (const ui::Button *button : surface->findChildren<ui::Button *>()) {
            bool scrolled = false;
            // The climb ends at the surface, so a scroll area around the surface itself does not
            // excuse a button; only one inside it does.
            for (const QWidget *up = button->parentWidget(); up != surface && up != nullptr; up = up->parentWidget()) {
                scrolled = scrolled || qobject_cast<const QAbstractScrollArea *>(up) != nullptr;
            }
            if (button->isVisible() && !scrolled) {
                faults << shownWholeFaults(button, overlay, "dialog button");
            }
        }
    }
    return faults;
}

}  // namespace

QRect shownPart(const QWidget *widget, const QWidget *window)
{
    // `window` must be an ancestor of the widget, as mapTo requires. Only ancestors cut the
    // rectangle; siblings lying over it are not considered. A widget scrolled wholly out of view
    // ends up with an empty rectangle.
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    }
    return shown & window->rect();
}

QStringList widgetsWiderThanWindow(const QWidget &window)
{
    QStringList faults;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        // Widgets that are windows themselves are left out, since this window's width does not
        // bind them. Only the width counts, not the position, and a child exactly as wide as the
        // window passes.
        if (widget->isVisible() && widget->isWindow() == false && widget->width() > window.width()) {
            faults << QStringLiteral("%1 is %2 wide in a window of %3").arg(describe(widget)).arg(widget->width()).arg(window.width());
        }
    }
    return faults;
}

QStringList unreadableControls(const QWidget &window)
{
    QStringList faults;
    for (const QString &name : test::unreadableNames(window)) {
        faults << QStringLiteral("unreadable name: ") + name;
    }
    for (const QMenu *menu : shownMenus()) {
        for (const QAction *action : menu->actions()) {
            // Separators carry no text by nature. Spaces alone count as no text, and one private
            // glyph is enough to make an item unreadable.
            if (action->isVisible() && !action->isSeparator() &&
                (action->text().trimmed().isEmpty() || hasPrivateGlyph(action->text()))) {
                faults << QStringLiteral("unreadable menu item: \"%1\"").arg(action->text());
            }
        }
    }
    return faults;
}

QStringList openedFormFaults(const ui::ModalOverlay &overlay)
{
    QStringList faults;
    const QWidget *surface = overlay.surface();
    QList<QWidget *> fields;
    QList<QWidget *> textFields;
    for (QWidget *widget : surface->findChildren<QWidget *>()) {
        // Buttons are Tab stops too, but one standing above the fields must not pass for the first
        // field.
        if (isTabStop(widget) && !isButton(widget)) {
            fields << widget;
            if (takesText(widget)) {
                textFields << widget;
            }
        }
    }
    const QWidget *focused = QApplication::focusWidget();
    if (!fields.isEmpty()) {
        // The first field as read, or the first that takes text where a choice of kind or type
        // stands above it.
        const QWidget *window = overlay.window();
        const QWidget *first = firstRead(fields, window);
        const QWidget *firstText = firstRead(textFields, window);
        // With a type choice at y 100 and a line edit at y 160, the keyboard may be on either.
        // Missing focus is tested first, so it cannot match `firstText`, which is null when no
        // field takes text.
        if (focused == nullptr || (focused != first && focused != firstText)) {
            // When nothing has focus the message adds the active window, because a widget gets no
            // keyboard focus while its window is inactive.
            faults << QStringLiteral("the keyboard is on %1, not on the first field %2")
                          .arg(focused == nullptr ? QStringLiteral("nothing (the active window: %1)")
                                                        .arg(QApplication::activeWindow() == nullptr ? QStringLiteral("none") : describe(QApplication::activeWindow()))
                                                  : describe(focused),
                               describe(first));
        }
    }
    // Applies to dialogs without fields as well. A widget is not its own ancestor, so focus
    // resting on the surface itself is reported too.
    if (focused != nullptr && !surface->isAncestorOf(focused)) {
        faults << QStringLiteral("the keyboard is outside the form, on ") + describe(focused);
    }
    faults << mainControlsFaults(overlay);
    return faults;
}

QStringList answeredFormFaults(const ui::ModalOverlay &overlay)
{
    // The keyboard's place is not judged here, only whether the answer and the button can be seen.
    return mainControlsFaults(overlay);
}

QStringList leftoversAfterLock(const QWidget &window)
{
    QStringList faults;
    for (const ui::ModalOverlay *overlay : ui::openOverlays(&window)) {
        faults << QStringLiteral("a dialog or sheet stays open: ") + describe(overlay->surface());
    }
    for (const QMenu *menu : shownMenus()) {
        faults << QStringLiteral("a menu stays open: ") + describe(menu);
    }
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        // Visible menus have been listed by the loop above, so they are skipped to avoid naming
        // them twice. Tooltips are not counted as windows.
        if (top != &window && top->isVisible() && qobject_cast<const QMenu *>(top) == nullptr &&
            top->windowType() != Qt::ToolTip) {
            faults << QStringLiteral("a window stays open: ") + describe(top);
        }
    }
    return faults;
}

}  // namespace vorlek::walk
