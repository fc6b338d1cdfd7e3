/*
 * Turns one set of loaded data into the plain values the home dashboard draws. buildDashboard is
 * the entry: it fixes the local day, works out which modules are on, then fills the header,
 * banners and sections through the smaller functions before it. Those share no state and work from
 * their arguments, so each can be called alone. Several stop at a fixed cap while walking a list,
 * which makes the order of the input lists part of the contract.
 */
#include "features/dashboard/dashboard_view_model.h"

#include "core/dates.h"
#include "domain/due_status.h"
#include "domain/invoice_status.h"
#include "domain/reminder_rules.h"
#include "features/planning/planning_view_model.h"

namespace vorlek::features {

QString greetingFor(int hour)
{
    if (hour < 12) {
        return QStringLiteral("Bom dia");
    }
    return hour > 17 ? QStringLiteral("Boa noite") : QStringLiteral("Boa tarde");
}

DashboardModules dashboardModules(const std::optional<AppPreferences> &preferences)
{
    if (!preferences) {
        return {};
    }
    return {.bills = preferences->has(AppModule::bills),
            .cards = preferences->has(AppModule::cards),
            .goals = preferences->has(AppModule::goals),
            .budget = preferences->has(AppModule::budget)};
}

// An empty stored user name falls through to the profile, just as missing preferences do. The
// result can still be empty, and headerTitle then shows the greeting alone.
QString displayName(const std::optional<AppPreferences> &preferences, const std::optional<ProfileInfo> &profile)
{
    if (preferences && !preferences->userName().isEmpty()) {
        return preferences->userName();
    }
    return profile ? profile->name : QString();
}

// Works in whole cents, so nothing is rounded, and the result may be negative. A balance of 100000
// with 50000 pending income, 30000 pending expense and 45000 in unpaid invoices gives 75000.
qint64 forecastCents(const MonthForecast &forecast)
{
    return forecast.balanceCents + forecast.pendingIncomeCents - forecast.pendingExpenseCents -
           forecast.unpaidInvoicesCents;
}

QString headerTitle(const QString &displayName, const QString &greeting)
{
    return displayName.isEmpty() ? greeting : QStringLiteral("Olá, ") + displayName;
}

QList<Shortcut> shortcutsFor(const std::optional<AppPreferences> &preferences)
{
    const DashboardModules modules = dashboardModules(preferences);
    QList<Shortcut> shortcuts{{ShortcutKind::newEntry, QStringLiteral("Lançar"), {}},
                              {ShortcutKind::pix, QStringLiteral("Pix"), {}}};
    if (modules.bills) {
        shortcuts.append({ShortcutKind::bills, QStringLiteral("Pagar"), QStringLiteral("/bills")});
    }
    if (modules.cards) {
        shortcuts.append({ShortcutKind::cards, QStringLiteral("Cartões"), QStringLiteral("/cards")});
    }
    // Goals and budgets share one page, so either module adds the same single shortcut.
    if (modules.goals || modules.budget) {
        shortcuts.append({ShortcutKind::planning, QStringLiteral("Metas"), QStringLiteral("/planning")});
    }
    shortcuts.append({ShortcutKind::reports, QStringLiteral("Relatórios"), QStringLiteral("/reports")});
    shortcuts.append({ShortcutKind::accounts, QStringLiteral("Contas"), QStringLiteral("/accounts")});
    // The cut takes from the end, so the order of the appends is the order of priority. With
    // bills, cards and goals on there are seven shortcuts, and reports and accounts both go; with
    // only bills and cards there are six, and only accounts goes.
    if (shortcuts.size() > maxShortcuts) {
        shortcuts.resize(maxShortcuts);
    }
    return shortcuts;
}

// Dates after tomorrow are counted nowhere. For 10 March, the dates 8, 10, 11, 11 and 15 March
// give one overdue, one today and two tomorrow.
DueSoonCounts dueSoonCounts(const QList<QDate> &dueDates, QDate today)
{
    const QDate tomorrow = today.addDays(1);
    DueSoonCounts counts;
    for (const QDate &date : dueDates) {
        if (date < today) {
            ++counts.overdue;
        } else if (date == today) {
            ++counts.today;
        } else if (date == tomorrow) {
            ++counts.tomorrow;
        }
    }
    return counts;
}

QString dueSoonText(const DueSoonCounts &counts)
{
    QStringList parts;
    if (counts.overdue > 0) {
        parts.append(counts.overdue == 1 ? QStringLiteral("1 conta vencida")
                                         : QString::number(counts.overdue) + QStringLiteral(" contas vencidas"));
    }
    // The overdue part is worded here, while today and tomorrow reuse the reminder's wording. Its
    // closing sentence asks the user to open the app, which is pointless inside it, so it is cut.
    // The match is literal: if reminderText is reworded, this string must change with it.
    if (counts.today > 0 || counts.tomorrow > 0) {
        QString reminder = reminderText(counts.today, counts.tomorrow);
        reminder.remove(QStringLiteral(". Abra o app para ver."));
        parts.append(reminder);
    }
    return parts.join(QStringLiteral(" · "));
}

QString dueSoonPath(const DashboardModules &modules)
{
    if (modules.bills) {
        return QStringLiteral("/bills");
    }
    return modules.cards ? QStringLiteral("/cards") : QStringLiteral("/transactions");
}

std::optional<DueSoonView> dueSoonBanner(const QList<QDate> &dueDates, QDate today, const DashboardModules &modules)
{
    // An empty list, or one with only dates after tomorrow, gives no banner at all instead of one
    // with empty text.
    const DueSoonCounts counts = dueSoonCounts(dueDates, today);
    if (!counts.any()) {
        return std::nullopt;
    }
    return DueSoonView{.text = dueSoonText(counts), .overdue = counts.overdue > 0, .path = dueSoonPath(modules)};
}

QString backupReminderTitle(const std::optional<qint64> &days)
{
    if (!days) {
        return QStringLiteral("Você ainda não fez backup deste perfil");
    }
    return QStringLiteral("Seu último backup foi há ") + QString::number(*days) + QStringLiteral(" dias");
}

QString upcomingTitle(int overdueCount)
{
    if (overdueCount == 0) {
        return QStringLiteral("Próximos vencimentos");
    }
    return QStringLiteral("Próximos vencimentos · ") + QString::number(overdueCount) + QStringLiteral(" vencida(s)");
}

std::optional<UpcomingView> upcomingBills(const QList<TransactionRecord> &pending,
                                          const QList<InvoiceSummary> &payableInvoices, QStringView todayIso,
                                          const DashboardModules &modules)
{
    UpcomingView view;
    // Open invoices are skipped and every other status is listed; the overdue ones also enter the
    // count that the title shows.
    if (modules.cards) {
        for (const InvoiceSummary &invoice : payableInvoices) {
            if (invoice.status != InvoiceStatus::open) {
                view.invoices.append(invoice);
                view.overdueCount += invoice.status == InvoiceStatus::overdue ? 1 : 0;
            }
        }
    }
    // This test must follow the invoice loop: with the bills module off, a single listed invoice
    // keeps the section, and the pending entries are then listed too.
    if (!modules.bills && view.invoices.isEmpty()) {
        return std::nullopt;
    }
    // The loop goes on after the list is full, because the count covers every overdue entry. With
    // eight overdue entries and no invoices, five are listed and the title says 8.
    for (const TransactionRecord &entry : pending) {
        const DueStatus status = dueStatus(entry.date, todayIso);
        view.overdueCount += status == DueStatus::overdue ? 1 : 0;
        if (status != DueStatus::later && view.entries.size() < maxUpcomingEntries) {
            view.entries.append(entry);
        }
    }
    // With nothing overdue or due soon, the head of `pending` is shown, which is the nearest
    // entries only if the caller passes them ordered by date. The minimum keeps first() within the
    // list's size, as it requires.
    if (view.entries.isEmpty()) {
        view.entries = pending.first(std::min<qsizetype>(pending.size(), maxUpcomingEntries));
    }
    view.title = upcomingTitle(view.overdueCount);
    return view;
}

// Alerts keep the order of `progress` and are not ranked by level, so the first three budgets past
// the ok level fill the list whatever follows them.
QList<BudgetAlert> budgetAlerts(const QList<BudgetProgress> &progress, const QHash<QString, Category> &categories)
{
    QList<BudgetAlert> alerts;
    for (const BudgetProgress &item : progress) {
        if (alerts.size() == maxBudgetAlerts) {
            break;
        }
        const BudgetLevel level = item.level();
        if (level == BudgetLevel::ok) {
            continue;
        }
        // A budget whose category is not in the map still raises its alert, under a generic name.
        const auto category = categories.constFind(item.budget.categoryId);
        alerts.append({.level = level,
                       .name = category != categories.cend() ? category->name : QStringLiteral("Categoria"),
                       .ratio = item.ratio(),
                       .percent = budgetPercentText(item.spentCents, item.budget.amountCents)});
    }
    return alerts;
}

QList<CardLine> cardLines(const QList<CreditCard> &cards, const QHash<QString, QList<InvoiceSummary>> &invoices,
                          QDate today)
{
    QList<CardLine> lines;
    for (const CreditCard &card : cards) {
        if (card.archived) {
            continue;
        }
        // The line starts as a card without an invoice, with that subtitle and a total of 0, and
        // is overwritten only when a current invoice is found. A card missing from `invoices`
        // yields an empty list there.
        CardLine line{.cardId = card.id, .name = card.name, .color = card.color, .subtitle = QStringLiteral("Sem fatura")};
        if (const auto current = currentInvoice(card, invoices.value(card.id), today)) {
            line.subtitle = QStringLiteral("Fatura atual (") + label(current->status).toLower() +
                            QStringLiteral(") · fecha ") + formatDate(current->closingDate);
            line.totalCents = current->totalCents();
        }
        lines.append(line);
    }
    return lines;
}

// A goal saved exactly to its target counts as reached: with a target of 50000 cents, 49999 is
// shown and 50000 is not.
QList<GoalProgress> goalsInProgress(const QList<GoalProgress> &progress)
{
    QList<GoalProgress> shown;
    for (const GoalProgress &item : progress) {
        if (shown.size() == maxGoals) {
            break;
        }
        if (!item.goal.archived && item.savedCents < item.goal.targetCents) {
            shown.append(item);
        }
    }
    return shown;
}

// Stopping at the cap gives the newest entries only because the input is ordered newest first.
// Unpaid and future entries are passed over without using up a place.
QList<TransactionRecord> latestEntries(const QList<TransactionRecord> &transactions, QStringView todayIso)
{
    QList<TransactionRecord> latest;
    for (const TransactionRecord &entry : transactions) {
        if (latest.size() == maxLatestEntries) {
            break;
        }
        // Business dates compare as text: both are "yyyy-MM-dd".
        if (entry.status == TransactionStatus::paid && QStringView(entry.date) <= todayIso) {
            latest.append(entry);
        }
    }
    return latest;
}

DashboardView buildDashboard(const DashboardInputs &inputs)
{
    DashboardView view;
    // Everything below uses this one local time, so the greeting, the date line and the due dates
    // cannot fall on different days.
    const DateTime now = inputs.now.toLocal();
    const QDate today = now.date();
    const QString todayText = toIsoDate(today);
    view.modules = dashboardModules(inputs.preferences);

    const QString greeting = greetingFor(now.time().hour());
    const QString name = displayName(inputs.preferences, inputs.profile);
    if (inputs.profile) {
        view.header.profile = inputs.profile->copyWith(name);
    }
    view.header.title = headerTitle(name, greeting);
    view.header.dateLine = greeting + QStringLiteral(" · ") + formatDate(today);
    // The total is given the unfiltered account list, unlike the accounts section below, which
    // drops the archived ones.
    view.header.totalCents = totalBalance(inputs.accounts, inputs.balances);
    view.header.totalKnown = inputs.balancesKnown;
    const IsoDateRange month = monthRange(today);
    // Ledger totals count only for the current month: figures for March are ignored once `now` is
    // 1 April, and the sum over the month's range takes their place.
    const PeriodSummary summary = inputs.ledger && inputs.ledger->month == month
        ? inputs.ledger->monthTotals
        : periodSummary(inputs.transactions, month.start, month.end);
    view.header.incomeCents = summary.income;
    view.header.expenseCents = summary.expense;
    view.header.forecastCents = forecastCents(inputs.forecast);

    view.shortcuts = shortcutsFor(inputs.preferences);
    // Both banners depend on stored settings, so neither shows before the preferences load. Even
    // with reminders on, dueSoonBanner may return none.
    if (inputs.preferences) {
        if (inputs.preferences->backupOverdue(now)) {
            view.backupReminder = BackupReminderView{inputs.preferences->daysSinceBackup(now)};
        }
        if (inputs.preferences->remindersEnabled()) {
            view.dueSoon = dueSoonBanner(inputs.dueDates, today, view.modules);
        }
    }

    // The module flags are passed in here because either bills or cards can keep this section,
    // whereas budgets, cards and goals below each hang on one flag.
    view.upcoming = upcomingBills(inputs.pending, inputs.payableInvoices, todayText, view.modules);
    if (view.modules.budget) {
        view.budgetAlerts = budgetAlerts(inputs.budgets, inputs.categories);
    }
    // The two lists grow together, so the balance at an index belongs to the account at that
    // index. Filtering or sorting one alone would pair accounts with the wrong balances.
    for (const Account &account : inputs.accounts) {
        if (!account.archived) {
            view.accounts.append(account);
            view.accountBalances.append(inputs.balances.value(account.id));
        }
    }
    if (view.modules.cards) {
        view.cards = cardLines(inputs.cards, inputs.invoices, today);
    }
    if (view.modules.goals) {
        view.goals = goalsInProgress(inputs.goals);
    }
    view.latest = latestEntries(inputs.transactions, todayText);
    return view;
}

}  // namespace vorlek::features
