#include "app/providers/provider_container.h"
#include "app/providers/provider_watcher.h"
#include "support/debug_output.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>

using namespace vorlek::app;

namespace {

struct Source {
    int value = 1;
    int builds = 0;
    int disposals = 0;
};

// Providers are static definitions, so the counters they touch are reached through this pointer,
// which each test points at its own fixture.
Source *source = nullptr;

const Provider<int> baseProvider{"base", [](Ref &ref) {
                                     ++source->builds;
                                     ref.onDispose([] { ++source->disposals; });
                                     return source->value;
                                 }};
const Provider<int> doubledProvider{"doubled", [](Ref &ref) { return ref.watch(baseProvider) * 2; }};
const Provider<int> keptProvider{"kept", [](Ref &) { return 7; }, true};

struct Pair {
    int a = 0;
    int b = 0;
};
const Provider<Pair> pairProvider{"pair", [](Ref &) { return Pair{}; }};
int parityBuilds = 0;
const Provider<int> aOnlyProvider{"aOnly", [](Ref &ref) {
                                      ++parityBuilds;
                                      return ref.watchSelect(pairProvider, [](const Pair &pair) { return pair.a; });
                                  }};

const Provider<int> failingProvider{"failing", [](Ref &) -> int { throw std::runtime_error("sem banco"); }};
const Provider<int> overFailingProvider{"overFailing", [](Ref &ref) { return ref.watch(failingProvider) + 1; }};

int failingDisposerBuilds = 0;
const Provider<int> failingDisposerProvider{"failingDisposer", [](Ref &ref) {
                                                ref.onDispose([] { ++source->disposals; });
                                                ref.onDispose([] { throw std::runtime_error("liberação falhou"); });
                                                return ++failingDisposerBuilds;
                                            }};

void endTurn()
{
    QCoreApplication::processEvents();
}

class ProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = &_source;
        parityBuilds = 0;
        failingDisposerBuilds = 0;
    }
    void TearDown() override { source = nullptr; }
    Source _source;
};

}  // namespace

TEST_F(ProvidersTest, CreatedOnFirstUseAndDisposedAtTheEndOfTheTurnWithoutWatchers)
{
    ProviderContainer container;
    EXPECT_FALSE(container.isAlive(baseProvider));
    {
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

    _source.value = 5;
    container.refresh(baseProvider);
    EXPECT_EQ(container.read(doubledProvider), 10);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(_source.builds, 2);
    EXPECT_EQ(_source.disposals, 1) << "the previous build's resources are released";
}

TEST_F(ProvidersTest, SelectionRecomputesOnlyWhenTheSelectedPartChanges)
{
    ProviderContainer container;
    auto subscription = container.listen(aOnlyProvider, [] {});
    ASSERT_EQ(container.read(aOnlyProvider), 0);
    ASSERT_EQ(parityBuilds, 1);

    // Change b only, then a.
    auto &pairElement = container.elementFor(pairProvider);
    Ref pairRef(pairElement);
    pairRef.setState(Pair{0, 9});
    EXPECT_EQ(parityBuilds, 1);
    pairRef.setState(Pair{3, 9});
    EXPECT_EQ(parityBuilds, 2);
    EXPECT_EQ(container.read(aOnlyProvider), 3);
}

TEST_F(ProvidersTest, FailureTravelsToDependents)
{
    ProviderContainer container;
    auto subscription = container.listen(overFailingProvider, [] {});
    EXPECT_THROW(container.read(overFailingProvider), std::runtime_error);
    EXPECT_THROW(container.read(failingProvider), std::runtime_error);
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
    page.setObjectName(QStringLiteral("extrato"));
    ProviderWatcher watcher(container, [&rebuilds] {
        if (++rebuilds == 1) {
            throw std::runtime_error("reconstrução falhou");
        }
    }, &page);
    watcher.watch(baseProvider);
    container.refresh(baseProvider);
    endTurn();
    container.refresh(baseProvider);
    endTurn();
    EXPECT_EQ(rebuilds, 2);
    EXPECT_TRUE(output.contains(QStringLiteral("extrato")));

    auto releasing = container.listen(failingDisposerProvider, [] {});
    const int disposalsBefore = _source.disposals;
    EXPECT_NO_THROW(container.refresh(failingDisposerProvider));
    EXPECT_EQ(container.read(failingDisposerProvider), 2) << "the rebuild went through";
    EXPECT_EQ(_source.disposals, disposalsBefore + 1) << "the failing disposer did not skip the next one";
}

TEST_F(ProvidersTest, OverriddenValueReplacesTheBuildAndStays)
{
    ProviderContainer container;
    container.overrideWith(baseProvider, 40);
    EXPECT_EQ(container.read(doubledProvider), 80);
    EXPECT_EQ(_source.builds, 0);
    endTurn();
    EXPECT_TRUE(container.isAlive(baseProvider));
}
