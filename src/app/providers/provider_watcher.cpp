#include "app/providers/provider_watcher.h"

#include <QTimer>

#include <utility>

namespace vorlek::app {

ProviderWatcher::ProviderWatcher(ProviderContainer &container, std::function<void()> rebuild, QObject *parent)
    : QObject(parent), _container(container), _rebuild(std::move(rebuild))
{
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
        _rebuild();
    });
}

}  // namespace vorlek::app
