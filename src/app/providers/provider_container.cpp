#include "app/providers/provider_container.h"

#include "engine/uncaught_errors.h"

#include <QTimer>

#include <algorithm>

namespace vorlek::app {

namespace detail {

Element::Element(ProviderContainer &container, const ProviderBase &provider)
    : _container(container), _provider(provider), _ref(std::make_unique<Ref>(*this))
{
}

Element::~Element() = default;

void Element::mount()
{
    rebuild();
}

void Element::rebuild()
{
    if (_overridden) {
        return;  // a fixed value has nothing to recompute
    }
    releaseBuildResources();
    _building = true;
    runBuild(*_ref);
    _building = false;
}

void Element::changed()
{
    if (_building) {
        return;  // the build that is running publishes its own result
    }
    notifyDependentsAndListeners();
}

void Element::notifyDependentsAndListeners()
{
    // Copy first: recomputing a dependent changes these sets.
    const std::vector<Element *> dependents(_dependents.begin(), _dependents.end());
    for (Element *dependent : dependents) {
        if (!_dependents.contains(dependent)) {
            continue;
        }
        const auto matters = std::any_of(dependent->_dependencies.begin(), dependent->_dependencies.end(), [this](Dependency &dependency) {
            return dependency.target == this && (!dependency.changed || dependency.changed());
        });
        if (matters) {
            dependent->rebuild();
            dependent->notifyDependentsAndListeners();
        }
    }
    const std::vector<ProviderSubscription *> listeners = _listeners;
    for (ProviderSubscription *listener : listeners) {
        if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) {
            listener->notify();
        }
    }
    _container.scheduleDisposalCheck();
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
    if (!_onChange) {
        return;
    }
    // One watcher's failure must not keep the others from hearing of the change.
    try {
        _onChange();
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
        element->dispose();
    }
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
    element.mount();
    scheduleDisposalCheck();
    return element;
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
    bool disposedAny = true;
    while (disposedAny) {
        disposedAny = false;
        for (auto it = _elements.begin(); it != _elements.end(); ++it) {
            if (it->second->isDisposable()) {
                auto element = std::move(it->second);
                _elements.erase(it);
                element->dispose();
                disposedAny = true;
                break;
            }
        }
    }
}

}  // namespace vorlek::app
