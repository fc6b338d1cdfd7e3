/*
 * Lists the dashboard's screenshot states: a plain shot of the home page, then a flow that changes
 * the stored modules and shoots the same page after each change. The flow returns how many shots
 * failed.
 */
#include "features/dashboard/dashboard_screenshots.h"

#include "app/providers/settings_providers.h"
#include "data/repositories/settings_repository.h"

namespace vorlek::features {

namespace {

QCoro::Task<int> shootDashboardModules(ScreenshotSession &shots)
{
    // Without an app context nothing can be shot, which counts as one failure.
    app::AppContext *context = shots.context();
    if (context == nullptr) {
        co_return 1;
    }
    const auto settings = context->container.read(app::settingsRepoProvider);
    const QList<AppModule> all{AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget};
    const std::pair<AppModule, const char *> modules[] = {
        {AppModule::bills, "/home/no-bills"}, {AppModule::cards, "/home/no-cards"},
        {AppModule::goals, "/home/no-goals"}, {AppModule::budget, "/home/no-budget"}};
    context->router.go(QStringLiteral("/home"));
    int failures = 0;
    for (const auto &[module, shot] : modules) {
        // Each round starts from the full list, so exactly one module is missing per shot.
        QList<AppModule> on = all;
        on.removeAll(module);
        co_await settings->setModules(on);
        failures += co_await shots.save(QString::fromLatin1(shot));
    }
    // The last shot has no modules; all four are then stored again for whatever is shot next.
    co_await settings->setModules({});
    failures += co_await shots.save(QStringLiteral("/home/no-modules"));
    co_await settings->setModules(all);
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> dashboardScreenshots()
{
    return {pageShot(QStringLiteral("/home")), {ScreenshotStage::flows, shootDashboardModules}};
}

}  // namespace vorlek::features
