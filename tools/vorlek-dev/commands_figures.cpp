// vorlek-dev figures --db FILE --hexkey HEX --today YYYY-MM-DD: what the finance rules compute
// for that day, as one JSON document (camelCase keys, amounts in cents).
#include "commands.h"

#include "core/dates.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/enums.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"

#include <QTextStream>

#include <nlohmann/json.hpp>

namespace vorlek::dev {

namespace {

using Json = nlohmann::ordered_json;

// The JSON library takes UTF-8 std::string values, which is what toStdString gives.
std::string text(const QString &value)
{
    return value.toStdString();
}

// The names are part of the printed document, so renaming an enum value must not change them. The
// switch has no default, which lets the compiler warn about a status without a case; the return
// after it covers a value outside the enum.
const char *statusName(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::open:
        return "open";
    case InvoiceStatus::closed:
        return "closed";
    case InvoiceStatus::overdue:
        return "overdue";
    case InvoiceStatus::paid:
        return "paid";
    case InvoiceStatus::future:
        return "future";
    }
    return "open";
}

// Built like statusName: fixed output names, no default case, and the mildest level as the
// fallback.
const char *levelName(BudgetLevel level)
{
    switch (level) {
    case BudgetLevel::ok:
        return "ok";
    case BudgetLevel::warning:
        return "warning";
    case BudgetLevel::exceeded:
        return "exceeded";
    }
    return "ok";
}

// Charges, credits and payments stay separate amounts, so a reader of the output has to combine
// them to get what is still owed.
Json invoiceJson(const InvoiceSummary &invoice)
{
    Json json;
    json["cardId"] = text(invoice.card.id);
    json["cardName"] = text(invoice.card.name);
    json["monthKey"] = text(invoice.monthKey);
    json["closingDate"] = text(toIsoDate(invoice.closingDate));
    json["dueDate"] = text(toIsoDate(invoice.dueDate));
    json["chargesCents"] = invoice.chargesCents;
    json["creditsCents"] = invoice.creditsCents;
    json["paymentsCents"] = invoice.paymentsCents;
    json["status"] = statusName(invoice.status);
    return json;
}

// Loads the live rows once, runs the finance rules on those in-memory lists, closes the database
// and prints. The order matters in the middle: balances and the invoices of all cards feed the
// month forecast, so they are computed before it.
QCoro::Task<int> figuresCommand(Options options)
{
    const QString path = requiredOption(options, QStringLiteral("db"));
    QByteArray key = requiredOption(options, QStringLiteral("hexkey")).toLatin1();
    const QDate today = parseIsoDate(requiredOption(options, QStringLiteral("today")));
    // The database gets a clock fixed at noon of the requested day, so its idea of today agrees
    // with the date given to the rules. Noon keeps clear of midnight: at UTC-3 it is 15:00 UTC,
    // still the same date.
    auto clock = std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)));
    auto opening = openProfileDatabase(path, std::move(key), clock);
    auto db = co_await std::move(opening);

    Query live;
    // One filter serves all six selects, so a soft-deleted row takes no part in the figures.
    live.where = QStringLiteral("deleted_at IS NULL");
    auto accountRows = co_await db->select<Account>(live);
    auto transactionRows = co_await db->select<TransactionRecord>(live);
    auto cardRows = co_await db->select<CreditCard>(live);
    auto budgetRows = co_await db->select<Budget>(live);
    auto goalRows = co_await db->select<Goal>(live);
    auto entryRows = co_await db->select<GoalEntry>(live);
    // The selects return standard containers, and the rules are given QLists, so the rows are
    // copied once here and shared by the calls below.
    const QList<Account> accounts(accountRows.begin(), accountRows.end());
    const QList<TransactionRecord> transactions(transactionRows.begin(), transactionRows.end());
    const QList<CreditCard> cards(cardRows.begin(), cardRows.end());
    const QList<Budget> budgets(budgetRows.begin(), budgetRows.end());
    const QList<Goal> goals(goalRows.begin(), goalRows.end());
    const QList<GoalEntry> entries(entryRows.begin(), entryRows.end());

    // ordered_json keeps keys in the order they are added, so moving the sections below would
    // change the printed document.
    Json document;
    const Balances balances = computeBalances(accounts, transactions);
    // Starts as an object so that a profile without accounts prints {} and not null; the arrays
    // below are set up for the same reason.
    Json balanceJson = Json::object();
    for (const Account &account : accounts) {
        balanceJson[text(account.id)] = balances.value(account.id);
    }
    document["balances"] = balanceJson;
    document["totalBalanceCents"] = totalBalance(accounts, balances);

    const auto invoices = invoicesOfCards(cards, transactions, today);
    Json currentInvoices = Json::array();
    QList<InvoiceSummary> allInvoices;
    for (const CreditCard &card : cards) {
        const QList<InvoiceSummary> ofCard = invoices.value(card.id);
        // The forecast needs the invoices of all cards, not just the current ones that get
        // printed, so they are collected on the way.
        allInvoices.append(ofCard);
        // A card without a current invoice gets no entry, so this array can be shorter than the
        // list of cards.
        if (const auto current = currentInvoice(card, ofCard, today)) {
            currentInvoices.push_back(invoiceJson(*current));
        }
    }
    document["currentInvoices"] = currentInvoices;

    const MonthForecast forecast = monthEndForecast(accounts, balances, allInvoices, today, transactions);
    document["forecast"] = {{"balanceCents", forecast.balanceCents},
                            {"pendingIncomeCents", forecast.pendingIncomeCents},
                            {"pendingExpenseCents", forecast.pendingExpenseCents},
                            {"unpaidInvoicesCents", forecast.unpaidInvoicesCents}};

    Json budgetJson = Json::array();
    for (const BudgetProgress &progress : budgetProgress(budgets, transactions, today)) {
        // A braced list of pairs that start with a string becomes a JSON object, so each push adds
        // one object per budget.
        budgetJson.push_back({{"categoryId", text(progress.budget.categoryId)},
                              {"limitCents", progress.budget.amountCents},
                              {"spentCents", progress.spentCents},
                              {"level", levelName(progress.level())}});
    }
    document["budgets"] = budgetJson;

    Json goalJson = Json::array();
    for (const Goal &goal : goals) {
        const GoalProgress progress = goalProgress(goal, entries, today);
        Json item{{"goalId", text(goal.id)}, {"name", text(goal.name)}, {"targetCents", goal.targetCents}, {"savedCents", progress.savedCents}};
        // The key stays in the item even when there is no number of months to give; it is then
        // null.
        item["monthsLeft"] = progress.monthsLeft ? Json(*progress.monthsLeft) : Json(nullptr);
        goalJson.push_back(item);
    }
    document["goals"] = goalJson;

    // Nothing below reads from the database, and closing first means the document is printed after
    // a successful close.
    auto closing = db->close();
    co_await std::move(closing);
    QTextStream(stdout) << QString::fromStdString(document.dump()) << Qt::endl;
    co_return 0;
}

}  // namespace

void registerFiguresCommands(CommandTable &table)
{
    table[QStringLiteral("figures")] = {QStringLiteral("figures --db FILE --hexkey HEX --today YYYY-MM-DD"), figuresCommand};
}

}  // namespace vorlek::dev
