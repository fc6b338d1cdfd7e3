#pragma once

#include "core/countdown.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace vorlek {
class AppDatabase;
}

namespace vorlek::app {

// What the automatic sync asks of the controller.
struct SyncAutoTarget {
    std::function<void()> syncNow;
    std::function<bool()> inQuietPeriod;
};

struct SyncAutoTimings {
    std::chrono::milliseconds first = std::chrono::seconds(3);
    std::chrono::milliseconds period = std::chrono::seconds(300);
    std::chrono::milliseconds debounce = std::chrono::seconds(20);
};

// The timers of the automatic sync of one open, linked profile: a sync shortly after it starts,
// one every period, one a while after the last data change (changes to the settings table alone,
// and changes while the controller is quiet, are its own or the sync's and do not count), and
// one whenever the window is hidden. Everything stops when it is destroyed.
class SyncAutoScheduler final : public QObject {
    Q_OBJECT

public:
    SyncAutoScheduler(SyncAutoTarget target, AppDatabase &database, CountdownFactory countdowns,
        SyncAutoTimings timings = {}, QObject *parent = nullptr);

    // The window went out of sight.
    void onWindowHidden();
    void onTablesUpdated(const QSet<QString> &tables);

private:
    SyncAutoTarget _target;
    SyncAutoTimings _timings;
    std::unique_ptr<Countdown> _first;
    std::unique_ptr<Countdown> _periodic;
    std::unique_ptr<Countdown> _debounce;
};

// Tells when a top-level window of the application is hidden or minimised.
class WindowHiddenHook final : public QObject {
    Q_OBJECT

public:
    explicit WindowHiddenHook(QObject *parent = nullptr);
    ~WindowHiddenHook() override;

signals:
    void windowHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _hidden = false;
};

}  // namespace vorlek::app
