/*
 * Supplies the accounts states to capture: a shot of the page, and a flow that opens the form and
 * then the first account's detail. The flow returns the number of its failures; a missing context,
 * or a list still empty after the last try, adds one and ends it early.
 */
#include "features/accounts/accounts_screenshots.h"

#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "features/accounts/accounts_feature.h"

#include <QCoroTimer>

namespace vorlek::features {

namespace {

QCoro::Task<int> shootAccountScreens(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    app::AppContext *context = shots.context();
    shots.navigate(QStringLiteral("/accounts"));
    co_await settleFrames();
    clickShownButton(*root, QStringLiteral("Nova conta"));
    int failures = co_await shots.save(QStringLiteral("/accounts/form"));
    co_await shots.dismissAll();
    if (context == nullptr) {
        co_return failures + 1;
    }
    // The accounts page is gone and its list with it: hold the list open until it is read again.
    app::ProviderWatcher watcher(context->container, [] {}, nullptr);
    QList<Account> accounts;
    // Makes at most 25 tries with 200 ms between them, so an account list that stays empty is
    // given up after about five seconds.
    for (int attempt = 0; attempt < 25 && accounts.isEmpty(); ++attempt) {
        accounts = watcher.watch(app::accountsProvider).valueOr();
        if (accounts.isEmpty()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
        }
    }
    if (accounts.isEmpty()) {
        co_return failures + 1;
    }
    context->router.push(accountDetail(accounts.first().id));
    failures += co_await shots.save(QStringLiteral("/accounts/detail"));
    // Takes the detail page off again, so that whatever runs next does not start on top of it.
    context->router.pop();
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> accountsScreenshots()
{
    return {pageShot(QStringLiteral("/accounts")), {ScreenshotStage::flows, shootAccountScreens}};
}

}  // namespace vorlek::features
