#pragma once
// Checks of a form as a person meets it: where the keyboard is when it opens, where Tab goes,
// and whether what the form says and its main button can be seen.

#include "shared/ui/modal_overlay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

namespace vorlek::test {

// Makes `window` the active one, so that the keyboard focus is real.
inline void activate(QWidget &window)
{
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Types into whatever has the keyboard now, as a person typing at once would.
inline void typeAtOnce(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing holds the keyboard";
    QTest::keyClicks(focused, text);
}

// The controls Tab visits, from the one focused now until it comes back to it.
inline QList<QWidget *> tabCycle()
{
    QList<QWidget *> cycle;
    QWidget *start = QApplication::focusWidget();
    for (QWidget *at = start; at != nullptr && cycle.size() < 100;) {
        cycle.append(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == start) {
            break;
        }
    }
    return cycle;
}

inline QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Whether `b` comes after `a` as a page is read: beside it to the right, or below it.
inline bool readsAfter(const QRect &a, const QRect &b)
{
    const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
    return sameRow ? b.left() >= a.right() : b.top() >= a.bottom();
}

// Fails unless the cycle is the reading order of its controls, started anywhere: exactly one
// step of it (the wrap from the last control to the first) goes back up.
inline void expectReadingOrder(const QList<QWidget *> &cycle, const QWidget *surface)
{
    ASSERT_GT(cycle.size(), 1);
    int backwards = 0;
    for (qsizetype i = 0; i < cycle.size(); ++i) {
        QWidget *from = cycle[i];
        QWidget *to = cycle[(i + 1) % cycle.size()];
        EXPECT_TRUE(surface->isAncestorOf(to)) << to->metaObject()->className() << " is outside the form";
        if (!readsAfter(rectIn(from, surface), rectIn(to, surface))) {
            ++backwards;
            if (backwards > 1) {
                ADD_FAILURE() << "Tab goes from " << from->objectName().toStdString() << " ("
                              << from->metaObject()->className() << ") back to " << to->objectName().toStdString()
                              << " (" << to->metaObject()->className() << ")";
            }
        }
    }
    EXPECT_EQ(backwards, 1);
}

// Fails unless `widget` shows whole: inside the overlay's surface, inside the window and inside
// what its scroll area shows, so no scrolling is needed to see it.
inline void expectShownWhole(const QWidget *widget, const ui::ModalOverlay *overlay)
{
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    const QWidget *window = overlay->window();
    const QRect inWindow = rectIn(widget, window);
    const std::string name = widget->objectName().toStdString();
    EXPECT_TRUE(rectIn(overlay->surface(), window).contains(inWindow)) << name << " leaves the surface";
    EXPECT_TRUE(window->rect().contains(inWindow)) << name << " leaves the window";
    for (const QWidget *w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (const auto *scroll = qobject_cast<const QScrollArea *>(w)) {
            EXPECT_TRUE(rectIn(scroll->viewport(), window).contains(inWindow)) << name << " is scrolled out of view";
            break;
        }
    }
}

}  // namespace vorlek::test
