#include "core/dates.h"
#include "data/repositories/settings_keys.h"
#include "features/dashboard/dashboard_view_model.h"

#include <gtest/gtest.h>

using namespace vorlek;
using namespace vorlek::features;

namespace {

const QDate today(2025, 6, 10);
const QString todayText = QStringLiteral("2025-06-10");

QString day(int offset)
{
    return toIsoDate(today.addDays(offset));
}

AppPreferences preferencesWith(const QList<AppModule> &modules, AppPreferences::SettingsMap more = {})
{
    more.insert(settings::modules.key.toString(), modulesText(modules));
    return AppPreferences::fromMap(more);
}

const QList<AppModule> allModules{AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget};

TransactionRecord entry(QString id, QString date, TransactionStatus status = TransactionStatus::pending)
{
    TransactionRecord record;
    record.id = std::move(id);
    record.type = TransactionType::expense;
    record.amountCents = 1000;
    record.date = std::move(date);
    record.status = status;
    return record;
}

InvoiceSummary invoice(QString cardId, InvoiceStatus status)
{
    InvoiceSummary summary;
    summary.card.id = std::move(cardId);
    summary.status = status;
    summary.chargesCents = 5000;
    return summary;
}

QStringList ids(const QList<TransactionRecord> &entries)
{
    QStringList result;
    for (const auto &record : entries) {
        result.append(record.id);
    }
    return result;
}

QStringList labels(const QList<Shortcut> &shortcuts)
{
    QStringList result;
    for (const auto &shortcut : shortcuts) {
        result.append(shortcut.label);
    }
    return result;
}

}  // namespace

TEST(DashboardGreeting, ChangesAtNoonAndAtSixInTheEvening)
{
    const struct {
        int hour;
        const char *greeting;
    } cases[] = {{0, "Bom dia"}, {11, "Bom dia"}, {12, "Boa tarde"}, {17, "Boa tarde"}, {18, "Boa noite"}, {23, "Boa noite"}};
    for (const auto &c : cases) {
        EXPECT_EQ(greetingFor(c.hour), QString::fromUtf8(c.greeting)) << c.hour;
    }
}

TEST(DashboardHeader, NamesTheUserElseTheProfileElseGreetsAlone)
{
    ProfileInfo casa;
    casa.id = QStringLiteral("p1");
    casa.name = QStringLiteral("Casa");
    ProfileInfo unnamed = casa;
    unnamed.name.clear();
    const AppPreferences ana = AppPreferences::fromMap({{settings::userName.key.toString(), QStringLiteral("Ana")}});
    const struct {
        std::optional<AppPreferences> preferences;
        std::optional<ProfileInfo> profile;
        const char *title;
    } cases[] = {
        {AppPreferences{}, casa, "Olá, Casa"},
        {ana, casa, "Olá, Ana"},
        {std::nullopt, casa, "Olá, Casa"},
        {AppPreferences{}, unnamed, "Boa tarde"},
        {AppPreferences{}, std::nullopt, "Boa tarde"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(headerTitle(displayName(c.preferences, c.profile), QStringLiteral("Boa tarde")), QString::fromUtf8(c.title));
    }

    DashboardInputs inputs;
    inputs.preferences = ana;
    inputs.profile = casa;
    inputs.now = DateTime::fromLocal(QDate(2025, 3, 5), QTime(9, 30));
    const HeaderView header = buildDashboard(inputs).header;
    EXPECT_EQ(header.dateLine, QStringLiteral("Bom dia · 05/03/2025"));
    ASSERT_TRUE(header.profile);
    EXPECT_EQ(header.profile->name, QStringLiteral("Ana")) << "the avatar's profile carries the display name";
}

TEST(DashboardHeader, FiguresComeFromBalancesMonthAndForecast)
{
    DashboardInputs inputs;
    inputs.now = DateTime::fromLocal(today, QTime(12, 0));
    Account open;
    open.id = QStringLiteral("a");
    Account archived;
    archived.id = QStringLiteral("b");
    archived.archived = true;
    inputs.accounts = {open, archived};
    inputs.balances.add(QStringLiteral("a"), 10000);
    inputs.balances.add(QStringLiteral("b"), 99999);
    TransactionRecord salary = entry(QStringLiteral("s"), QStringLiteral("2025-06-01"), TransactionStatus::paid);
    salary.type = TransactionType::income;
    salary.amountCents = 500000;
    salary.accountId = QStringLiteral("a");
    TransactionRecord lastMonth = entry(QStringLiteral("m"), QStringLiteral("2025-05-31"), TransactionStatus::paid);
    lastMonth.accountId = QStringLiteral("a");
    TransactionRecord lunch = entry(QStringLiteral("l"), QStringLiteral("2025-06-30"), TransactionStatus::paid);
    lunch.accountId = QStringLiteral("a");
    inputs.transactions = {lunch, salary, lastMonth};
    inputs.forecast = {.balanceCents = 10000, .pendingIncomeCents = 3000, .pendingExpenseCents = 2000, .unpaidInvoicesCents = 500};

    const HeaderView header = buildDashboard(inputs).header;
    EXPECT_EQ(header.totalCents, 10000) << "archived accounts do not count";
    EXPECT_EQ(header.incomeCents, 500000);
    EXPECT_EQ(header.expenseCents, 1000) << "the month's last day counts, the month before does not";
    EXPECT_EQ(header.forecastCents, 10500);

    // The ledger's month totals stand in for the walk over the entries when they are of the same
    // month; those of another month (the day moved on since they were made) do not.
    inputs.ledger = ledgerFigures(inputs.accounts, inputs.transactions, today);
    EXPECT_EQ(buildDashboard(inputs).header.expenseCents, 1000);
    inputs.ledger->monthTotals.expense = 7;
    EXPECT_EQ(buildDashboard(inputs).header.expenseCents, 7);
    inputs.ledger = ledgerFigures(inputs.accounts, inputs.transactions, today.addMonths(-1));
    EXPECT_EQ(buildDashboard(inputs).header.expenseCents, 1000);
    EXPECT_EQ(buildDashboard(inputs).header.incomeCents, 500000);
}

TEST(DashboardShortcuts, FollowTheModulesAndStopAtFive)
{
    const struct {
        std::optional<QList<AppModule>> modules;
        QStringList labels;
    } cases[] = {
        {allModules, {"Lançar", "Pix", "Pagar", "Cartões", "Metas"}},
        {QList<AppModule>{}, {"Lançar", "Pix", "Relatórios", "Contas"}},
        {std::nullopt, {"Lançar", "Pix", "Relatórios", "Contas"}},
        {QList<AppModule>{AppModule::budget}, {"Lançar", "Pix", "Metas", "Relatórios", "Contas"}},
        {QList<AppModule>{AppModule::goals}, {"Lançar", "Pix", "Metas", "Relatórios", "Contas"}},
        {QList<AppModule>{AppModule::bills, AppModule::cards}, {"Lançar", "Pix", "Pagar", "Cartões", "Relatórios"}},
    };
    for (const auto &c : cases) {
        const std::optional<AppPreferences> preferences =
            c.modules ? std::optional(preferencesWith(*c.modules)) : std::nullopt;
        EXPECT_EQ(labels(shortcutsFor(preferences)), c.labels);
    }
    const QList<Shortcut> all = shortcutsFor(preferencesWith(allModules));
    EXPECT_EQ(all.at(2).path, QStringLiteral("/bills"));
    EXPECT_EQ(all.at(3).path, QStringLiteral("/cards"));
    EXPECT_EQ(all.at(4).path, QStringLiteral("/planning"));
    EXPECT_TRUE(all.at(0).path.isEmpty() && all.at(1).path.isEmpty()) << "the first two open the entry form";
}

TEST(DashboardDueSoon, CountsOverdueTodayAndTomorrow)
{
    const struct {
        QList<int> offsets;
        const char *text;
        bool overdue;
    } cases[] = {
        {{-3, -1, 1}, "2 contas vencidas · 1 conta vence amanhã", true},
        {{0}, "1 conta vence hoje", false},
        {{-1}, "1 conta vencida", true},
        {{0, 0, 1}, "2 contas vencem hoje e 1 vence amanhã", false},
    };
    for (const auto &c : cases) {
        QList<QDate> dates;
        for (const int offset : c.offsets) {
            dates.append(today.addDays(offset));
        }
        const auto banner = dueSoonBanner(dates, today, DashboardModules{.bills = true});
        ASSERT_TRUE(banner) << c.text;
        EXPECT_EQ(banner->text, QString::fromUtf8(c.text));
        EXPECT_EQ(banner->overdue, c.overdue) << c.text;
    }
    EXPECT_FALSE(dueSoonBanner({today.addDays(2)}, today, DashboardModules{.bills = true}))
        << "the day after tomorrow is no banner";
    EXPECT_FALSE(dueSoonBanner({}, today, DashboardModules{.bills = true}));
}

TEST(DashboardDueSoon, LeadsToBillsElseCardsOnlyWhileThatModuleIsOn)
{
    EXPECT_EQ(dueSoonPath({.bills = true, .cards = true}), QStringLiteral("/bills"));
    EXPECT_EQ(dueSoonPath({.bills = true}), QStringLiteral("/bills"));
    EXPECT_EQ(dueSoonPath({.cards = true}), QStringLiteral("/cards"));
    // With both off the cards screen is not there to open.
    EXPECT_EQ(dueSoonPath({}), QStringLiteral("/transactions"));
}

TEST(DashboardBanners, PlacedOnlyOnceThePreferencesAreKnown)
{
    const DateTime now = DateTime::fromLocal(today, QTime(12, 0));
    const QString tenDaysAgo = DateTime::fromLocal(today.addDays(-10), QTime(11, 0)).toStoredText();
    DashboardInputs inputs;
    inputs.now = now;
    inputs.dueDates = {today};
    inputs.preferences = preferencesWith(allModules, {{settings::lastBackupAt.key.toString(), tenDaysAgo}});
    DashboardView view = buildDashboard(inputs);
    ASSERT_TRUE(view.backupReminder);
    EXPECT_EQ(backupReminderTitle(view.backupReminder->days), QStringLiteral("Seu último backup foi há 10 dias"));
    EXPECT_TRUE(view.dueSoon);

    inputs.preferences = preferencesWith(allModules, {{settings::remindersEnabled.key.toString(), QStringLiteral("false")}});
    view = buildDashboard(inputs);
    ASSERT_TRUE(view.backupReminder) << "never backed up";
    EXPECT_EQ(backupReminderTitle(view.backupReminder->days), QStringLiteral("Você ainda não fez backup deste perfil"));
    EXPECT_FALSE(view.dueSoon) << "reminders are off";

    inputs.preferences.reset();
    view = buildDashboard(inputs);
    EXPECT_FALSE(view.backupReminder);
    EXPECT_FALSE(view.dueSoon);
}

TEST(DashboardUpcoming, ShowsTheWeekElseTheNearestLaterOnes)
{
    const DashboardModules bills{.bills = true};
    QList<TransactionRecord> later;
    for (int i = 0; i < 10; ++i) {
        later.append(entry(QStringLiteral("l%1").arg(i), day(8 + i)));
    }
    auto view = upcomingBills(later, {}, todayText, bills);
    ASSERT_TRUE(view);
    EXPECT_EQ(ids(view->entries), (QStringList{"l0", "l1", "l2", "l3", "l4"}));
    EXPECT_EQ(view->title, QStringLiteral("Próximos vencimentos"));

    // Seven overdue entries: five shown, all seven counted; the week's entries come first over later ones.
    QList<TransactionRecord> pending;
    for (int i = 0; i < 7; ++i) {
        pending.append(entry(QStringLiteral("o%1").arg(i), day(-1)));
    }
    pending.append(entry(QStringLiteral("week"), day(7)));
    pending.append(entry(QStringLiteral("far"), day(8)));
    view = upcomingBills(pending, {}, todayText, bills);
    EXPECT_EQ(view->entries.size(), maxUpcomingEntries);
    EXPECT_EQ(view->overdueCount, 7);
    EXPECT_EQ(view->title, QStringLiteral("Próximos vencimentos · 7 vencida(s)"));

    view = upcomingBills({entry(QStringLiteral("week"), day(7)), entry(QStringLiteral("far"), day(8))}, {}, todayText, bills);
    EXPECT_EQ(ids(view->entries), QStringList{"week"});

    view = upcomingBills({}, {}, todayText, bills);
    ASSERT_TRUE(view) << "the bills module keeps the section, with its empty row";
    EXPECT_TRUE(view->empty());
}

TEST(DashboardUpcoming, InvoicesNeedTheCardsModuleAndKeepTheSectionWithoutBills)
{
    const QList<InvoiceSummary> payable{invoice(QStringLiteral("open"), InvoiceStatus::open),
                                        invoice(QStringLiteral("closed"), InvoiceStatus::closed),
                                        invoice(QStringLiteral("late"), InvoiceStatus::overdue)};
    const QList<TransactionRecord> pending{entry(QStringLiteral("p"), day(3))};

    auto view = upcomingBills(pending, payable, todayText, {.cards = true});
    ASSERT_TRUE(view) << "owed invoices keep the section with the bills module off";
    ASSERT_EQ(view->invoices.size(), 2);
    EXPECT_EQ(view->invoices.at(0).card.id, QStringLiteral("closed"));
    EXPECT_EQ(ids(view->entries), QStringList{"p"});
    EXPECT_EQ(view->overdueCount, 1);

    EXPECT_FALSE(upcomingBills(pending, {payable.at(0)}, todayText, {.cards = true})) << "an open invoice alone";
    EXPECT_FALSE(upcomingBills(pending, payable, todayText, {})) << "both modules off";
    view = upcomingBills(pending, payable, todayText, {.bills = true});
    EXPECT_TRUE(view->invoices.isEmpty()) << "invoices need the cards module";
}

TEST(DashboardBudget, AlertsFromEightyPercentInOrderAtMostThree)
{
    const QHash<QString, Category> categories{{QStringLiteral("food"), Category{.id = QStringLiteral("food"), .name = QStringLiteral("Mercado")}}};
    auto progress = [](QString category, qint64 spent) {
        BudgetProgress item;
        item.budget.categoryId = std::move(category);
        item.budget.amountCents = 100000;
        item.spentCents = spent;
        return item;
    };
    const QList<BudgetAlert> alerts = budgetAlerts(
        {progress(QStringLiteral("food"), 150000), progress(QStringLiteral("gone"), 80000), progress(QStringLiteral("food"), 79900)},
        categories);
    ASSERT_EQ(alerts.size(), 2) << "79.9 % gives no alert";
    EXPECT_EQ(alerts.at(0).level, BudgetLevel::exceeded);
    EXPECT_EQ(alerts.at(0).percent, QStringLiteral("150%"));
    EXPECT_DOUBLE_EQ(alerts.at(0).ratio, 1.5);
    EXPECT_EQ(alerts.at(0).name, QStringLiteral("Mercado"));
    EXPECT_EQ(alerts.at(1).level, BudgetLevel::warning);
    EXPECT_EQ(alerts.at(1).percent, QStringLiteral("80%"));
    EXPECT_EQ(alerts.at(1).name, QStringLiteral("Categoria")) << "a category that is gone";

    const QList<BudgetProgress> many(5, progress(QStringLiteral("food"), 90000));
    EXPECT_EQ(budgetAlerts(many, categories).size(), maxBudgetAlerts);
}

TEST(DashboardGoals, InProgressOnlyAtMostThree)
{
    auto goal = [](QString id, qint64 saved, bool archived = false) {
        GoalProgress item;
        item.goal.id = std::move(id);
        item.goal.targetCents = 1000;
        item.goal.archived = archived;
        item.savedCents = saved;
        return item;
    };
    const QList<GoalProgress> shown = goalsInProgress(
        {goal(QStringLiteral("reached"), 1000), goal(QStringLiteral("a"), 0), goal(QStringLiteral("old"), 10, true),
         goal(QStringLiteral("b"), 999), goal(QStringLiteral("c"), -50), goal(QStringLiteral("d"), 1)});
    QStringList names;
    for (const auto &item : shown) {
        names.append(item.goal.id);
    }
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
}

TEST(DashboardCards, CurrentInvoiceLineOfEachLiveCard)
{
    CreditCard card;
    card.id = QStringLiteral("c1");
    card.name = QStringLiteral("Nubank");
    card.closingDay = 3;
    card.dueDay = 10;
    CreditCard archived = card;
    archived.id = QStringLiteral("c2");
    archived.archived = true;
    TransactionRecord purchase = entry(QStringLiteral("t"), todayText, TransactionStatus::paid);
    purchase.cardId = card.id;
    purchase.amountCents = 4250;
    purchase.invoiceMonth = QStringLiteral("2025-07");
    const QHash<QString, QList<InvoiceSummary>> invoices{{card.id, invoicesOf(card, {purchase}, today)}};

    const QList<CardLine> lines = cardLines({card, archived}, invoices, today);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).subtitle, QStringLiteral("Fatura atual (aberta) · fecha 03/07/2025"));
    EXPECT_EQ(lines.at(0).totalCents, 4250);

    const QList<CardLine> without = cardLines({card}, {}, today);
    EXPECT_EQ(without.at(0).subtitle, QStringLiteral("Sem fatura"));
    EXPECT_EQ(without.at(0).totalCents, 0);
}

TEST(DashboardLatest, SixNewestPaidUpToToday)
{
    QList<TransactionRecord> entries{entry(QStringLiteral("tomorrow"), day(1), TransactionStatus::paid),
                                     entry(QStringLiteral("bill"), todayText)};
    for (int i = 0; i < 7; ++i) {
        entries.append(entry(QStringLiteral("p%1").arg(i), day(-i), TransactionStatus::paid));
    }
    EXPECT_EQ(ids(latestEntries(entries, todayText)), (QStringList{"p0", "p1", "p2", "p3", "p4", "p5"}));
}

TEST(DashboardBuild, PreferencesLoadingLeaveEveryModuleOut)
{
    DashboardInputs inputs;
    inputs.now = DateTime::fromLocal(today, QTime(8, 0));
    inputs.pending = {entry(QStringLiteral("p"), todayText)};
    inputs.payableInvoices = {invoice(QStringLiteral("c"), InvoiceStatus::overdue)};
    BudgetProgress over;
    over.budget.amountCents = 100;
    over.spentCents = 500;
    inputs.budgets = {over};
    GoalProgress saving;
    saving.goal.targetCents = 100;
    inputs.goals = {saving};
    CreditCard card;
    card.id = QStringLiteral("c");
    inputs.cards = {card};

    DashboardView view = buildDashboard(inputs);
    EXPECT_FALSE(view.upcoming);
    EXPECT_TRUE(view.budgetAlerts.isEmpty());
    EXPECT_TRUE(view.goals.isEmpty());
    EXPECT_TRUE(view.cards.isEmpty());

    inputs.preferences = preferencesWith(allModules);
    view = buildDashboard(inputs);
    ASSERT_TRUE(view.upcoming);
    EXPECT_EQ(view.upcoming->overdueCount, 1);
    EXPECT_EQ(view.budgetAlerts.size(), 1);
    EXPECT_EQ(view.goals.size(), 1);
    EXPECT_EQ(view.cards.size(), 1);
}
