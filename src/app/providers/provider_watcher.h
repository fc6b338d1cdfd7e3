#pragma once

#include "app/providers/provider_container.h"

#include <QObject>

#include <functional>
#include <vector>

namespace vorlek::app {

// Lets a screen watch providers and rebuild at most once per event-loop turn, however many of
// them changed. The subscriptions end with the watcher (a child of the screen). A watcher with
// no rebuild just keeps what it watches alive.
class ProviderWatcher final : public QObject {
    Q_OBJECT
public:
    ProviderWatcher(ProviderContainer &container, std::function<void()> rebuild, QObject *parent);

    template<ProviderLike P>
    const typename P::Value &watch(const P &provider)
    {
        if (!_stopped) {
            _subscriptions.push_back(_container.listen(provider, [this] { scheduleRebuild(); }));
        }
        return _container.read(provider);
    }

    // Drops every subscription (before a rebuild watches anew, or when the screen empties).
    void clear() { _subscriptions.clear(); }

    // For good: no rebuild runs any more, a pending one included, and nothing stays watched.
    void stop();

    ProviderContainer &container() const { return _container; }

private:
    void scheduleRebuild();
    QString describeOwner() const;

    ProviderContainer &_container;
    std::function<void()> _rebuild;
    std::vector<ProviderSubscription> _subscriptions;
    bool _scheduled = false;
    bool _stopped = false;
};

// Stops every watcher below `scope`: a screen on its way out, whose widgets are deleted only on
// the next turn, hears of no change meanwhile, so nothing of it reads a profile that is closing.
void stopWatchersIn(const QObject &scope);

}  // namespace vorlek::app
