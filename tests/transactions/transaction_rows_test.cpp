/*
 * Pins down what a single transaction looks like as a list row and how the entry form's state
 * behaves, without any widgets. The tile tests feed hand-made records and a small set of names to
 * transactionTile and groupedTransactions, then check title, subtitle, amount, sign and mark. The
 * form tests change one TransactionFormState step by step and read back its draft, its checks and
 * its choices, so the order of their steps matters.
 */
#include "core/clock.h"
#include "features/transactions/entry_date_chips.h"
#include "features/transactions/transaction_form_state.h"
#include "features/transactions/transaction_tile.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// The ids "outra" and "sumiu" used in the tests are left out on purpose: they stand for an account
// on neither side of the transfer and for a card that cannot be found.
TransactionLookups lookups()
{
    TransactionLookups maps;
    maps.accounts.insert(QStringLiteral("carteira"), Account{.id = QStringLiteral("carteira"), .name = QStringLiteral("Carteira")});
    maps.accounts.insert(QStringLiteral("banco"), Account{.id = QStringLiteral("banco"), .name = QStringLiteral("Banco")});
    maps.categories.insert(QStringLiteral("alim"), Category{.id = QStringLiteral("alim"), .name = QStringLiteral("Alimentação")});
    maps.cards.insert(QStringLiteral("roxo"), CreditCard{.id = QStringLiteral("roxo"), .name = QStringLiteral("Roxo")});
    return maps;
}

// Moves 5000 cents from "carteira" to "banco"; tests change the copy they get.
TransactionRecord transfer()
{
    return TransactionRecord{.id = QStringLiteral("t"), .type = TransactionType::transfer, .amountCents = 5000, .date = QStringLiteral("2025-03-10"),
                             .accountId = QStringLiteral("carteira"), .toAccountId = QStringLiteral("banco")};
}

TEST(TransactionTile, TransferAmountFollowsThePerspective)
{
    // The perspective is the account the list is seen from. Money leaving it is negative and money
    // reaching it positive, both with a sign. Without a perspective the plain amount has no sign,
    // and an account on neither side gets 0. A pending transfer is signed just like a paid one.
    struct Case {
        std::optional<QString> perspective;
        TransactionStatus status;
        qint64 cents;
        bool sign;
    };
    const Case cases[] = {
        {QStringLiteral("carteira"), TransactionStatus::paid, -5000, true},
        {QStringLiteral("carteira"), TransactionStatus::pending, -5000, true},
        {QStringLiteral("banco"), TransactionStatus::paid, 5000, true},
        {std::nullopt, TransactionStatus::paid, 5000, false},
        {QStringLiteral("outra"), TransactionStatus::paid, 0, true},
    };
    for (const Case &c : cases) {
        TransactionRecord entry = transfer();
        entry.status = c.status;
        const ui::ListRow row = transactionTile(entry, lookups(), c.perspective);
        EXPECT_EQ(row.amountCents, c.cents) << c.perspective.value_or(QStringLiteral("none")).toStdString();
        EXPECT_EQ(row.amountSign, c.sign);
        EXPECT_EQ(row.subtitle, QStringLiteral("Carteira → Banco"));
    }
    // Both sides are the account looked from, so -5000 and +5000 cancel out to 0.
    TransactionRecord self = transfer();
    self.toAccountId = QStringLiteral("carteira");
    EXPECT_EQ(transactionTile(self, lookups(), QStringLiteral("carteira")).amountCents, 0);
}

TEST(TransactionTile, TitleAndSubtitleOfExpenses)
{
    // Without a description the category becomes the title and is then dropped from the subtitle,
    // so it is not shown twice. A card takes the account's place, the installment part appears
    // only when its numbers are set, and a card id that is not in the lookups shows as a dash.
    struct Case {
        QString description;
        std::optional<QString> card;
        std::optional<qint64> number, count;
        QString title, subtitle;
    };
    const Case cases[] = {
        {QStringLiteral("Feira"), {}, {}, {}, QStringLiteral("Feira"), QStringLiteral("Alimentação · Débito · Carteira")},
        {QString(), {}, {}, {}, QStringLiteral("Alimentação"), QStringLiteral("Débito · Carteira")},
        {QString(), QStringLiteral("roxo"), 3, 10, QStringLiteral("Alimentação"), QStringLiteral("Débito · Roxo · 3/10")},
        {QString(), QStringLiteral("roxo"), {}, {}, QStringLiteral("Alimentação"), QStringLiteral("Débito · Roxo")},
        {QString(), QStringLiteral("sumiu"), {}, {}, QStringLiteral("Alimentação"), QStringLiteral("Débito · —")},
    };
    for (const Case &c : cases) {
        // The account is set only when there is no card, so every subtitle has a single source of
        // payment to name.
        const TransactionRecord entry{.id = QStringLiteral("e"), .type = TransactionType::expense, .amountCents = 1000,
                                      .date = QStringLiteral("2025-03-10"), .description = c.description,
                                      .categoryId = QStringLiteral("alim"),
                                      .accountId = c.card ? std::nullopt : std::optional(QStringLiteral("carteira")),
                                      .cardId = c.card, .installmentNumber = c.number, .installmentCount = c.count,
                                      .paymentMethod = PaymentMethod::debit};
        const ui::ListRow row = transactionTile(entry, lookups());
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.subtitle, c.subtitle);
        // An expense is negative even with no perspective given, unlike a transfer.
        EXPECT_EQ(row.amountCents, -1000);
        // The entry's status is left at its default, which must not bring up the pending mark.
        EXPECT_TRUE(row.mark.isEmpty());
    }
}

TEST(TransactionTile, PendingEntryIsMarkedAndMuted)
{
    // Has neither description nor category, so the title falls back to the name of the type.
    const TransactionRecord entry{.id = QStringLiteral("p"), .type = TransactionType::income, .amountCents = 700,
                                  .date = QStringLiteral("2025-03-10"), .accountId = QStringLiteral("banco"),
                                  .status = TransactionStatus::pending};
    const ui::ListRow row = transactionTile(entry, lookups());
    EXPECT_EQ(row.title, QStringLiteral("Receita"));
    EXPECT_EQ(row.mark, QStringLiteral("Pendente"));
    EXPECT_EQ(row.amountKind, ui::AmountKind::muted);
}

TEST(GroupedTransactions, OneGroupPerDateWhereItFirstOccurs)
{
    auto on = [](const char *id, const char *date) {
        return TransactionRecord{.id = QString::fromLatin1(id), .type = TransactionType::expense, .amountCents = 1,
                                 .date = QString::fromLatin1(date), .accountId = QStringLiteral("carteira")};
    };
    // "c" comes after an entry of the 9th but belongs to the 10th, so it must move up under the
    // first heading. The last argument is the day that counts as today.
    const ui::ListRows rows = groupedTransactions({on("a", "2025-03-10"), on("b", "2025-03-09"), on("c", "2025-03-10")}, lookups(),
                                                  std::nullopt, QDate(2025, 3, 10));
    QStringList ids;
    for (const ui::ListRow &row : rows) {
        ids << row.id;
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("day:2025-03-10"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("day:2025-03-09"), QStringLiteral("b")}));
    EXPECT_EQ(rows.first().title, QStringLiteral("Hoje"));
    // Index 3 is the second heading, after the first heading and its two entries "a" and "c".
    EXPECT_EQ(rows.at(3).title, QStringLiteral("Ontem"));
}

TEST(EntryDates, YesterdayIsTheCalendarDayBefore)
{
    // 2018-11-04 began at 01:00 in São Paulo (a 23-hour day): 24 hours before 00:30 on the 5th
    // is still the 3rd.
    const FixedClock clock(DateTime::fromLocal(QDate(2018, 11, 5), QTime(0, 30)));
    // The 4th ran from 01:00 to midnight, so 24 hours back from 00:30 on the 5th passes over all
    // of it and lands at 23:30 on the 3rd. Only stepping back by calendar day gives the 4th.
    EXPECT_EQ(yesterdayIso(clock), QStringLiteral("2018-11-04"));
}

TEST(TransactionFormState, DraftAndChecks)
{
    // One state is carried through the whole test, and each step builds on the ones before it. It
    // starts without an amount, which is the first thing the check reports.
    TransactionFormState state = TransactionFormState::start({}, QStringLiteral("2025-03-10"));
    EXPECT_EQ(state.checkBeforeSave(state.draft()), QStringLiteral("Informe um valor maior que zero."));
    // Amount, account and category are filled in first so that the repeat interval is the only
    // thing left for the check to complain about.
    state.amountCents = 1000;
    state.accountId = QStringLiteral("carteira");
    state.categoryId = QStringLiteral("alim");
    state.repeat = true;
    // Empty, zero, negative and non-numeric texts must all lead to the same message rather than to
    // a default interval.
    for (const char *interval : {"", "0", "-1", "abc"}) {
        state.intervalText = QString::fromLatin1(interval);
        EXPECT_EQ(state.checkBeforeSave(state.draft()), QStringLiteral("Informe de quanto em quanto tempo repete (1 ou mais).")) << interval;
    }
    // Blanks around the number are accepted, and rule() reads the same text as 2.
    state.intervalText = QStringLiteral(" 2 ");
    EXPECT_EQ(state.checkBeforeSave(state.draft()), std::nullopt);
    EXPECT_EQ(state.rule().interval, 2);
    state.paid = false;
    EXPECT_EQ(state.draft().status, TransactionStatus::pending);
    // Choosing a card as the source undoes earlier choices: the repeat is switched off, the
    // account is dropped from the draft, and the status is paid again although paid was set to
    // false just before.
    state.chooseSource(QStringLiteral("card:roxo"), true);
    EXPECT_FALSE(state.repeat);
    EXPECT_EQ(state.draft().status, TransactionStatus::paid);
    EXPECT_EQ(state.draft().accountId, std::nullopt);
}

TEST(TransactionFormState, EditedCardEntryOffersOnlyItsOwnCard)
{
    // An account and two cards are on offer, so a single source in the view can only come from the
    // entry being edited.
    FormLists lists;
    lists.cardsModule = true;
    lists.accounts = {Account{.id = QStringLiteral("carteira"), .name = QStringLiteral("Carteira")}};
    lists.cards = {CreditCard{.id = QStringLiteral("roxo"), .name = QStringLiteral("Roxo"), .closingDay = 3, .dueDay = 10},
                   CreditCard{.id = QStringLiteral("azul"), .name = QStringLiteral("Azul"), .closingDay = 3, .dueDay = 10}};
    TransactionFormArgs args;
    args.existing = TransactionRecord{.id = QStringLiteral("e"), .type = TransactionType::expense, .amountCents = 100,
                                      .date = QStringLiteral("2025-03-10"), .cardId = QStringLiteral("roxo")};
    TransactionFormState state = TransactionFormState::start(args, QStringLiteral("2025-03-10"));
    const TransactionFormView view = state.view(lists, QStringLiteral("2025-03-10"));
    // Stops here when the list is empty, as front() on an empty list is undefined.
    ASSERT_EQ(view.sources.size(), 1u);
    EXPECT_EQ(view.sources.front().value.toString(), QStringLiteral("card:roxo"));
    // Choosing transfer on an edited card entry changes nothing.
    state.chooseType(TransactionType::transfer);
    EXPECT_EQ(state.type, TransactionType::expense);
}

}  // namespace
}  // namespace vorlek::features
