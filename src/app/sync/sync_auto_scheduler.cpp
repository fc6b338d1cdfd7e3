/*
 * Decides when an automatic sync is asked for, while the target does the syncing. Three countdowns
 * and the hiding of a window lead to syncNow(), and database changes only restart the debounce
 * countdown. WindowHiddenHook watches the events of the whole application and reports a window
 * going out of sight once.
 */
#include "app/sync/sync_auto_scheduler.h"

#include "data/database/app_database.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace vorlek::app {

namespace {

// True for an empty set as well; the caller tests for that separately.
bool touchesOnlySettings(const QSet<QString> &tables)
{
    return std::all_of(tables.begin(), tables.end(), [](const QString &table) { return table == QLatin1String("app_settings"); });
}

}  // namespace

SyncAutoScheduler::SyncAutoScheduler(SyncAutoTarget target, AppDatabase &database, CountdownFactory countdowns,
    SyncAutoTimings timings, QObject *parent)
    : QObject(parent), _target(std::move(target)), _timings(timings), _first(countdowns()), _periodic(countdowns()),
      _debounce(countdowns())
{
    connect(_first.get(), &Countdown::expired, this, [this] { _target.syncNow(); });
    connect(_periodic.get(), &Countdown::expired, this, [this] {
        // Started again before the sync is asked for, so the period runs from expiry to expiry.
        _periodic->start(_timings.period);
        _target.syncNow();
    });
    connect(_debounce.get(), &Countdown::expired, this, [this] { _target.syncNow(); });
    connect(&database, &AppDatabase::tablesUpdated, this, &SyncAutoScheduler::onTablesUpdated);
    _first->start(_timings.first);
    _periodic->start(_timings.period);
}

void SyncAutoScheduler::onTablesUpdated(const QSet<QString> &tables)
{
    if (tables.isEmpty() || _target.inQuietPeriod() || touchesOnlySettings(tables)) {
        return;
    }
    // Each counting change starts the wait anew: with 20 seconds, changes at 0 and 15 lead to one
    // sync at 35.
    _debounce->start(_timings.debounce);
}

void SyncAutoScheduler::onWindowHidden()
{
    _target.syncNow();
}

WindowHiddenHook::WindowHiddenHook(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

WindowHiddenHook::~WindowHiddenHook()
{
    // The application object may already be gone when the hook is destroyed.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool WindowHiddenHook::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A filter on the application sees the events of its objects, so the cheap test of the type
    // comes first.
    if (type != QEvent::Hide && type != QEvent::Show && type != QEvent::WindowStateChange) {
        return QObject::eventFilter(watched, event);
    }
    // Only the main windows count; menus, tooltips and dialogs come and go all the time.
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->isWindow() || widget->windowType() != Qt::Window) {
        return QObject::eventFilter(watched, event);
    }
    // Minimising may bring both a state change and a hide: report the change of sight once.
    const bool hidden = type == QEvent::Hide || (type == QEvent::WindowStateChange && widget->isMinimized());
    if (hidden && !_hidden) {
        _hidden = true;
        emit windowHidden();
    } else if (!hidden && !widget->isMinimized()) {
        _hidden = false;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vorlek::app
