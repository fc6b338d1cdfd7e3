#include "app/providers/provider_watcher.h"

#include "engine/uncaught_errors.h"

#include <QTimer>

#include <utility>

namespace vorlek::app {

ProviderWatcher::ProviderWatcher(ProviderContainer &container, std::function<void()> rebuild, QObject *parent)
    : QObject(parent), _container(container), _rebuild(std::move(rebuild))
{
}

QString ProviderWatcher::describeOwner() const
{
    const QObject *owner = parent();
    if (owner == nullptr) {
        return QStringLiteral("uma tela");
    }
    QString text = QString::fromLatin1(owner->metaObject()->className());
    if (!owner->objectName().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(owner->objectName());
    }
    return text;
}

void ProviderWatcher::stop()
{
    _stopped = true;
    _rebuild = nullptr;
    _subscriptions.clear();
}

void ProviderWatcher::scheduleRebuild()
{
    // A watcher without a rebuild only keeps its providers alive.
    if (_scheduled || !_rebuild) {
        return;
    }
    _scheduled = true;
    QTimer::singleShot(0, this, [this] {
        _scheduled = false;
        if (!_rebuild) {
            return;  // stopped meanwhile
        }
        // A rebuild that fails (a page over a database that just closed) leaves the screen as
        // it was; the next change rebuilds again.
        try {
            _rebuild();
        } catch (...) {
            engine::reportUncaughtError(QStringLiteral("a reconstrução de %1").arg(describeOwner()));
        }
    });
}

void stopWatchersIn(const QObject &scope)
{
    for (ProviderWatcher *watcher : scope.findChildren<ProviderWatcher *>()) {
        watcher->stop();
    }
}

}  // namespace vorlek::app
