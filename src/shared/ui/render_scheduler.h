#pragma once

#include <QObject>

#include <functional>

namespace vorlek::ui {

// Coalesces render requests: however many providers change within one event-loop turn, the page
// renders once, at the end of that turn. Lives as a child of the page, so a pending render goes
// with it.
class RenderScheduler : public QObject {
    Q_OBJECT

public:
    RenderScheduler(std::function<void()> render, QObject *parent);

    void schedule();
    bool isPending() const { return _pending; }
    // Renders now when a render is pending (before reading what the page shows).
    void flush();
    // For good: the pending render and every later one are dropped (a page over a profile that
    // is closing must not read it).
    void stop();

private:
    void runPending();

    std::function<void()> _render;
    bool _pending = false;
    bool _stopped = false;
};

}  // namespace vorlek::ui
