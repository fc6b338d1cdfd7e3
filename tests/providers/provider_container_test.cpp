/*
 * Exercises a container that builds providers on demand, recomputes them when something they watch
 * changes, and disposes of them once nobody watches. The provider definitions are constants shared
 * by the tests, so their lambdas report what they did through a global pointer, a few counters and
 * lists, which the fixture resets before each test. A test creates its own container, listens or
 * reads, then changes the base value by a refresh or by the function its build leaves behind.
 * Disposal and watcher rebuilds wait for the event loop, so a test must run the end of the turn
 * before it checks them.
 */
#include "app/providers/async_value.h"
#include "app/providers/provider_container.h"
#include "app/providers/provider_watcher.h"
#include "support/debug_output.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace vorlek::app;

namespace {

// `value` is what the next build returns, so changing it has no effect until a refresh. `set` is
// empty until the base provider has been built once, and it refers to the Ref of that build, so it
// may be called only while the provider is alive.
struct Source {
    int value = 1;
    int builds = 0;
    int disposals = 0;
    std::function<void(int)> set;  // replaces the value from outside, as a watched query does
};

// Providers are static definitions, so the counters they touch are reached through this pointer,
// which each test points at its own fixture.
Source *source = nullptr;

// A value pushed through `set` does not touch `source->value`, so a later rebuild goes back to the
// stored one: after `set(9)` with `value` still 1, a refresh gives 1.
const Provider<int> baseProvider{"base", [](Ref<int> &ref) {
                                     ++source->builds;
                                     // The disposer follows the global pointer when it runs, not
                                     // when it is registered. Containers are locals of the test
                                     // bodies and so are gone before TearDown clears that pointer.
                                     ref.onDispose([] { ++source->disposals; });
                                     source->set = [&ref](int value) { ref.setState(value); };
                                     return source->value;
                                 }};
// Watching returns the current value and also makes this provider depend on the base: 1 gives 2,
// and a base of 5 gives 10.
const Provider<int> doubledProvider{"doubled", [](Ref<int> &ref) { return ref.watch(baseProvider) * 2; }};
// The last argument keeps the provider alive without watchers; the first test reads it once and
// finds it still there after the turn.
const Provider<int> keptProvider{"kept", [](Ref<int> &) { return 7; }, true};

struct Pair {
    int a = 0;
    int b = 0;
};
// Filled by each build of the pair provider and not reset by the fixture, so a test must have that
// provider built in its own container before calling it.
std::function<void(Pair)> setPair;
const Provider<Pair> pairProvider{"pair", [](Ref<Pair> &ref) {
                                      setPair = [&ref](Pair pair) { ref.setState(pair); };
                                      return Pair{};
                                  }};
int aOnlyBuilds = 0;
// Depends on `a` alone. Going from {0, 0} to {0, 9} leaves the selected 0 as it was, so there is
// no rebuild; {3, 9} changes it and causes one.
const Provider<int> aOnlyProvider{"aOnly", [](Ref<int> &ref) {
                                      ++aOnlyBuilds;
                                      return ref.watchSelect(pairProvider, [](const Pair &pair) { return pair.a; });
                                  }};

// The return type is spelled out because a lambda that only throws would be deduced to return
// void.
const Provider<int> failingProvider{"failing", [](Ref<int> &) -> int { throw std::runtime_error("sem banco"); }};
const Provider<int> overFailingProvider{"overFailing", [](Ref<int> &ref) { return ref.watch(failingProvider) + 1; }};

// A diamond with arms of different lengths: the tip watches the base through one hop on the left
// and two on the right, so a change reaches it by both paths at different depths.
const Provider<int> leftProvider{"left", [](Ref<int> &ref) { return ref.watch(baseProvider); }};
const Provider<int> middleProvider{"middle", [](Ref<int> &ref) { return ref.watch(baseProvider); }};
const Provider<int> rightProvider{"right", [](Ref<int> &ref) { return ref.watch(middleProvider); }};
// One entry per build of the tip, in order. A build that ran between the updates of the two arms
// would show up as an unequal pair such as {5, 1}.
std::vector<std::pair<int, int>> tipInputs;
const Provider<int> tipProvider{"tip", [](Ref<int> &ref) {
                                    const int left = ref.watch(leftProvider);
                                    const int right = ref.watch(rightProvider);
                                    tipInputs.emplace_back(left, right);
                                    return left + right;
                                }};

// Members keyed by a name and by a pair; each build and disposal is counted per key.
std::vector<QString> memberBuilds;
std::vector<QString> memberDisposals;
// The disposer copies the name because it runs after the build has returned. Watching the base
// makes a change there rebuild each living member, which adds its name to the build list once
// more.
const ProviderFamily<QString, QString> greetingProvider{"greeting", [](Ref<QString> &ref, const QString &name) {
                                                            memberBuilds.push_back(name);
                                                            ref.onDispose([name] { memberDisposals.push_back(name); });
                                                            return QStringLiteral("olá, %1 (%2)").arg(name).arg(ref.watch(baseProvider));
                                                        }};
const ProviderFamily<int, std::pair<QString, QString>> pairSizeProvider{
    "pairSize", [](Ref<int> &, const std::pair<QString, QString> &key) { return static_cast<int>(key.first.size() + key.second.size()); }};

// The build number is also the provider's value, so reading 2 after a refresh proves that the
// second build ran to its end.
int failingDisposerBuilds = 0;
const Provider<int> failingDisposerProvider{"failingDisposer", [](Ref<int> &ref) {
                                                ref.onDispose([] { ++source->disposals; });
                                                ref.onDispose([] { throw std::runtime_error("liberação falhou"); });
                                                return ++failingDisposerBuilds;
                                            }};

// Stands for the return to the event loop: pending Qt events run here, and with them the disposals
// and watcher rebuilds that were put off.
void endTurn()
{
    QCoreApplication::processEvents();
}

class ProvidersTest : public ::testing::Test {
protected:
    // The counters and lists are globals that outlive a test, so without this reset the exact
    // counts expected below would depend on which tests ran earlier.
    void SetUp() override
    {
        source = &_source;
        aOnlyBuilds = 0;
        tipInputs.clear();
        memberBuilds.clear();
        memberDisposals.clear();
        failingDisposerBuilds = 0;
    }
    void TearDown() override { source = nullptr; }
    Source _source;
};

// Whether a build of a `T` provider may set a `V` as its value.
template<typename T, typename V>
concept CanSetState = requires(Ref<T> &ref, V value) { ref.setState(std::move(value)); };

// The two accepted cases show that the concept can hold at all; without them the refusals below
// would also pass if it were false for every pair of types.
static_assert(CanSetState<int, int>);
static_assert(CanSetState<ListValue<int>, ListValue<int>>);
static_assert(!CanSetState<int, double>, "no narrowing into the provider's type");
// A bool converts to int without loss and is refused all the same: the rule is the same type, not
// a lossless conversion.
static_assert(!CanSetState<int, bool>);
static_assert(!CanSetState<QString, const char *>, "no conversion either");
static_assert(!CanSetState<ListValue<int>, QList<int>>, "a list is not the asynchronous value of one");
static_assert(!CanSetState<ListValue<int>, ListValue<qint64>>);

}  // namespace

// The base has no listener of its own here and lives only through the doubled provider, so when
// that goes at the end of the turn the base must go in the same turn.
TEST_F(ProvidersTest, CreatedOnFirstUseAndDisposedAtTheEndOfTheTurnWithoutWatchers)
{
    ProviderContainer container;
    EXPECT_FALSE(container.isAlive(baseProvider));
    {
        // The inner block limits the life of the subscription: leaving it ends the listening while
        // the container lives on.
        auto subscription = container.listen(doubledProvider, [] {});
        EXPECT_EQ(container.read(doubledProvider), 2);
        EXPECT_TRUE(container.isAlive(baseProvider));
        endTurn();
        EXPECT_TRUE(container.isAlive(baseProvider)) << "a watched provider stays";
    }
    EXPECT_TRUE(container.isAlive(doubledProvider)) << "disposal waits for the end of the turn";
    endTurn();
    EXPECT_FALSE(container.isAlive(doubledProvider));
    EXPECT_FALSE(container.isAlive(baseProvider));
    // One build was made, so exactly one disposer call is due; a second would mean the resources
    // were released twice.
    EXPECT_EQ(_source.disposals, 1);

    container.read(keptProvider);
    endTurn();
    EXPECT_TRUE(container.isAlive(keptProvider));
}

TEST_F(ProvidersTest, ChangeRecomputesDependentsAndNotifiesListenersOnce)
{
    ProviderContainer container;
    int notified = 0;
    auto subscription = container.listen(doubledProvider, [&notified] { ++notified; });
    ASSERT_EQ(container.read(doubledProvider), 2);

    // Changing the stored value alone notifies nobody; the refresh makes the base build again and
    // pick up the 5.
    _source.value = 5;
    container.refresh(baseProvider);
    EXPECT_EQ(container.read(doubledProvider), 10);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(_source.builds, 2);
    EXPECT_EQ(_source.disposals, 1) << "the previous build's resources are released";

    // Goes around the build: dependents and listeners react as after a refresh, 6 giving 12, but
    // the build count stays at 2.
    _source.set(6);
    EXPECT_EQ(container.read(doubledProvider), 12);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(_source.builds, 2) << "a value set from outside is not a rebuild";
}

TEST_F(ProvidersTest, DiamondRebuildsItsTipOncePerChangeFromConsistentInputs)
{
    ProviderContainer container;
    std::vector<int> tipSeenByLeftListener;
    int tipNotified = 0;
    auto tip = container.listen(tipProvider, [&tipNotified] { ++tipNotified; });
    // A watcher of an inner provider hears of the change only once the tip caught up.
    auto left = container.listen(leftProvider, [&] { tipSeenByLeftListener.push_back(container.read(tipProvider)); });
    ASSERT_EQ(container.read(tipProvider), 2);
    // Drops the entry of the first build, {1, 1}, so that only builds caused by changes are
    // compared.
    tipInputs.clear();

    for (const int value : {5, 9}) {
        _source.set(value);
    }
    // The stored value was never changed by the two sets, so this rebuild takes the base from 9
    // back to 1.
    container.refresh(baseProvider);  // a rebuild of the base is a change like any other (back to 1)

    const std::vector<std::pair<int, int>> expected{{5, 5}, {9, 9}, {1, 1}};
    EXPECT_EQ(tipInputs, expected) << "one rebuild per change, never from one updated arm and one stale";
    EXPECT_EQ(tipNotified, 3);
    // The sums of the pairs above: 5 + 5, 9 + 9 and 1 + 1. A listener called too early would have
    // read the sum of the change before.
    EXPECT_EQ(tipSeenByLeftListener, (std::vector<int>{10, 18, 2}));
}

TEST_F(ProvidersTest, SelectionRecomputesOnlyWhenTheSelectedPartChanges)
{
    ProviderContainer container;
    auto subscription = container.listen(aOnlyProvider, [] {});
    ASSERT_EQ(container.read(aOnlyProvider), 0);
    ASSERT_EQ(aOnlyBuilds, 1);

    setPair(Pair{0, 9});
    EXPECT_EQ(aOnlyBuilds, 1);
    setPair(Pair{3, 9});
    // Checked before any read, so the rebuild must have happened within the call that set the
    // pair.
    EXPECT_EQ(aOnlyBuilds, 2);
    EXPECT_EQ(container.read(aOnlyProvider), 3);
}

TEST_F(ProvidersTest, FailureTravelsToDependents)
{
    ProviderContainer container;
    // Listening must not throw although the build fails; the error comes out when the value is
    // read.
    auto subscription = container.listen(overFailingProvider, [] {});
    EXPECT_THROW(container.read(overFailingProvider), std::runtime_error);
    EXPECT_THROW(container.read(failingProvider), std::runtime_error);
}

TEST_F(ProvidersTest, FamilyMembersAreKeyedAndEachIsDisposedWhenNoLongerWatched)
{
    ProviderContainer container;
    auto ana = container.listen(greetingProvider(QStringLiteral("ana")), [] {});
    // Held in an optional so that this one subscription can be ended in mid-test while the other
    // goes on.
    std::optional<ProviderSubscription> bia = container.listen(greetingProvider(QStringLiteral("bia")), [] {});
    EXPECT_EQ(container.read(greetingProvider(QStringLiteral("ana"))), QStringLiteral("olá, ana (1)"));
    EXPECT_EQ(container.read(greetingProvider(QStringLiteral("bia"))), QStringLiteral("olá, bia (1)"));
    // Each key was passed twice, as separately made strings, yet built once: members are found by
    // the value of the key.
    EXPECT_EQ(memberBuilds, (std::vector<QString>{QStringLiteral("ana"), QStringLiteral("bia")})) << "one member per key";
    EXPECT_EQ(container.read(pairSizeProvider({QStringLiteral("card"), QStringLiteral("2024-03")})), 11);

    _source.set(2);
    EXPECT_EQ(container.read(greetingProvider(QStringLiteral("bia"))), QStringLiteral("olá, bia (2)")) << "members follow what they watch";

    bia.reset();
    endTurn();
    EXPECT_FALSE(container.isAlive(greetingProvider(QStringLiteral("bia"))));
    EXPECT_TRUE(container.isAlive(greetingProvider(QStringLiteral("ana"))));
    // The rebuilds after `set(2)` have already released the first builds of both names, so only
    // the last entry tells of this disposal.
    EXPECT_EQ(memberDisposals.back(), QStringLiteral("bia"));
    EXPECT_EQ(container.memberCount(greetingProvider), 1u) << "a disposed member leaves the family";
    EXPECT_EQ(container.memberCount(pairSizeProvider), 0u) << "read once, never watched";

    // Watching the key again builds a fresh member.
    auto again = container.listen(greetingProvider(QStringLiteral("bia")), [] {});
    EXPECT_EQ(memberBuilds.back(), QStringLiteral("bia"));
    EXPECT_EQ(container.memberCount(greetingProvider), 2u);
}

TEST_F(ProvidersTest, WatcherRebuildsOncePerTurn)
{
    ProviderContainer container;
    int rebuilds = 0;
    QObject owner;
    ProviderWatcher watcher(container, [&rebuilds] { ++rebuilds; }, &owner);
    EXPECT_EQ(watcher.watch(doubledProvider), 2);
    container.refresh(baseProvider);
    container.refresh(baseProvider);
    // Both refreshes have happened, but the watcher has only noted them; the single rebuild comes
    // when the events run.
    EXPECT_EQ(rebuilds, 0);
    endTurn();
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(ProvidersTest, FailingWatchersAndDisposersNeitherSilenceTheOthersNorEscape)
{
    vorlek::test::DebugOutput output;
    ProviderContainer container;
    int heard = 0;
    auto failing = container.listen(baseProvider, [] { throw std::runtime_error("O banco está bloqueado."); });
    auto other = container.listen(baseProvider, [&heard] { ++heard; });
    EXPECT_NO_THROW(container.refresh(baseProvider));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(output.contains(QStringLiteral("O banco está bloqueado.")));

    // A screen whose rebuild fails keeps what it shows and rebuilds on the next change.
    int rebuilds = 0;
    QObject page;
    // The name is looked for in the debug output below, to show that the message about a failed
    // rebuild tells which owner it concerns.
    page.setObjectName(QStringLiteral("extrato"));
    ProviderWatcher watcher(container, [&rebuilds] {
        if (++rebuilds == 1) {
            throw std::runtime_error("reconstrução falhou");
        }
    }, &page);
    watcher.watch(baseProvider);
    container.refresh(baseProvider);
    endTurn();
    // The callback threw the first time and did not watch again, so this second refresh reaches it
    // only if the failure left the watcher subscribed.
    container.refresh(baseProvider);
    endTurn();
    EXPECT_EQ(rebuilds, 2);
    EXPECT_TRUE(output.contains(QStringLiteral("extrato")));

    auto releasing = container.listen(failingDisposerProvider, [] {});
    // The refreshes of the base above have already counted disposals, so the check compares with
    // the count at this point instead of a fixed number.
    const int disposalsBefore = _source.disposals;
    EXPECT_NO_THROW(container.refresh(failingDisposerProvider));
    EXPECT_EQ(container.read(failingDisposerProvider), 2) << "the rebuild went through";
    EXPECT_EQ(_source.disposals, disposalsBefore + 1) << "the failing disposer did not skip the next one";
}

TEST_F(ProvidersTest, OverriddenValueReplacesTheBuildAndStays)
{
    ProviderContainer container;
    // Set before anything reads the base, so its own build never runs: the count stays 0 and the
    // dependent sees 40 * 2 = 80.
    container.overrideWith(baseProvider, 40);
    EXPECT_EQ(container.read(doubledProvider), 80);
    EXPECT_EQ(_source.builds, 0);
    endTurn();
    EXPECT_TRUE(container.isAlive(baseProvider));
}
