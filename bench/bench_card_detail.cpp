// Cost of one render of a card's detail in a large profile: the card's invoices and limit in use
// over every live entry, the invoice shown, and the rows of its purchases and payments.
#include "core/dates.h"
#include "domain/card_invoices.h"
#include "domain/month_key.h"
#include "features/cards/cards_view_model.h"
#include "features/transactions/transaction_tile.h"

#include <benchmark/benchmark.h>

#include <random>

namespace vorlek {
namespace {

const QDate today(2026, 12, 16);

// `count` entries over 24 months before today and 2 after, a third of them purchases on the
// card of the detail and the rest account entries.
QList<TransactionRecord> generateEntries(int count, const CreditCard &card)
{
    std::mt19937 random(11);
    const QDate first = civilDate(today.year(), today.month() - 24, 1);
    const qint64 span = first.daysTo(civilDate(today.year(), today.month() + 3, 0)) + 1;
    QList<TransactionRecord> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        TransactionRecord entry;
        entry.id = QStringLiteral("t") + QString::number(i);
        const QDate date = first.addDays(static_cast<qint64>(random() % static_cast<unsigned>(span)));
        entry.date = toIsoDate(date);
        entry.description = QStringLiteral("Compra ") + QString::number(i % 97);
        entry.amountCents = 100 + static_cast<qint64>(random() % 50000U);
        entry.status = TransactionStatus::paid;
        if (i % 3 == 0) {
            entry.type = i % 30 == 0 ? TransactionType::income : TransactionType::expense;
            entry.cardId = card.id;
            entry.invoiceMonth = monthKey(date.year(), date.month() + (date.day() >= card.closingDay ? 1 : 0));
        } else {
            entry.type = TransactionType::expense;
            entry.accountId = QStringLiteral("acc");
        }
        entries.append(entry);
    }
    return entries;
}

void cardDetailRows(benchmark::State &state)
{
    CreditCard card;
    card.id = QStringLiteral("card");
    card.closingDay = 3;
    card.dueDay = 10;
    card.limitCents = 500000;
    const QList<TransactionRecord> entries = generateEntries(static_cast<int>(state.range(0)), card);
    features::TransactionLookups lookups;
    lookups.cards.insert(card.id, card);
    for (auto _ : state) {
        const QList<InvoiceSummary> invoices = invoicesOf(card, entries, today);
        benchmark::DoNotOptimize(limitUsed(card, entries));
        const InvoiceSummary &shown = invoices.at(features::shownInvoiceIndex(invoices, std::nullopt));
        QList<TransactionRecord> purchases;
        QList<TransactionRecord> payments;
        for (const TransactionRecord &entry : shown.items()) {
            (entry.type == TransactionType::cardPayment ? payments : purchases).append(entry);
        }
        benchmark::DoNotOptimize(features::groupedTransactions(purchases, lookups, std::nullopt, today));
        for (const TransactionRecord &payment : payments) {
            benchmark::DoNotOptimize(features::transactionTile(payment, lookups));
        }
    }
}
BENCHMARK(cardDetailRows)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlek

BENCHMARK_MAIN();
