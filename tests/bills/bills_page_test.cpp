/*
 * Drives the bills and recurrences pages as widgets, with their data replaced by fixed values in a
 * provider container. A test changes overrides if it needs to, builds the page, and calls settle()
 * so that pending renders finish before it looks widgets up by object name. Clicks on tiles end in
 * recording actions that note the entry's id. Two tests put the page in a themed host window and
 * check that colours follow a change of theme.
 */
#include "app/pages/app_context.h"
#include "app/providers/data_providers.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "features/bills/bill_tile.h"
#include "features/bills/bills_page.h"
#include "features/bills/invoice_tile.h"
#include "features/bills/recurrences_page.h"
#include "shared/display/empty_state.h"
#include "shared/display/money_text.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui/card.h"
#include "shared/ui/label.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace vorlek;
using namespace vorlek::app;
using namespace vorlek::features;

namespace {

// Amounts are positive cents for income and expense alike. The type decides which figure they
// count in and which colour they get.
TransactionRecord pendingEntry(QString id, TransactionType type, qint64 cents, QString date)
{
    TransactionRecord record;
    record.id = std::move(id);
    record.type = type;
    record.amountCents = cents;
    record.date = std::move(date);
    record.status = TransactionStatus::pending;
    return record;
}

// Runs the scheduled renders and deletes the rows they replaced.
void settle()
{
    // Several rounds, because handling one event can post another. Deferred deletes are sent by
    // name since processEvents does not deliver them here, with no event loop running. Without
    // that, rows already replaced would still be found by findChildren and spoil the counts.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Searches the whole widget tree under the page and gives the texts in the order the labels are
// found, so a test can check the order of headings as well as their wording. Hidden labels are
// included.
QStringList labelTexts(const QWidget &page, const QString &name)
{
    QStringList texts;
    for (const auto *label : page.findChildren<ui::Label *>(name)) {
        texts.append(label->text());
    }
    return texts;
}

// A screen over fixed lists on 10 March 2025: an overdue bill, one of today, one of tomorrow
// and one of next month.
class BillsScreenTest : public ::testing::Test {
protected:
    // The overrides are in place before a test body runs, and so before a page is built. A test
    // that needs other data overrides the same provider again first.
    BillsScreenTest()
    {
        // Noon in local time keeps the date at 10 March whatever time zone the test runs in.
        container.overrideWith(clockProvider, std::shared_ptr<const Clock>(std::make_shared<FixedClock>(
                                                  DateTime::fromLocal(QDate(2025, 3, 10), QTime(12, 0)))));
        container.overrideWith(
            pendingProvider,
            AsyncValue<QList<TransactionRecord>>::data(
                {pendingEntry(QStringLiteral("old"), TransactionType::expense, 10000, QStringLiteral("2025-02-20")),
                 pendingEntry(QStringLiteral("now"), TransactionType::expense, 2000, QStringLiteral("2025-03-10")),
                 pendingEntry(QStringLiteral("soon"), TransactionType::income, 50000, QStringLiteral("2025-03-11")),
                 pendingEntry(QStringLiteral("rent"), TransactionType::expense, 200000, QStringLiteral("2025-04-05"))}));
        container.overrideWith(preferencesProvider, AsyncValue<AppPreferences>::data(AppPreferences{}));
        container.overrideWith(payableInvoicesProvider, AsyncValue<QList<InvoiceSummary>>::data({}));
        container.overrideWith(categoriesByIdProvider, QHash<QString, Category>{});
        container.overrideWith(accountsByIdProvider, QHash<QString, Account>{});
    }

    // The actions write into the fixture's lists through this. The fixture outlives the pages,
    // which are local to each test.
    BillActions recordingActions()
    {
        BillActions actions;
        actions.settle = [this](QWidget *, const TransactionRecord &entry) { settled.append(entry.id); };
        actions.open = [this](QWidget *, const TransactionRecord &entry) { opened.append(entry.id); };
        return actions;
    }

    // The order matters: members are built from top to bottom, and the context takes both the
    // container and the router, so they have to come before it.
    ProviderContainer container;
    // No routes, and a session that is always unlocked: the pages need a router in their context,
    // but these tests do not navigate.
    Router router{RouteTable{}, [] { return SessionStatus::unlocked; }};
    AppContext context{container, router};
    QStringList settled;
    QStringList opened;
};

}  // namespace

TEST_F(BillsScreenTest, ListGroupsByDueWithFiguresAndOverdueCard)
{
    BillsPage page(context, recordingActions());
    page.resize(800, 900);
    settle();
    EXPECT_EQ(labelTexts(page, QStringLiteral("groupHeader")),
              (QStringList{"Vencidas (1)", "Vencem hoje (1)", "Próximos 7 dias (1)", "Mais adiante (1)"}));
    // isHidden and not isVisible, because the page is never shown here. Its children all count as
    // not visible, while isHidden tells whether the card itself was hidden.
    EXPECT_FALSE(page.findChild<ui::Card *>(QStringLiteral("overdueCard"))->isHidden());
    // The overdue 10000 and the 2000 due today.
    EXPECT_EQ(page.findChild<ui::MoneyText *>(QStringLiteral("toPay"))->cents(), 12000) << "next month's rent counts in no figure";
    EXPECT_EQ(page.findChild<ui::MoneyText *>(QStringLiteral("toReceive"))->cents(), 50000);
    EXPECT_EQ(page.findChild<ui::MoneyText *>(QStringLiteral("overdue"))->cents(), 10000);

    page.setKind(BillKind::receive);
    settle();
    // Of the four entries only "soon" is income, and it is due tomorrow, so a single heading
    // remains.
    EXPECT_EQ(labelTexts(page, QStringLiteral("groupHeader")), QStringList{"Próximos 7 dias (1)"});
    EXPECT_TRUE(page.findChild<ui::Card *>(QStringLiteral("overdueCard"))->isHidden());

    // The row's button settles, a tap elsewhere opens; each asks once.
    const auto tiles = page.findChildren<BillTile *>();
    ASSERT_EQ(tiles.size(), 1);
    QTest::mouseClick(qobject_cast<QAbstractButton *>(tiles[0]->settleButton()), Qt::LeftButton);
    // A point near the left edge of the tile, away from its button.
    QTest::mouseClick(tiles[0], Qt::LeftButton, {}, QPoint(30, 10));
    // One id in each list shows that pressing the button did not also open the entry, and that the
    // tap on the tile did not settle it.
    EXPECT_EQ(settled, QStringList{"soon"});
    EXPECT_EQ(opened, QStringList{"soon"});
}

// Every coloured text of the screen is read from the theme on show: rows built before they join
// the window, and each later change of theme.
TEST_F(BillsScreenTest, ColoursFollowTheThemeOnShow)
{
    InvoiceSummary invoice;
    invoice.card.id = QStringLiteral("card");
    invoice.card.name = QStringLiteral("Nubank");
    invoice.monthKey = QStringLiteral("2025-03");
    invoice.dueDate = QDate(2025, 3, 10);
    invoice.chargesCents = 4000;
    container.overrideWith(payableInvoicesProvider, AsyncValue<QList<InvoiceSummary>>::data({invoice}));
    // Invoices are listed only while the cards module is on, so the preference names it. The value
    // is a JSON list held as text.
    container.overrideWith(preferencesProvider,
                           AsyncValue<AppPreferences>::data(AppPreferences::fromMap({{QStringLiteral("modules"), QStringLiteral("[\"cards\"]")}})));
    // The host is declared before the theme controller attached to it, so it is destroyed after
    // it. The page becomes the host's child through the layout and is deleted with it.
    QWidget host;
    ui::ThemeController theme(ui::Brightness::light);
    theme.attach(&host);
    // The theme goes from light to dark before the page exists, so a row that kept the starting
    // colours would fail the first check. finishAnimation brings the change to its end, so that
    // final colours are compared and not a shade in between.
    theme.setPreference(ui::ThemePreference::dark);
    theme.finishAnimation();
    auto *page = new BillsPage(context, BillActions{});
    (new QVBoxLayout(&host))->addWidget(page);
    host.resize(800, 900);
    host.show();
    settle();
    // Reads the current theme on each call, so the same checks serve for dark and light. An ASSERT
    // in here leaves the lambda and not the test, and the name passed in tells the two runs apart
    // in a failure.
    const auto expectThemeColours = [&](const char *shown) {
        const ui::Theme &current = theme.theme();
        const auto tiles = page->findChildren<BillTile *>();
        ASSERT_EQ(tiles.size(), 4) << shown;
        for (const BillTile *tile : tiles) {
            // The expected status is worked out from the tile's own date, so the check does not
            // depend on the order of the tiles.
            const auto status = dueStatus(tile->entry().date, QStringLiteral("2025-03-10"));
            EXPECT_EQ(tile->findChild<ui::Label *>(QStringLiteral("dueText"))->palette().color(QPalette::WindowText),
                      dueColor(current, status))
                << shown << " " << tile->entry().id.toStdString();
            const bool income = tile->entry().type == TransactionType::income;
            EXPECT_EQ(tile->findChild<ui::MoneyText *>(QStringLiteral("amount"))->shownColor(),
                      income ? current.finance.income : current.finance.expense)
                << shown;
        }
        const auto headers = page->findChildren<ui::Label *>(QStringLiteral("groupHeader"));
        // The order in which the headings stand on the page. The four entries cover one status
        // each.
        const DueStatus statuses[] = {DueStatus::overdue, DueStatus::today, DueStatus::soon, DueStatus::later};
        ASSERT_EQ(headers.size(), 4) << shown;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(headers[i]->palette().color(QPalette::WindowText), dueColor(current, statuses[i])) << shown;
        }
        const auto invoices = page->findChildren<InvoiceTile *>();
        ASSERT_EQ(invoices.size(), 1) << shown;
        // The invoice is due on 10 March, the fixture's current day.
        EXPECT_EQ(invoices[0]->subtitleLabel()->palette().color(QPalette::WindowText), dueColor(current, DueStatus::today))
            << shown;
        EXPECT_EQ(invoices[0]->findChild<ui::MoneyText *>()->shownColor(), current.finance.expense) << shown;
        EXPECT_EQ(page->findChild<ui::MoneyText *>(QStringLiteral("toPay"))->shownColor(), current.finance.expense) << shown;
        // Unlike toPay, this amount does not use the expense colour: it takes the theme's text
        // colour for an error container.
        EXPECT_EQ(page->findChild<ui::MoneyText *>(QStringLiteral("overdue"))->shownColor(), current.colors.onErrorContainer)
            << shown;
    };
    expectThemeColours("dark");
    // No settle() before the second check: widgets that already exist have to take the new colours
    // from the theme change itself, not from a later render.
    theme.setPreference(ui::ThemePreference::light);
    theme.finishAnimation();
    expectThemeColours("light");
}

TEST_F(BillsScreenTest, EmptyListSaysNothingIsPending)
{
    // Replaces the four entries set by the fixture, and has to come before the page is built.
    container.overrideWith(pendingProvider, AsyncValue<QList<TransactionRecord>>::data({}));
    BillsPage page(context, BillActions{});
    settle();
    EXPECT_NE(page.findChild<ui::EmptyState *>(), nullptr);
    EXPECT_TRUE(page.findChild<ui::Card *>(QStringLiteral("overdueCard"))->isHidden());
    EXPECT_TRUE(labelTexts(page, QStringLiteral("groupHeader")).isEmpty());
}

TEST_F(BillsScreenTest, CalendarSelectsDaysAndMovingTheMonthClearsTheSelection)
{
    BillsPage page(context, BillActions{});
    page.setView(BillsView::calendar);
    settle();
    EXPECT_EQ(labelTexts(page, QStringLiteral("monthTitle")), QStringList{"Março de 2025"});
    // The hint stands in for the day's list while no day is selected. It comes back below, once
    // the month has moved.
    EXPECT_EQ(labelTexts(page, QStringLiteral("calendarHint")).size(), 1);

    // The day buttons are named after their ISO date. Nothing is due on the 15th, so selecting it
    // shows the card for an empty day under the heading.
    auto *emptyDay = page.findChild<QAbstractButton *>(QStringLiteral("day-2025-03-15"));
    ASSERT_NE(emptyDay, nullptr);
    QTest::mouseClick(emptyDay, Qt::LeftButton);
    settle();
    EXPECT_EQ(page.selectedDay(), QStringLiteral("2025-03-15"));
    EXPECT_NE(page.findChild<ui::Card *>(QStringLiteral("emptyDay")), nullptr);
    EXPECT_EQ(labelTexts(page, QStringLiteral("dayHeading")).size(), 1);

    QTest::mouseClick(page.findChild<QAbstractButton *>(QStringLiteral("day-2025-03-11")), Qt::LeftButton);
    settle();
    EXPECT_EQ(labelTexts(page, QStringLiteral("dayHeading")), QStringList{"Amanhã"});
    // One tile, for the income due on the 11th. The widgets of the day selected before must be
    // gone for the lookups here to hold.
    ASSERT_EQ(page.findChildren<BillTile *>().size(), 1);

    // The selected day belongs to the month on show, so it is dropped when the month changes.
    page.moveMonth(-1);
    settle();
    EXPECT_FALSE(page.selectedDay().has_value());
    EXPECT_EQ(labelTexts(page, QStringLiteral("monthTitle")), QStringList{"Fevereiro de 2025"});
    EXPECT_EQ(labelTexts(page, QStringLiteral("calendarHint")).size(), 1);
    EXPECT_EQ(page.kind(), BillKind::all) << "the kind stays";
}

TEST_F(BillsScreenTest, RecurrencesShowActiveThenEnded)
{
    Recurrence active;
    active.id = QStringLiteral("a");
    active.type = TransactionType::expense;
    active.frequency = RecurrenceFrequency::monthly;
    active.interval = 1;
    active.startDate = QStringLiteral("2025-01-05");
    // A copy of the active series with an end date before 10 March, which is the one thing that
    // makes it ended.
    auto ended = active;
    ended.id = QStringLiteral("e");
    ended.endDate = QStringLiteral("2025-02-05");
    // The ended series comes first in the data, so the split has to come from the dates and not
    // from the position in the list.
    container.overrideWith(recurrencesProvider, ListValue<Recurrence>::data({ended, active}));
    auto page = std::make_unique<RecurrencesPage>(context);
    settle();
    const auto *activeCard = page->findChild<ui::Card *>(QStringLiteral("activeSeries"));
    const auto *endedCard = page->findChild<ui::Card *>(QStringLiteral("endedSeries"));
    ASSERT_NE(activeCard, nullptr);
    ASSERT_NE(endedCard, nullptr);
    // Stopping is offered only for a series that still runs.
    EXPECT_NE(activeCard->findChild<QAbstractButton *>(QStringLiteral("stop")), nullptr);
    EXPECT_EQ(endedCard->findChild<QAbstractButton *>(QStringLiteral("stop")), nullptr);

    // The first page is destroyed before the data changes, so the second check sees a page built
    // from the new list and not one that was updated.
    page.reset();
    container.overrideWith(recurrencesProvider, ListValue<Recurrence>::data({ended}));
    page = std::make_unique<RecurrencesPage>(context);
    settle();
    EXPECT_NE(page->findChild<ui::Card *>(QStringLiteral("endedSeries")), nullptr);
    EXPECT_EQ(page->findChild<ui::Card *>(QStringLiteral("activeSeries")), nullptr)
        << "only ended series: no card before the heading";
}

TEST_F(BillsScreenTest, RecurrenceAmountsFollowTheThemeOnShow)
{
    Recurrence rent;
    rent.id = QStringLiteral("rent");
    rent.type = TransactionType::expense;
    rent.amountCents = 150000;
    rent.frequency = RecurrenceFrequency::monthly;
    rent.interval = 1;
    rent.startDate = QStringLiteral("2025-01-05");
    container.overrideWith(recurrencesProvider, ListValue<Recurrence>::data({rent}));
    QWidget host;
    ui::ThemeController theme(ui::Brightness::light);
    theme.attach(&host);
    theme.setPreference(ui::ThemePreference::dark);
    theme.finishAnimation();
    auto *page = new RecurrencesPage(context);
    (new QVBoxLayout(&host))->addWidget(page);
    host.show();
    settle();
    // There is one series, so the page's single amount is the one found. The pointer is kept
    // across the change of theme below.
    auto *amount = page->findChild<ui::MoneyText *>();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->shownColor(), theme.theme().finance.expense);
    theme.setPreference(ui::ThemePreference::light);
    theme.finishAnimation();
    // The same widget is asked again, without a settle() in between: it has to change colour in
    // place.
    EXPECT_EQ(amount->shownColor(), theme.theme().finance.expense);
}
