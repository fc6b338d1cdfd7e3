/*
 * Fills a database with an invented household whose choices are drawn from one seed. The ledger of
 * accounts, categories and cards comes first, because the later steps pick from the ids it
 * returns; recurring series, budgets and goals follow, and bulk transactions then top the table up
 * to the requested total. All steps share one random source by reference, so adding, removing or
 * reordering a draw changes everything drawn after it. The small steps await one repository call
 * at a time, while the bulk rows are built in memory and stored in batches.
 */
#include "household_generator.h"

#include "core/dates.h"
#include "core/ids.h"
#include "data/repositories/accounts_repository.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/categories_repository.h"
#include "data/repositories/planning_repository.h"
#include "data/repositories/recurrences_repository.h"
#include "data/repositories/transactions_repository.h"

#include <random>

namespace vorlek::dev {

namespace {

// Everything one generated household is made of; ids as the repositories gave them.
struct Household {
    // Only the accounts that may receive entries; the archived one is left out.
    QStringList accounts;
    QStringList cards;
    QStringList expenseCategories;
    QStringList incomeCategories;
};

// A seed-driven source of choices, so that one seed always gives the same household.
class Dice {
public:
    explicit Dice(quint64 seed) : _engine(seed) {}
    // Both ends are included, and low must not be greater than high.
    qint64 between(qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(_engine); }
    // The list must not be empty: the range would then be 0 to -1, which the distribution doesn't
    // allow.
    const QString &pick(const QStringList &list) { return list.at(between(0, list.size() - 1)); }

private:
    std::mt19937_64 _engine;
};

// The day number may fall far outside the month, and civilDate has to carry it over. For the 15th
// and -30 days it is passed day -15.
QString dayFrom(QDate today, qint64 days)
{
    return toIsoDate(civilDate(today.year(), today.month(), today.day() + days));
}

QCoro::Task<Household> createLedger(AppDatabase &db)
{
    Household household;
    AccountsRepository accounts(db);
    const char *accountNames[] = {"Conta corrente", "Poupança", "Carteira", "Conta digital", "Conta antiga"};
    for (const char *name : accountNames) {
        AccountFields fields;
        fields.name = QString::fromUtf8(name);
        fields.icon = QStringLiteral("bank");
        fields.color = 0xFF1E88E5;
        fields.initialBalanceCents = 250000;
        auto created = accounts.create(fields);
        household.accounts << co_await std::move(created);
    }
    // The last account exists only to be archived. Its id leaves the list so that no later entry
    // picks it, and generateHousehold adds it back to the count.
    auto archived = accounts.setArchived(household.accounts.last(), true);
    co_await std::move(archived);
    household.accounts.removeLast();

    // Reads the categories already in the database before the three below are added; read
    // afterwards, those would be listed twice. Income categories come from here alone, so the
    // database must already hold at least one.
    auto stored = db.select<Category>();
    for (const Category &category : co_await std::move(stored)) {
        (category.kind == CategoryKind::expense ? household.expenseCategories : household.incomeCategories) << category.id;
    }
    CategoriesRepository categories(db);
    for (const char *name : {"Pets", "Academia", "Presentes"}) {
        auto created = categories.create(CategoryFields{0xFF8E24AA, QStringLiteral("other"), QString::fromUtf8(name)},
            CategoryKind::expense);
        household.expenseCategories << co_await std::move(created);
    }

    CardsRepository cards(db);
    // Closing day, then due day. The three cover a due day after the closing day, one with a lower
    // number than the closing day, and a closing day of 31, which many months don't have.
    const std::pair<const char *, std::pair<int, int>> cardDays[] = {{"Roxinho", {3, 10}}, {"Platinum", {25, 5}}, {"Loja", {31, 10}}};
    for (const auto &[name, days] : cardDays) {
        CardFields fields;
        fields.name = QString::fromUtf8(name);
        fields.closingDay = days.first;
        fields.dueDay = days.second;
        fields.limitCents = 800000;
        fields.paymentAccountId = household.accounts.first();
        auto created = cards.create(fields);
        household.cards << co_await std::move(created);
    }
    co_return household;
}

TransactionDraft accountEntry(Dice &dice, const Household &household, const QString &date)
{
    TransactionDraft draft;
    draft.date = date;
    draft.amountCents = dice.between(500, 60000);
    draft.accountId = dice.pick(household.accounts);
    draft.status = TransactionStatus::paid;
    draft.description = QStringLiteral("Lançamento");
    // Ten equally likely values: 0 and 1 give income, 2 a transfer and 3 to 9 an expense, so about
    // 20, 10 and 70 percent.
    const qint64 kind = dice.between(0, 9);
    if (kind < 2) {
        draft.type = TransactionType::income;
        draft.categoryId = dice.pick(household.incomeCategories);
    } else if (kind < 3) {
        draft.type = TransactionType::transfer;
        // Draws again until the two accounts differ. This ends only because the list holds more
        // than one account; four are left after archiving.
        do {
            draft.toAccountId = dice.pick(household.accounts);
        } while (draft.toAccountId == draft.accountId);
    } else {
        draft.type = TransactionType::expense;
        draft.categoryId = dice.pick(household.expenseCategories);
    }
    return draft;
}

QCoro::Task<int> createSeries(AppDatabase &db, Dice &dice, const Household &household, QDate today)
{
    RecurrencesRepository recurrences(db);
    int created = 0;
    for (int i = 0; i < 10; ++i) {
        auto draft = accountEntry(dice, household, dayFrom(today, -dice.between(30, 700)));
        draft.description = QStringLiteral("Recorrente %1").arg(i + 1);
        // Weekly for i = 3 and 7, monthly for the other eight.
        const auto frequency = i % 4 == 3 ? RecurrenceFrequency::weekly : RecurrenceFrequency::monthly;
        auto first = recurrences.createWithFirst(draft, RecurrenceRule{frequency, 1, std::nullopt});
        co_await std::move(first);
        ++created;
    }
    co_return created;
}

QCoro::Task<void> createPlanning(AppDatabase &db, Dice &dice, const Household &household, QDate today)
{
    PlanningRepository planning(db);
    // Takes the first four expense categories. Three are added by createLedger, so at least one
    // must have been in the database before.
    for (int i = 0; i < 4; ++i) {
        auto budget = planning.setBudget(household.expenseCategories.at(i), dice.between(30000, 150000));
        co_await std::move(budget);
    }
    for (const char *name : {"Viagem", "Reserva de emergência"}) {
        GoalFields fields;
        fields.name = QString::fromUtf8(name);
        fields.targetCents = dice.between(500000, 3000000);
        fields.deadline = dayFrom(today, dice.between(90, 720));
        fields.color = 0xFF43A047;
        fields.icon = QStringLiteral("savings");
        auto created = planning.createGoal(fields);
        const QString goalId = co_await std::move(created);
        for (int month = 12; month > 0; --month) {
            // Setting the lowest bit makes each amount odd and so never zero: 0 becomes 1, -5000
            // becomes -4999 and 40000 becomes 40001. The dates run from 360 days ago to 30 days
            // ago, in steps of 30.
            auto entry = planning.addEntry(goalId, dice.between(-5000, 40000) | 1, dayFrom(today, -30 * month), QString());
            co_await std::move(entry);
        }
    }
}

// Fills up to `target` transactions with account entries, card purchases (some in
// installments), refunds and invoice payments, from 24 months before today to 2 after. Rows are
// built as the repositories build them and written in batches of one transaction each.
QCoro::Task<void> createEntries(AppDatabase &db, Dice &dice, const Household &household, QDate today, qint64 target)
{
    constexpr qint64 rowsPerBatch = 20'000;
    auto storedCards = db.select<CreditCard>();
    QHash<QString, CreditCard> cards;
    for (CreditCard &card : co_await std::move(storedCards)) {
        cards.insert(card.id, std::move(card));
    }
    auto counted = db.count<TransactionRecord>();
    // Counts the rows already there, so the target is the total for the table and not the number
    // to add. If it is already reached, the loop doesn't run.
    qint64 written = co_await std::move(counted);
    const DateTime now = db.clock().nowUtc();
    while (written < target) {
        Batch batch;
        // The last batch is cut at the target. A purchase in installments may run past batchEnd by
        // up to 5 rows, but never past the target.
        const qint64 batchEnd = std::min(target, written + rowsPerBatch);
        while (written < batchEnd) {
            const QString date = dayFrom(today, -dice.between(-60, 730));
            // Out of ten values, 0 to 5 give an account entry, 6 and 7 a card purchase, 8 a refund
            // on a card and 9 an invoice payment.
            const qint64 kind = dice.between(0, 9);
            if (kind < 6) {
                batch.insert(TransactionsRepository::newRow(newId(), accountEntry(dice, household, date), now));
                ++written;
            } else if (kind < 9) {
                TransactionDraft draft;
                draft.type = kind == 8 ? TransactionType::income : TransactionType::expense;
                draft.amountCents = dice.between(1000, 120000);
                draft.date = date;
                draft.categoryId = dice.pick(household.expenseCategories);
                draft.description = QStringLiteral("Compra");
                // A refund is a single row. Otherwise 1 to 6 are drawn and cut to the rows still
                // wanted: with 3 left, a draw of 5 gives 3. The result is at least 1, because
                // written is below the target here.
                const qint64 installments = draft.type == TransactionType::income ? 1 : std::min<qint64>(dice.between(1, 6), target - written);
                const CreditCard &card = cards[dice.pick(household.cards)];
                // Only purchases of more than one installment get a group id to tie their rows
                // together.
                const QString groupId = installments > 1 ? newId() : QString();
                for (const auto &row : CardsRepository::purchaseRows(draft, card, installments, groupId, now)) {
                    batch.insert(row);
                }
                // Relies on purchaseRows returning one row per installment; otherwise the total
                // would drift from the target.
                written += installments;
            } else {
                const CreditCard &card = cards[dice.pick(household.cards)];
                // The first seven characters of the ISO date are its year and month, so
                // "2024-03-15" gives "2024-03". The money comes from the account that createLedger
                // set as the cards' payment account.
                const InvoicePayment payment{household.accounts.first(), dice.between(10000, 90000), card.id, date, date.left(7)};
                batch.insert(CardsRepository::paymentRow(payment, card, now));
                ++written;
            }
        }
        auto stored = db.batch(std::move(batch));
        co_await std::move(stored);
    }
}

}  // namespace

// Each step is awaited to its end before the next starts. That keeps the order of draws fixed, and
// dice and household, which the steps hold by reference, outlive them. The database must outlive
// the whole task.
QCoro::Task<HouseholdCounts> generateHousehold(AppDatabase &db, quint64 seed, QDate today, qint64 transactions)
{
    Dice dice(seed);
    auto ledger = createLedger(db);
    const Household household = co_await std::move(ledger);
    auto series = createSeries(db, dice, household, today);
    const int seriesCount = co_await std::move(series);
    auto planning = createPlanning(db, dice, household, today);
    co_await std::move(planning);
    auto entries = createEntries(db, dice, household, today, transactions);
    co_await std::move(entries);

    auto counted = db.count<TransactionRecord>();
    HouseholdCounts counts;
    // Counted from the table after all steps, so it includes rows that were there before and those
    // the series wrote.
    counts.transactions = co_await std::move(counted);
    counts.accounts = static_cast<int>(household.accounts.size()) + 1;
    counts.cards = static_cast<int>(household.cards.size());
    counts.categories = static_cast<int>(household.expenseCategories.size() + household.incomeCategories.size());
    counts.series = seriesCount;
    co_return counts;
}

}  // namespace vorlek::dev
