#pragma once
// What the home dashboard shows, as plain values computed from the providers' values: the
// header's lines and figures, the shortcuts, the banners and the six sections. No widget here.

#include "core/date_time.h"
#include "domain/records.h"
#include "data/repositories/app_preferences.h"
#include "data/vault/profile_info.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vorlek::features {

// "Bom dia" before noon, "Boa tarde" from 12:00 to 17:59, "Boa noite" from 18:00.
QString greetingFor(int hour);

// The optional modules as the dashboard sees them; all off while the preferences load.
struct DashboardModules {
    bool bills = false;
    bool cards = false;
    bool goals = false;
    bool budget = false;
};
DashboardModules dashboardModules(const std::optional<AppPreferences> &preferences);

// The user's own name, else the profile's, else empty.
QString displayName(const std::optional<AppPreferences> &preferences, const std::optional<ProfileInfo> &profile);

struct HeaderView {
    // The profile with its name replaced by the display name; none without a selected profile.
    std::optional<ProfileInfo> profile;
    // "Olá, Ana" or the greeting alone.
    QString title;
    // "Bom dia · 05/03/2025".
    QString dateLine;
    qint64 totalCents = 0;
    // Whether the accounts and their balances have loaded: until then `totalCents` is no figure.
    bool totalKnown = false;
    qint64 incomeCents = 0;
    qint64 expenseCents = 0;
    qint64 forecastCents = 0;
};

// Balance plus pending income, minus pending expense and unpaid invoices.
qint64 forecastCents(const MonthForecast &forecast);

QString headerTitle(const QString &displayName, const QString &greeting);

// A shortcut button: what it opens, its label and, for those that go to a page, the path.
enum class ShortcutKind { newEntry, pix, bills, cards, planning, reports, accounts };
struct Shortcut {
    ShortcutKind kind = ShortcutKind::newEntry;
    QString label;
    QString path;

    bool operator==(const Shortcut &) const = default;
};
inline constexpr int maxShortcuts = 5;
// The shortcuts the modules leave, in order, at most five.
QList<Shortcut> shortcutsFor(const std::optional<AppPreferences> &preferences);

// How many bills fell or fall due before today, today and tomorrow.
struct DueSoonCounts {
    int overdue = 0;
    int today = 0;
    int tomorrow = 0;

    bool any() const { return overdue > 0 || today > 0 || tomorrow > 0; }
};
DueSoonCounts dueSoonCounts(const QList<QDate> &dueDates, QDate today);

struct DueSoonView {
    QString text;
    // Drawn in the error colours; else the secondary ones.
    bool overdue = false;
    QString path;
};
// "2 contas vencidas · 1 conta vence amanhã"; empty with nothing due by tomorrow.
QString dueSoonText(const DueSoonCounts &counts);
// Where the banner leads: the bills screen, else the cards screen while that module is on,
// else the entries (a page that always exists).
QString dueSoonPath(const DashboardModules &modules);
std::optional<DueSoonView> dueSoonBanner(const QList<QDate> &dueDates, QDate today, const DashboardModules &modules);

// "Você ainda não fez backup deste perfil" or "Seu último backup foi há 10 dias".
QString backupReminderTitle(const std::optional<qint64> &days);
struct BackupReminderView {
    std::optional<qint64> days;
};

struct UpcomingView {
    QString title;
    QList<InvoiceSummary> invoices;
    QList<TransactionRecord> entries;
    int overdueCount = 0;

    bool empty() const { return invoices.isEmpty() && entries.isEmpty(); }
};
inline constexpr int maxUpcomingEntries = 5;
// "Próximos vencimentos", with " · 3 vencida(s)" while anything is overdue.
QString upcomingTitle(int overdueCount);
// The pending entries due within a week (overdue ones included), else the nearest later ones,
// five at most; the closed and overdue invoices that still owe while the cards module is on.
// None when the bills module is off and there is no such invoice.
std::optional<UpcomingView> upcomingBills(const QList<TransactionRecord> &pending,
                                          const QList<InvoiceSummary> &payableInvoices, QStringView todayIso,
                                          const DashboardModules &modules);

struct BudgetAlert {
    BudgetLevel level = BudgetLevel::warning;
    QString name;
    // Spent over limit, not capped.
    double ratio = 0;
    QString percent;
};
inline constexpr int maxBudgetAlerts = 3;
// The budgets at 80 % of their limit or more, in the given order, three at most.
QList<BudgetAlert> budgetAlerts(const QList<BudgetProgress> &progress, const QHash<QString, Category> &categories);

struct CardLine {
    QString cardId;
    QString name;
    quint32 color = 0;
    QString subtitle;
    qint64 totalCents = 0;
};
// Each card that is not archived, with its current invoice.
QList<CardLine> cardLines(const QList<CreditCard> &cards, const QHash<QString, QList<InvoiceSummary>> &invoices,
                          QDate today);

inline constexpr int maxGoals = 3;
// The first three goals neither archived nor reached.
QList<GoalProgress> goalsInProgress(const QList<GoalProgress> &progress);

inline constexpr int maxLatestEntries = 6;
// The six newest paid entries dated today or earlier, from a list ordered newest first.
QList<TransactionRecord> latestEntries(const QList<TransactionRecord> &transactions, QStringView todayIso);

// Everything the dashboard reads, as the providers hand it over.
struct DashboardInputs {
    std::optional<AppPreferences> preferences;
    std::optional<ProfileInfo> profile;
    QList<Account> accounts;
    Balances balances;
    // Whether both lists above hold data, not the empty stand-ins of a load.
    bool balancesKnown = false;
    // The newest entries, newest first: the page reads only the few newest paid ones
    // (latestPaidProvider), which are all the latest section lists.
    QList<TransactionRecord> transactions;
    MonthForecast forecast;
    QList<BudgetProgress> budgets;
    QHash<QString, Category> categories;
    QList<GoalProgress> goals;
    QList<TransactionRecord> pending;
    QList<InvoiceSummary> payableInvoices;
    QList<CreditCard> cards;
    QHash<QString, QList<InvoiceSummary>> invoices;
    QList<QDate> dueDates;
    // The ledger's figures, whose month totals the header shows when they are of the month of
    // `now`; else the header sums `transactions` itself.
    std::optional<LedgerFigures> ledger;
    // The local time of the build.
    DateTime now;
};

// The whole dashboard of one build. A section left out is empty or none.
struct DashboardView {
    DashboardModules modules;
    HeaderView header;
    QList<Shortcut> shortcuts;
    std::optional<BackupReminderView> backupReminder;
    std::optional<DueSoonView> dueSoon;
    std::optional<UpcomingView> upcoming;
    QList<BudgetAlert> budgetAlerts;
    // The accounts that are not archived, in order, with their balances.
    QList<Account> accounts;
    QList<qint64> accountBalances;
    QList<CardLine> cards;
    QList<GoalProgress> goals;
    QList<TransactionRecord> latest;
};
DashboardView buildDashboard(const DashboardInputs &inputs);

}  // namespace vorlek::features
