#pragma once

// A small reactive container: providers are created lazily on first use, track what they watch,
// recompute when a watched value changes, and are disposed at the end of the event-loop turn in
// which nothing watches them any more (unless they live for the whole run).
//
//   inline const Provider<int> counterProvider{"counter", [](Ref<int> &) { return 0; }};
//   inline const Provider<QString> labelProvider{"label", [](Ref<QString> &ref) {
//       return QString::number(ref.watch(counterProvider)); }};
//   inline const ProviderFamily<Account, QString> accountProvider{"account", [](Ref<Account> &ref, const QString &id) {
//       return ref.watch(accountsByIdProvider).value(id); }};
//   ... ref.watch(accountProvider(id)) ...
//
// A provider whose value arrives later sets it itself through `Ref<T>::setState` (from a callback
// it registered in its build, released again through `Ref::onDispose`); only a `T` is accepted.
//
// A change rebuilds every provider that depends on it exactly once, in dependency order (each
// after everything it watches), and tells the outside watchers only when the whole graph is up
// to date, so nothing ever sees two inputs out of step. Everything runs on one thread.

#include <QObject>

#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorlek::app {

class ProviderContainer;
class RefBase;
template<typename T>
class Ref;
class ProviderSubscription;

namespace detail {
class Element;
template<typename T>
class TypedElement;
}  // namespace detail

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

template<typename T>
class Provider final : public ProviderBase {
public:
    using Value = T;
    using Build = std::function<T(Ref<T> &)>;

    Provider(const char *name, Build build, bool keepAlive = false)
        : ProviderBase(name, keepAlive), _build(std::move(build))
    {
    }

    const Build &build() const { return _build; }
    std::unique_ptr<detail::Element> createElement(ProviderContainer &container) const override;
    const Provider &resolve(ProviderContainer &) const { return *this; }

private:
    Build _build;
};

template<typename T, typename Key>
class ProviderFamily;

// The provider of one key of a family, as `family(key)` names it; the container makes the
// provider on first use and forgets it again when it is disposed.
template<typename T, typename Key>
class FamilyMember {
public:
    using Value = T;

    FamilyMember(const ProviderFamily<T, Key> &family, Key key) : _family(&family), _key(std::move(key)) {}

    const ProviderFamily<T, Key> &family() const { return *_family; }
    const Key &key() const { return _key; }
    const Provider<T> &resolve(ProviderContainer &container) const;

private:
    const ProviderFamily<T, Key> *_family;
    Key _key;
};

// Providers of one kind keyed by an id or a pair (an account by its id, a card's invoice by card
// and month). Keys are ordered with `<`.
template<typename T, typename Key>
class ProviderFamily final {
public:
    using Build = std::function<T(Ref<T> &, const Key &)>;

    ProviderFamily(const char *name, Build build, bool keepAlive = false)
        : _name(name), _build(std::move(build)), _keepAlive(keepAlive)
    {
    }
    ProviderFamily(const ProviderFamily &) = delete;
    ProviderFamily &operator=(const ProviderFamily &) = delete;

    FamilyMember<T, Key> operator()(Key key) const { return FamilyMember<T, Key>(*this, std::move(key)); }

    const char *name() const { return _name; }
    const Build &build() const { return _build; }
    bool keepAlive() const { return _keepAlive; }

private:
    const char *_name;
    Build _build;
    bool _keepAlive;
};

// Anything that names a provider of the container: a provider, or a family member.
template<typename P>
concept ProviderLike = requires(const P &provider, ProviderContainer &container) {
    typename P::Value;
    { provider.resolve(container) } -> std::same_as<const Provider<typename P::Value> &>;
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

    void rebuild();
    // Tells the graph that this value is new; the build that is running publishes its own.
    void changed();
    void dispose();
    void rethrowIfFailed() const;
    bool isDisposable() const;
    bool isBuilding() const { return _building; }
    bool hasDependents() const { return !_dependents.empty(); }
    void markOverridden() { _overridden = true; }

    void addDependency(Dependency dependency);
    void addListener(ProviderSubscription *subscription);
    void removeListener(ProviderSubscription *subscription);
    void addDisposer(std::function<void()> disposer);

protected:
    virtual void runBuild() = 0;
    void setFailure(std::exception_ptr failure) { _failure = std::move(failure); }
    void clearFailure() { _failure = nullptr; }

private:
    friend class vorlek::app::ProviderContainer;

    void releaseBuildResources();
    bool dependsOnChangeOf(const Element &target);

    ProviderContainer &_container;
    const ProviderBase &_provider;
    std::vector<Dependency> _dependencies;
    std::unordered_set<Element *> _dependents;
    std::vector<ProviderSubscription *> _listeners;
    std::vector<std::function<void()>> _disposers;
    std::exception_ptr _failure;
    // Longest path to a provider that watches nothing; rebuilds run from low to high depth.
    int _depth = 0;
    bool _dirty = false;
    bool _building = false;
    bool _overridden = false;
};

}  // namespace detail

// What every provider's build sees: the values it watches and the hooks of its own life.
class RefBase {
public:
    explicit RefBase(detail::Element &self) : _self(self) {}
    RefBase(const RefBase &) = delete;
    RefBase &operator=(const RefBase &) = delete;

    // The provider's current value; this provider recomputes whenever it changes. Rethrows the
    // watched provider's failure.
    template<ProviderLike P>
    const typename P::Value &watch(const P &provider);

    // Like watch, but recomputes only when the selected part changes (compared with ==).
    template<ProviderLike P, typename Selector>
    auto watchSelect(const P &provider, Selector selector)
        -> std::invoke_result_t<Selector, const typename P::Value &>;

    // The current value, without recomputing on its changes.
    template<ProviderLike P>
    const typename P::Value &read(const P &provider);

    // Tells the watchers that this provider's value changed in place (a notifier's state).
    void notifyChanged() { _self.changed(); }

    // Runs when the provider is recomputed or disposed, newest first.
    void onDispose(std::function<void()> disposer) { _self.addDisposer(std::move(disposer)); }

    ProviderContainer &container() const { return _self.container(); }

protected:
    ~RefBase() = default;

private:
    detail::Element &_self;
};

// The build's view of a provider of `T`: it may replace its own value, with a `T` only.
template<typename T>
class Ref final : public RefBase {
public:
    explicit Ref(detail::TypedElement<T> &self) : RefBase(self), _typed(self) {}

    // Replaces this provider's own value (for values that arrive later).
    void setState(T value);
    template<typename Other>
    void setState(Other) = delete;

    // The provider's current value, none before the first one (or after a failed build).
    const std::optional<T> &state() const;

    // Forgets the current value without telling anyone: for a source that shares its value with
    // its producer and sets the next one at once, so that the producer can change its own copy
    // without copying it.
    void releaseState();

    // Moves the current value out, for a build that makes its new value from the old one in
    // place (a long list changed in a few rows): no copy of it is made. The provider has no
    // value until the build returns.
    std::optional<T> takeState();

private:
    detail::TypedElement<T> &_typed;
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
    friend class ProviderContainer;
    void notify() const;
    void detach() { _element = nullptr; }

    detail::Element *_element = nullptr;
    std::function<void()> _onChange;
};

namespace detail {

// The members a container made of one family, by key.
class FamilyMembersBase {
public:
    virtual ~FamilyMembersBase() = default;
    // Forgets the member, when it is one of these; tells whether it was.
    virtual bool release(const ProviderBase &member) = 0;
    virtual std::size_t size() const = 0;
};

template<typename T, typename Key>
class FamilyMembers final : public FamilyMembersBase {
public:
    const Provider<T> *find(const Key &key) const
    {
        const auto found = _byKey.find(key);
        return found == _byKey.end() ? nullptr : found->second.get();
    }
    const Provider<T> &add(const ProviderFamily<T, Key> &family, const Key &key)
    {
        auto member = std::make_unique<Provider<T>>(
            family.name(), [&family, key](Ref<T> &ref) { return family.build()(ref, key); }, family.keepAlive());
        const auto placed = _byKey.emplace(key, std::move(member)).first;
        _keyOf.emplace(placed->second.get(), key);
        return *placed->second;
    }
    bool release(const ProviderBase &member) override
    {
        const auto found = _keyOf.find(&member);
        if (found == _keyOf.end()) {
            return false;
        }
        const Key key = found->second;
        _keyOf.erase(found);
        _byKey.erase(key);
        return true;
    }
    std::size_t size() const override { return _byKey.size(); }

private:
    std::map<Key, std::unique_ptr<Provider<T>>> _byKey;
    std::unordered_map<const ProviderBase *, Key> _keyOf;
};

}  // namespace detail

class ProviderContainer final : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    template<ProviderLike P>
    const typename P::Value &read(const P &provider)
    {
        auto &element = elementFor(provider.resolve(*this));
        element.rethrowIfFailed();
        return static_cast<detail::TypedElement<typename P::Value> &>(element).value();
    }

    // Subscribes to a provider; onChange runs after every change of its value, once the whole
    // graph has caught up with the change.
    template<ProviderLike P>
    ProviderSubscription listen(const P &provider, std::function<void()> onChange)
    {
        return ProviderSubscription(&elementFor(provider.resolve(*this)), std::move(onChange));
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
    void notifyChanged(const ProviderBase &provider);

    // Recomputes a provider now (its watchers follow).
    void refresh(const ProviderBase &provider);

    // Whether the provider currently exists (for tests and diagnostics).
    bool isAlive(const ProviderBase &provider) const { return _elements.contains(&provider); }
    template<typename T, typename Key>
    bool isAlive(const FamilyMember<T, Key> &member) const
    {
        const auto *members = membersOf(member.family());
        const Provider<T> *provider = members ? members->find(member.key()) : nullptr;
        return provider && isAlive(*provider);
    }
    // How many members of the family exist (for tests and diagnostics).
    template<typename T, typename Key>
    std::size_t memberCount(const ProviderFamily<T, Key> &family) const
    {
        const auto *members = membersOf(family);
        return members ? members->size() : 0;
    }

    // Disposes at once everything that nothing watches, instead of at the end of the turn.
    void flushDisposals();

    detail::Element &elementFor(const ProviderBase &provider);
    void scheduleDisposalCheck();

    template<typename T, typename Key>
    const Provider<T> &memberOf(const ProviderFamily<T, Key> &family, const Key &key)
    {
        auto &slot = _families[&family];
        if (!slot) {
            slot = std::make_unique<detail::FamilyMembers<T, Key>>();
        }
        auto &members = static_cast<detail::FamilyMembers<T, Key> &>(*slot);
        if (const Provider<T> *existing = members.find(key)) {
            return *existing;
        }
        return members.add(family, key);
    }

private:
    friend class detail::Element;
    friend class ProviderSubscription;

    template<typename T, typename Key>
    const detail::FamilyMembers<T, Key> *membersOf(const ProviderFamily<T, Key> &family) const
    {
        const auto found = _families.find(&family);
        return found == _families.end() ? nullptr : static_cast<const detail::FamilyMembers<T, Key> *>(found->second.get());
    }

    void propagateChange(detail::Element &source);
    void markDependentsAndListeners(detail::Element &changed);
    void markDirty(detail::Element &element, int depth);
    void notifyPendingListeners();
    void forgetPendingNotification(const ProviderSubscription *subscription);
    void replacePendingNotification(const ProviderSubscription *from, ProviderSubscription *to);
    void disposeElement(std::unique_ptr<detail::Element> element);

    std::unordered_map<const ProviderBase *, std::unique_ptr<detail::Element>> _elements;
    std::unordered_map<const void *, std::unique_ptr<detail::FamilyMembersBase>> _families;
    // Providers waiting for their rebuild in the change being propagated, by depth.
    std::set<std::pair<int, detail::Element *>> _dirty;
    std::vector<ProviderSubscription *> _pendingNotifications;
    bool _propagating = false;
    bool _disposalScheduled = false;
    bool _destroying = false;
};

// ---- implementation of the templates ----

namespace detail {

template<typename T>
class TypedElement final : public Element {
public:
    TypedElement(ProviderContainer &container, const Provider<T> &provider)
        : Element(container, provider), _typed(provider), _ref(*this)
    {
    }

    const T &value() const
    {
        if (!_value) {
            throw std::logic_error("provider read while it has no value");
        }
        return *_value;
    }
    const std::optional<T> &current() const { return _value; }
    void release() { _value.reset(); }
    std::optional<T> take() { return std::exchange(_value, std::nullopt); }
    void assign(T value)
    {
        _value = std::move(value);
        _assignedDuringBuild = isBuilding();
        clearFailure();
    }

protected:
    void runBuild() override
    {
        _assignedDuringBuild = false;
        try {
            T built = _typed.build()(_ref);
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
    Ref<T> _ref;
    std::optional<T> _value;
    bool _assignedDuringBuild = false;
};

}  // namespace detail

template<typename T>
std::unique_ptr<detail::Element> Provider<T>::createElement(ProviderContainer &container) const
{
    return std::make_unique<detail::TypedElement<T>>(container, *this);
}

template<typename T, typename Key>
const Provider<T> &FamilyMember<T, Key>::resolve(ProviderContainer &container) const
{
    return container.memberOf(*_family, _key);
}

template<ProviderLike P>
const typename P::Value &RefBase::watch(const P &provider)
{
    auto &target = _self.container().elementFor(provider.resolve(_self.container()));
    _self.addDependency({&target, {}});
    target.rethrowIfFailed();
    return static_cast<detail::TypedElement<typename P::Value> &>(target).value();
}

template<ProviderLike P, typename Selector>
auto RefBase::watchSelect(const P &provider, Selector selector)
    -> std::invoke_result_t<Selector, const typename P::Value &>
{
    using Selected = std::invoke_result_t<Selector, const typename P::Value &>;
    auto &target = _self.container().elementFor(provider.resolve(_self.container()));
    target.rethrowIfFailed();
    auto &typed = static_cast<detail::TypedElement<typename P::Value> &>(target);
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

template<ProviderLike P>
const typename P::Value &RefBase::read(const P &provider)
{
    auto &target = _self.container().elementFor(provider.resolve(_self.container()));
    target.rethrowIfFailed();
    return static_cast<detail::TypedElement<typename P::Value> &>(target).value();
}

template<typename T>
void Ref<T>::setState(T value)
{
    _typed.assign(std::move(value));
    _typed.changed();
}

template<typename T>
const std::optional<T> &Ref<T>::state() const
{
    return _typed.current();
}

template<typename T>
void Ref<T>::releaseState()
{
    _typed.release();
}

template<typename T>
std::optional<T> Ref<T>::takeState()
{
    return _typed.take();
}

}  // namespace vorlek::app
