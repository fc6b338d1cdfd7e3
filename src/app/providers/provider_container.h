#pragma once

// A small reactive container: providers are created lazily on first use, track what they watch,
// recompute when a watched value changes, and are disposed at the end of the event-loop turn in
// which nothing watches them any more (unless they live for the whole run).
//
//   inline const Provider<int> counterProvider{"counter", [](Ref &) { return 0; }};
//   inline const Provider<QString> labelProvider{"label", [](Ref &ref) {
//       return QString::number(ref.watch(counterProvider)); }};
//
// A provider whose value arrives later sets it itself through `Ref::setState` (from a callback it
// registered in its build, released again through `Ref::onDispose`). Everything runs on one thread.

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorlek::app {

class ProviderContainer;
class Ref;
class ProviderSubscription;

namespace detail {
class Element;
}

// Identity and policy of one provider; a provider object is its own key.
class ProviderBase {
public:
    ProviderBase(const char *name, bool keepAlive) : _name(name), _keepAlive(keepAlive) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;

    const char *name() const { return _name; }
    bool keepAlive() const { return _keepAlive; }
    virtual std::unique_ptr<detail::Element> createElement(ProviderContainer &container) const = 0;

private:
    const char *_name;
    bool _keepAlive;
};

namespace detail {

struct Dependency {
    Element *target;
    // Tells whether a change of the target matters to the dependent; none means always.
    std::function<bool()> changed;
};

class Element {
public:
    Element(ProviderContainer &container, const ProviderBase &provider);
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    const ProviderBase &provider() const { return _provider; }
    ProviderContainer &container() const { return _container; }

    void mount();
    void rebuild();
    void changed();
    void dispose();
    void rethrowIfFailed() const;
    bool isDisposable() const;
    bool isBuilding() const { return _building; }
    bool hasDependents() const { return !_dependents.empty(); }
    void markOverridden() { _overridden = true; }
    bool isOverridden() const { return _overridden; }

    void addDependency(Dependency dependency);
    void addListener(ProviderSubscription *subscription);
    void removeListener(ProviderSubscription *subscription);
    void addDisposer(std::function<void()> disposer);

protected:
    virtual void runBuild(Ref &ref) = 0;
    void setFailure(std::exception_ptr failure) { _failure = std::move(failure); }
    void clearFailure() { _failure = nullptr; }

private:
    void releaseBuildResources();
    void notifyDependentsAndListeners();

    ProviderContainer &_container;
    const ProviderBase &_provider;
    std::unique_ptr<Ref> _ref;
    std::vector<Dependency> _dependencies;
    std::unordered_set<Element *> _dependents;
    std::vector<ProviderSubscription *> _listeners;
    std::vector<std::function<void()>> _disposers;
    std::exception_ptr _failure;
    bool _building = false;
    bool _overridden = false;

    friend class vorlek::app::Ref;
};

template<typename T>
class TypedElement;

}  // namespace detail

template<typename T>
class Provider final : public ProviderBase {
public:
    using Build = std::function<T(Ref &)>;

    Provider(const char *name, Build build, bool keepAlive = false)
        : ProviderBase(name, keepAlive), _build(std::move(build))
    {
    }

    const Build &build() const { return _build; }
    std::unique_ptr<detail::Element> createElement(ProviderContainer &container) const override;

private:
    Build _build;
};

// What a provider's build sees: the values it watches and the hooks of its own life.
class Ref {
public:
    explicit Ref(detail::Element &self) : _self(self) {}

    // The provider's current value; this provider recomputes whenever it changes. Rethrows the
    // watched provider's failure.
    template<typename T>
    const T &watch(const Provider<T> &provider);

    // Like watch, but recomputes only when the selected part changes (compared with ==).
    template<typename T, typename Selector>
    auto watchSelect(const Provider<T> &provider, Selector selector) -> decltype(selector(std::declval<const T &>()));

    // The current value, without recomputing on its changes.
    template<typename T>
    const T &read(const Provider<T> &provider);

    // Replaces this provider's own value (for values that arrive later).
    template<typename T>
    void setState(T value);

    // Tells the watchers that this provider's value changed in place (a notifier's state).
    void notifyChanged() { _self.changed(); }

    // Runs when the provider is recomputed or disposed, newest first.
    void onDispose(std::function<void()> disposer) { _self.addDisposer(std::move(disposer)); }

    ProviderContainer &container() const { return _self.container(); }

private:
    detail::Element &_self;
};

// An outside watcher of one provider (a screen, the shell); watching keeps the provider alive.
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    ProviderSubscription(detail::Element *element, std::function<void()> onChange);
    ~ProviderSubscription();
    ProviderSubscription(ProviderSubscription &&other) noexcept;
    ProviderSubscription &operator=(ProviderSubscription &&other) noexcept;
    ProviderSubscription(const ProviderSubscription &) = delete;
    ProviderSubscription &operator=(const ProviderSubscription &) = delete;

    void close();
    bool isActive() const { return _element != nullptr; }

private:
    friend class detail::Element;
    void notify() const;
    void detach() { _element = nullptr; }

    detail::Element *_element = nullptr;
    std::function<void()> _onChange;
};

class ProviderContainer final : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    template<typename T>
    const T &read(const Provider<T> &provider)
    {
        auto &element = elementFor(provider);
        element.rethrowIfFailed();
        return static_cast<detail::TypedElement<T> &>(element).value();
    }

    // Subscribes to a provider; onChange runs after every change of its value.
    template<typename T>
    ProviderSubscription listen(const Provider<T> &provider, std::function<void()> onChange)
    {
        return ProviderSubscription(&elementFor(provider), std::move(onChange));
    }

    // Fixes a provider's value for this container (the run's platform services, fakes in tests).
    // Must come before the provider's first use; an overridden provider lives for the whole run.
    template<typename T>
    void overrideWith(const Provider<T> &provider, T value)
    {
        auto element = std::make_unique<detail::TypedElement<T>>(*this, provider);
        element->assign(std::move(value));
        element->markOverridden();
        _elements[&provider] = std::move(element);
    }

    // Tells a provider's watchers that its value changed in place (an overridden notifier).
    void notifyChanged(const ProviderBase &provider)
    {
        if (const auto found = _elements.find(&provider); found != _elements.end()) {
            found->second->changed();
        }
    }

    // Recomputes a provider now (its watchers follow).
    void refresh(const ProviderBase &provider);

    // Whether the provider currently exists (for tests and diagnostics).
    bool isAlive(const ProviderBase &provider) const { return _elements.contains(&provider); }

    // Disposes at once everything that nothing watches, instead of at the end of the turn.
    void flushDisposals();

    detail::Element &elementFor(const ProviderBase &provider);
    void scheduleDisposalCheck();

private:
    std::unordered_map<const ProviderBase *, std::unique_ptr<detail::Element>> _elements;
    bool _disposalScheduled = false;
    bool _destroying = false;
};

// ---- implementation of the templates ----

namespace detail {

template<typename T>
class TypedElement final : public Element {
public:
    TypedElement(ProviderContainer &container, const Provider<T> &provider) : Element(container, provider), _typed(provider) {}

    const T &value() const
    {
        if (!_value) {
            throw std::logic_error("provider read while it has no value");
        }
        return *_value;
    }
    void assign(T value)
    {
        _value = std::move(value);
        _assignedDuringBuild = isBuilding();
        clearFailure();
    }

protected:
    void runBuild(Ref &ref) override
    {
        _assignedDuringBuild = false;
        try {
            T built = _typed.build()(ref);
            // A value that arrived while building (a query that answered at once) is newer.
            if (!_assignedDuringBuild) {
                _value = std::move(built);
            }
            clearFailure();
        } catch (...) {
            _value.reset();
            setFailure(std::current_exception());
        }
    }

private:
    const Provider<T> &_typed;
    std::optional<T> _value;
    bool _assignedDuringBuild = false;
};

}  // namespace detail

template<typename T>
std::unique_ptr<detail::Element> Provider<T>::createElement(ProviderContainer &container) const
{
    return std::make_unique<detail::TypedElement<T>>(container, *this);
}

template<typename T>
const T &Ref::watch(const Provider<T> &provider)
{
    auto &target = _self.container().elementFor(provider);
    _self.addDependency({&target, {}});
    target.rethrowIfFailed();
    return static_cast<detail::TypedElement<T> &>(target).value();
}

template<typename T, typename Selector>
auto Ref::watchSelect(const Provider<T> &provider, Selector selector) -> decltype(selector(std::declval<const T &>()))
{
    using Selected = decltype(selector(std::declval<const T &>()));
    auto &target = _self.container().elementFor(provider);
    target.rethrowIfFailed();
    auto &typed = static_cast<detail::TypedElement<T> &>(target);
    auto last = std::make_shared<Selected>(selector(typed.value()));
    _self.addDependency({&target, [&typed, selector, last]() {
                             try {
                                 Selected now = selector(typed.value());
                                 if (now == *last) {
                                     return false;
                                 }
                                 *last = std::move(now);
                             } catch (...) {
                             }
                             return true;
                         }});
    return *last;
}

template<typename T>
const T &Ref::read(const Provider<T> &provider)
{
    auto &target = _self.container().elementFor(provider);
    target.rethrowIfFailed();
    return static_cast<detail::TypedElement<T> &>(target).value();
}

template<typename T>
void Ref::setState(T value)
{
    auto &typed = static_cast<detail::TypedElement<T> &>(_self);
    typed.assign(std::move(value));
    _self.changed();
}

}  // namespace vorlek::app
