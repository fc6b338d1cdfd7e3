/*
 * Checks how values that are loading, failed or present pass through combineAsync and the
 * providers built on lists. The first test calls combineAsync directly. The WatchedListTest cases
 * drive a fake query: building numbersProvider stores its callbacks in the object behind the
 * global query pointer, and calling them pushes lists or errors on to totalProvider. The
 * DerivedValuesTest cases override the input lists with fixed states and read the ledger providers
 * above them. An error or a reload may carry the last list, so state and value are checked
 * separately.
 */
#include "app/providers/data_providers.h"
#include "app/providers/provider_sources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

using namespace vorlek;
using namespace vorlek::app;

namespace {

using Numbers = ListValue<int>;

std::exception_ptr failure(const char *message)
{
    return std::make_exception_ptr(std::runtime_error(message));
}

// An exception_ptr can only be read by throwing it again. The pointer must not be null, and an
// exception not derived from std::exception passes through to the caller.
QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return QString::fromUtf8(caught.what());
    }
}

// An empty list sums to 0, which is why a list that has not arrived must show as having no value
// and not as 0.
int sum(const QList<int> &numbers)
{
    return std::accumulate(numbers.begin(), numbers.end(), 0);
}

// A watched query under the test's control: it hands over rows and failures when told to, and
// counts how often the provider let go of it.
struct FakeQuery {
    std::function<void(const std::vector<int> &)> deliver;
    std::function<void(std::exception_ptr)> fail;
    int stopped = 0;
};
// numbersProvider is a constant that captures nothing, so it reaches the running test's query
// through this pointer. The fixture sets it before the test body and clears it afterwards.
FakeQuery *query = nullptr;

struct FakeWatch {
    FakeWatch() = default;
    // Moving hands over the duty to count: the source goes inactive, so a watch that passes
    // through several moves still adds one to stopped when its last owner is destroyed.
    FakeWatch(FakeWatch &&other) noexcept : active(std::exchange(other.active, false)) {}
    ~FakeWatch()
    {
        // A watch destroyed after TearDown finds a null pointer and counts nothing.
        if (active && query) {
            ++query->stopped;
        }
    }
    bool active = true;
};

// The callbacks are stored when the provider is built, so a test may call deliver and fail only
// once something has listened to it or read it; before that they are empty std::functions and
// throw.
const Provider<Numbers> numbersProvider{"numbers", [](Ref<Numbers> &ref) {
    return streamInto(ref, [](auto onRows, auto onError) {
        query->deliver = std::move(onRows);
        query->fail = std::move(onError);
        return FakeWatch{};
    });
}};
const Provider<AsyncValue<int>> totalProvider{
    "total", [](Ref<AsyncValue<int>> &ref) { return combineAsync(sum, watchAsync(ref, numbersProvider)); }};

Account account(const char *id, qint64 initial)
{
    Account record;
    record.id = QString::fromUtf8(id);
    record.initialBalanceCents = initial;
    return record;
}

TransactionRecord paidIncome(const char *accountId, qint64 cents)
{
    TransactionRecord record;
    record.id = QStringLiteral("t-") + QString::fromUtf8(accountId);
    record.type = TransactionType::income;
    record.status = TransactionStatus::paid;
    record.amountCents = cents;
    record.date = QStringLiteral("2024-03-01");
    record.accountId = QString::fromUtf8(accountId);
    return record;
}

}  // namespace

TEST(AsyncValues, CombinedValueWaitsForEveryInputAndCarriesTheirState)
{
    using State = AsyncValue<int>::State;
    struct Case {
        const char *what;
        Numbers first;
        Numbers second;
        State state;
        std::optional<int> value;
    };
    // The value is present once both inputs have a list, whatever their state: a failed {1, 2}
    // with {3} still gives 6. For the state, error comes before loading and loading before data.
    const std::vector<Case> cases{
        {"both arrived", Numbers::data({1, 2}), Numbers::data({3}), State::data, 6},
        {"one still loading", Numbers::loading(), Numbers::data({3}), State::loading, std::nullopt},
        {"one failed before any list", Numbers::error(failure("x")), Numbers::data({3}), State::error, std::nullopt},
        {"one failed on a re-query", Numbers::error(failure("x"), QList<int>{1, 2}), Numbers::data({3}), State::error, 6},
        {"an error outweighs a load", Numbers::loading(QList<int>{1}), Numbers::error(failure("x"), QList<int>{2}), State::error, 3},
        {"reloading keeps the last figure", Numbers::loading(QList<int>{1}), Numbers::data({2}), State::loading, 3},
    };
    for (const Case &each : cases) {
        const auto combined = combineAsync([](const QList<int> &a, const QList<int> &b) { return sum(a) + sum(b); }, each.first, each.second);
        EXPECT_EQ(combined.state(), each.state) << each.what;
        EXPECT_EQ(combined.latest(), each.value) << each.what;
        EXPECT_EQ(combined.hasError(), combined.errorPointer() != nullptr) << each.what;
    }
}

class WatchedListTest : public ::testing::Test {
protected:
    void SetUp() override { query = &_query; }
    void TearDown() override { query = nullptr; }
    FakeQuery _query;
};

TEST_F(WatchedListTest, FailedRequeryKeepsTheLastListWithTheErrorAlongside)
{
    ProviderContainer container;
    // Listening to the total also starts the numbers below it and keeps both alive between the
    // reads.
    auto subscription = container.listen(totalProvider, [] {});
    EXPECT_TRUE(container.read(numbersProvider).isLoading());
    EXPECT_TRUE(container.read(totalProvider).isLoading());
    EXPECT_FALSE(container.read(totalProvider).hasValue()) << "no figure from a list that has not arrived";

    _query.deliver({1, 2, 3});
    EXPECT_EQ(container.read(numbersProvider).latest(), QList<int>({1, 2, 3}));
    EXPECT_EQ(container.read(totalProvider).latest(), 6);

    _query.fail(failure("consulta falhou"));
    const auto &numbers = container.read(numbersProvider);
    EXPECT_TRUE(numbers.hasError());
    EXPECT_EQ(messageOf(numbers.errorPointer()), QStringLiteral("consulta falhou"));
    EXPECT_EQ(numbers.latest(), QList<int>({1, 2, 3})) << "the last list stays";
    EXPECT_TRUE(container.read(totalProvider).hasError());
    EXPECT_EQ(container.read(totalProvider).latest(), 6) << "the derived figure keeps going on the last list";

    // A new list clears the error and replaces the old one: the total is 4, not 6 + 4.
    _query.deliver({4});
    EXPECT_EQ(container.read(totalProvider).state(), AsyncValue<int>::State::data);
    EXPECT_EQ(container.read(totalProvider).latest(), 4);

    subscription.close();
    // A release left to the event loop has happened once the events are processed, so the count is
    // read only after that.
    QCoreApplication::processEvents();
    EXPECT_EQ(_query.stopped, 1) << "the query ends with its provider";
}

TEST_F(WatchedListTest, FailureBeforeTheFirstListLeavesNoValue)
{
    ProviderContainer container;
    auto subscription = container.listen(totalProvider, [] {});
    _query.fail(failure("sem tabela"));
    EXPECT_TRUE(container.read(numbersProvider).hasError());
    EXPECT_FALSE(container.read(numbersProvider).hasValue());
    EXPECT_TRUE(container.read(totalProvider).hasError());
    EXPECT_FALSE(container.read(totalProvider).hasValue());
}

// The ledger's derived values over lists in each state.
class DerivedValuesTest : public ::testing::Test {
protected:
    // Call it before the first read, so no provider is built on other inputs. Without accounts,
    // accountsProvider keeps its own implementation. The fixed clock stands in the same month as
    // paidIncome's entry, and after it.
    void given(std::optional<ListValue<Account>> accounts, ListValue<TransactionRecord> transactions)
    {
        _container.overrideWith(clockProvider, std::shared_ptr<const Clock>(std::make_shared<FixedClock>(DateTime::fromUtc(QDate(2024, 3, 10), QTime(12, 0)))));
        if (accounts) {
            _container.overrideWith(accountsProvider, std::move(*accounts));
        }
        _container.overrideWith(transactionsProvider, std::move(transactions));
        _container.overrideWith(cardsProvider, ListValue<CreditCard>::data({}));
    }
    ProviderContainer _container;
};

TEST_F(DerivedValuesTest, NothingIsComputedWhileAListLoads)
{
    given(ListValue<Account>::loading(), ListValue<TransactionRecord>::data({paidIncome("a", 500)}));
    EXPECT_TRUE(_container.read(balancesProvider).isLoading());
    EXPECT_FALSE(_container.read(balancesProvider).hasValue()) << "not a zero balance";
    EXPECT_FALSE(_container.read(forecastProvider).hasValue());
    EXPECT_TRUE(_container.read(forecastProvider).isLoading());
}

TEST_F(DerivedValuesTest, FailedRequeryCarriesItsErrorThroughTheFiguresOfTheLastList)
{
    given(ListValue<Account>::data({account("a", 1000)}),
          ListValue<TransactionRecord>::error(failure("consulta falhou"), QList<TransactionRecord>{paidIncome("a", 500)}));
    const auto &balances = _container.read(balancesProvider);
    ASSERT_TRUE(balances.hasValue());
    EXPECT_TRUE(balances.hasError());
    // 1000 to begin with plus the paid income of 500, although the list it comes from is marked as
    // failed.
    EXPECT_EQ(balances.latest()->value(QStringLiteral("a")), 1500);
    const auto &forecast = _container.read(forecastProvider);
    EXPECT_TRUE(forecast.hasError());
    ASSERT_TRUE(forecast.hasValue());
    EXPECT_EQ(forecast.latest()->balanceCents, 1500);
    EXPECT_EQ(messageOf(_container.read(pendingProvider).errorPointer()), QStringLiteral("consulta falhou"));
}

TEST_F(DerivedValuesTest, ProfileWithoutCardsHasNoInvoicesAndNothingToPay)
{
    given(ListValue<Account>::data({account("a", 0)}), ListValue<TransactionRecord>::data({}));
    const auto &invoices = _container.read(invoicesProvider);
    // The state is data and not loading: having no cards is a complete answer.
    EXPECT_EQ(invoices.state(), AsyncValue<InvoicesByCard>::State::data);
    EXPECT_TRUE(invoices.latest()->isEmpty());
    const auto &payable = _container.read(payableInvoicesProvider);
    EXPECT_EQ(payable.state(), AsyncValue<QList<InvoiceSummary>>::State::data);
    EXPECT_TRUE(payable.latest()->isEmpty());
}

TEST_F(DerivedValuesTest, ListThatFailedOutrightIsAnErrorWithoutFigures)
{
    // No session: the repository under the accounts list cannot be built.
    given(std::nullopt, ListValue<TransactionRecord>::data({}));
    // Reading the provider itself throws, while balancesProvider, which is derived from it,
    // reports an error state instead.
    EXPECT_THROW(_container.read(accountsProvider), std::exception);
    const auto &balances = _container.read(balancesProvider);
    EXPECT_TRUE(balances.hasError());
    EXPECT_FALSE(balances.hasValue());
    EXPECT_TRUE(_container.read(accountsByIdProvider).isEmpty()) << "a lookup over no list finds nothing";
}
