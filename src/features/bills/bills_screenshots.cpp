/*
 * Brings the bills page into states that its location alone does not open, by calling the page's
 * own setters, and adds up the failures each save reports.
 */
#include "features/bills/bills_screenshots.h"

#include "features/bills/bills_feature.h"
#include "features/bills/bills_page.h"

#include <QDate>

namespace vorlek::features {

namespace {

QCoro::Task<int> shootBillViews(ScreenshotSession &shots)
{
    shots.navigate(QStringLiteral("/bills"));
    // Gives the new page time to appear before it is looked up.
    co_await settleFrames();
    int failures = 0;
    if (auto *bills = visible<BillsPage>(shots.root())) {
        bills->setView(BillsView::calendar);
        bills->selectDay(QDate::currentDate().toString(Qt::ISODate));
        failures += co_await shots.save(QStringLiteral("/bills/calendar"));
        // Puts the list back so the page is not left on the calendar.
        bills->setView(BillsView::list);
    }
    shots.navigate(billRecurrences());
    failures += co_await shots.save(QStringLiteral("/bills/recurrences"));
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> billsScreenshots()
{
    return {pageShot(QStringLiteral("/bills")), {ScreenshotStage::flows, shootBillViews}};
}

}  // namespace vorlek::features
