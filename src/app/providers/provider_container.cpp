#include "app/providers/provider_container.h"

#include "engine/uncaught_errors.h"

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace vorlek::app {

namespace detail {

Element::Element(ProviderContainer &container, const ProviderBase &provider) : _container(container), _provider(provider) {}

Element::~Element() = default;

void Element::rebuild()
{
    if (_overridden) {
        return;  // a fixed value has nothing to recompute
    }
    releaseBuildResources();
    _building = true;
    runBuild();
    _building = false;
    int depth = 0;
    for (const Dependency &dependency : _dependencies) {
        depth = std::max(depth, dependency.target->_depth + 1);
    }
    _depth = depth;
}

void Element::changed()
{
    if (_building) {
        return;  // the build that is running publishes its own result
    }
    _container.propagateChange(*this);
}

bool Element::dependsOnChangeOf(const Element &target)
{
    return std::any_of(_dependencies.begin(), _dependencies.end(), [&target](Dependency &dependency) {
        return dependency.target == &target && (!dependency.changed || dependency.changed());
    });
}

void Element::releaseBuildResources()
{
    auto disposers = std::move(_disposers);
    _disposers.clear();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            engine::reportUncaughtError(QStringLiteral("a liberação de %1").arg(QString::fromLatin1(_provider.name())));
        }
    }
    for (const Dependency &dependency : _dependencies) {
        dependency.target->_dependents.erase(this);
    }
    if (!_dependencies.empty()) {
        _container.scheduleDisposalCheck();
    }
    _dependencies.clear();
}

void Element::dispose()
{
    releaseBuildResources();
    for (ProviderSubscription *listener : _listeners) {
        _container.forgetPendingNotification(listener);
        listener->detach();
    }
    _listeners.clear();
}

void Element::rethrowIfFailed() const
{
    if (_failure) {
        std::rethrow_exception(_failure);
    }
}

bool Element::isDisposable() const
{
    return !_provider.keepAlive() && !_overridden && _listeners.empty() && _dependents.empty();
}

void Element::addDependency(Dependency dependency)
{
    dependency.target->_dependents.insert(this);
    _dependencies.push_back(std::move(dependency));
}

void Element::addListener(ProviderSubscription *subscription)
{
    _listeners.push_back(subscription);
}

void Element::removeListener(ProviderSubscription *subscription)
{
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), subscription), _listeners.end());
    _container.forgetPendingNotification(subscription);
    _container.scheduleDisposalCheck();
}

void Element::addDisposer(std::function<void()> disposer)
{
    _disposers.push_back(std::move(disposer));
}

}  // namespace detail

ProviderSubscription::ProviderSubscription(detail::Element *element, std::function<void()> onChange)
    : _element(element), _onChange(std::move(onChange))
{
    _element->addListener(this);
}

ProviderSubscription::~ProviderSubscription()
{
    close();
}

ProviderSubscription::ProviderSubscription(ProviderSubscription &&other) noexcept
{
    *this = std::move(other);
}

ProviderSubscription &ProviderSubscription::operator=(ProviderSubscription &&other) noexcept
{
    if (this != &other) {
        close();
        _onChange = std::move(other._onChange);
        if (other._element != nullptr) {
            _element = other._element;
            _element->container().replacePendingNotification(&other, this);
            _element->removeListener(&other);
            _element->addListener(this);
            other._element = nullptr;
        }
    }
    return *this;
}

void ProviderSubscription::close()
{
    if (_element != nullptr) {
        _element->removeListener(this);
        _element = nullptr;
    }
}

void ProviderSubscription::notify() const
{
    // A copy, as the callback may end this very subscription.
    const auto onChange = _onChange;
    if (!onChange) {
        return;
    }
    // One watcher's failure must not keep the others from hearing of the change.
    try {
        onChange();
    } catch (...) {
        engine::reportUncaughtError(QStringLiteral("um observador de provedor"));
    }
}

ProviderContainer::ProviderContainer(QObject *parent) : QObject(parent) {}

ProviderContainer::~ProviderContainer()
{
    _destroying = true;
    // Dependents go before what they watch, so that their disposers still find their inputs.
    while (!_elements.empty()) {
        auto victim = std::find_if(_elements.begin(), _elements.end(), [](const auto &entry) { return !entry.second->hasDependents(); });
        if (victim == _elements.end()) {
            victim = _elements.begin();
        }
        auto element = std::move(victim->second);
        _elements.erase(victim);
        disposeElement(std::move(element));
    }
    _families.clear();
}

detail::Element &ProviderContainer::elementFor(const ProviderBase &provider)
{
    const auto found = _elements.find(&provider);
    if (found != _elements.end()) {
        return *found->second;
    }
    auto created = provider.createElement(*this);
    auto &element = *created;
    _elements.emplace(&provider, std::move(created));
    element.rebuild();
    scheduleDisposalCheck();
    return element;
}

void ProviderContainer::notifyChanged(const ProviderBase &provider)
{
    if (const auto found = _elements.find(&provider); found != _elements.end()) {
        found->second->changed();
    }
}

void ProviderContainer::refresh(const ProviderBase &provider)
{
    const auto found = _elements.find(&provider);
    if (found == _elements.end()) {
        return;
    }
    found->second->rebuild();
    found->second->changed();
}

// Marks what depends on the change dirty, then rebuilds the dirty providers from the lowest
// depth up: everything a provider watches is rebuilt before it, and each is rebuilt once however
// many of its inputs changed. The outside watchers hear of it when the graph is settled.
void ProviderContainer::propagateChange(detail::Element &source)
{
    markDependentsAndListeners(source);
    if (_propagating) {
        return;  // the running propagation picks the new dirty providers up
    }
    {
        // Reset even when a disposer throws, so that later changes still propagate.
        _propagating = true;
        const auto done = qScopeGuard([this] { _propagating = false; });
        while (!_dirty.empty()) {
            detail::Element *element = _dirty.begin()->second;
            _dirty.erase(_dirty.begin());
            element->_dirty = false;
            element->rebuild();
            markDependentsAndListeners(*element);
        }
    }
    notifyPendingListeners();
    scheduleDisposalCheck();
}

void ProviderContainer::markDependentsAndListeners(detail::Element &changed)
{
    for (detail::Element *dependent : changed._dependents) {
        if (dependent->_dirty || dependent->dependsOnChangeOf(changed)) {
            markDirty(*dependent, changed._depth + 1);
        }
    }
    for (ProviderSubscription *listener : changed._listeners) {
        if (std::find(_pendingNotifications.begin(), _pendingNotifications.end(), listener) == _pendingNotifications.end()) {
            _pendingNotifications.push_back(listener);
        }
    }
}

void ProviderContainer::markDirty(detail::Element &element, int minimumDepth)
{
    // A dependent is always deeper than what changed, even when the change made that deeper.
    const int depth = std::max(element._depth, minimumDepth);
    if (element._dirty) {
        if (depth == element._depth) {
            return;
        }
        _dirty.erase({element._depth, &element});
    }
    element._depth = depth;
    element._dirty = true;
    _dirty.insert({depth, &element});
}

void ProviderContainer::notifyPendingListeners()
{
    // A callback may close other subscriptions or start a change of its own; both update the list.
    while (!_pendingNotifications.empty()) {
        ProviderSubscription *subscription = _pendingNotifications.front();
        _pendingNotifications.erase(_pendingNotifications.begin());
        subscription->notify();
    }
}

void ProviderContainer::forgetPendingNotification(const ProviderSubscription *subscription)
{
    std::erase(_pendingNotifications, subscription);
}

void ProviderContainer::replacePendingNotification(const ProviderSubscription *from, ProviderSubscription *to)
{
    std::replace(_pendingNotifications.begin(), _pendingNotifications.end(), const_cast<ProviderSubscription *>(from), to);
}

void ProviderContainer::disposeElement(std::unique_ptr<detail::Element> element)
{
    if (element->_dirty) {
        _dirty.erase({element->_depth, element.get()});
    }
    element->dispose();
    const ProviderBase *provider = &element->provider();
    element.reset();
    // A family member goes with its value, so a family never grows past what is watched.
    for (const auto &entry : _families) {
        if (entry.second->release(*provider)) {
            break;
        }
    }
}

void ProviderContainer::scheduleDisposalCheck()
{
    if (_disposalScheduled || _destroying) {
        return;
    }
    _disposalScheduled = true;
    QTimer::singleShot(0, this, [this] { flushDisposals(); });
}

void ProviderContainer::flushDisposals()
{
    _disposalScheduled = false;
    // One pass per layer: disposing a dependent is what frees the providers it watched.
    while (true) {
        std::vector<std::unique_ptr<detail::Element>> disposable;
        for (auto it = _elements.begin(); it != _elements.end();) {
            if (it->second->isDisposable()) {
                disposable.push_back(std::move(it->second));
                it = _elements.erase(it);
            } else {
                ++it;
            }
        }
        if (disposable.empty()) {
            return;
        }
        for (auto &element : disposable) {
            disposeElement(std::move(element));
        }
    }
}

}  // namespace vorlek::app
