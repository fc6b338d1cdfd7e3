/*
 * Turns account records into the rows and texts of the accounts screens, and into the draft the
 * form edits and back. The functions share no state and work only from their arguments, with money
 * in whole cents. `accountSections` makes its rows through `accountTile`, and
 * `iconAfterTypeChange` rests on `defaultAccountIcon`. `draftOf` and `fieldsOf` form a pair: one
 * splits the signed opening balance into magnitude and sign, the other joins them again.
 */
#include "features/accounts/account_view.h"

#include "domain/enums.h"

#include <vector>

namespace vorlek::features {

QString defaultAccountIcon(AccountType type)
{
    switch (type) {
    case AccountType::checking:
        return QStringLiteral("bank");
    case AccountType::savings:
        return QStringLiteral("savings");
    case AccountType::cash:
        return QStringLiteral("cash");
    case AccountType::digitalWallet:
        return QStringLiteral("phone");
    case AccountType::investment:
        return QStringLiteral("invest");
    }
    // Reached when no case matched; without it such a value would run off the end of the function.
    return QStringLiteral("bank");
}

QString iconAfterTypeChange(const QString &icon, AccountType from, AccountType to)
{
    // Only the key is compared, so an icon picked by hand that equals the old type's default
    // changes along with the type.
    return icon == defaultAccountIcon(from) ? defaultAccountIcon(to) : icon;
}

QStringList accountIconKeys()
{
    return {QStringLiteral("bank"),   QStringLiteral("wallet"), QStringLiteral("savings"),
            QStringLiteral("cash"),   QStringLiteral("phone"),  QStringLiteral("invest"),
            QStringLiteral("lock"),   QStringLiteral("home"),   QStringLiteral("card")};
}

ui::ListRow accountTile(const Account &account, qint64 balanceCents)
{
    ui::ListRow row;
    row.id = account.id;
    row.title = account.name;
    row.subtitle = label(account.type) + (account.archived ? QStringLiteral(" · arquivada") : QString());
    row.amountCents = balanceCents;
    // Zero counts as plain; the expense look starts at -1 cent. The amount keeps its sign either
    // way.
    row.amountKind = balanceCents < 0 ? ui::AmountKind::expense : ui::AmountKind::plain;
    row.iconKey = account.icon;
    row.color = account.color;
    return row;
}

AccountSections accountSections(const QList<Account> &accounts, const Balances &balances)
{
    AccountSections sections;
    for (const Account &account : accounts) {
        (account.archived ? sections.archived : sections.active).append(accountTile(account, balances.value(account.id)));
    }
    return sections;
}

QString archivedToggleLabel(qsizetype count)
{
    return QStringLiteral("Arquivadas (%1)").arg(count);
}

AccountDraft draftOf(const Account &account)
{
    // An opening balance of -12500 becomes `negative` true with 12500, and 0 gives `negative`
    // false. The initialisers must stay in the order in which the struct declares its members.
    return {.name = account.name,
            .type = account.type,
            .color = account.color,
            .icon = account.icon,
            .negative = account.initialBalanceCents < 0,
            .balanceCents = account.initialBalanceCents < 0 ? -account.initialBalanceCents : account.initialBalanceCents};
}

AccountFields fieldsOf(const AccountDraft &draft)
{
    // With `negative` set, 12500 is stored as -12500. Zero stays zero, so a negative switch on an
    // empty balance is not kept: `draftOf` reads it back as off.
    return {.color = draft.color,
            .icon = draft.icon,
            .initialBalanceCents = draft.negative ? -draft.balanceCents : draft.balanceCents,
            .name = draft.name.trimmed(),
            .type = draft.type};
}

QList<TransactionRecord> accountEntries(const QList<TransactionRecord> &transactions, const QString &accountId)
{
    // Records are large: the list is copied once at its final size, not regrown entry by entry.
    std::vector<qsizetype> mine;
    // Only positions are collected in this pass. A transfer belongs to the account on either side,
    // and the single test adds an entry once even if both sides match.
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const TransactionRecord &transaction = transactions.at(i);
        if (transaction.accountId == accountId || transaction.toAccountId == accountId) {
            mine.push_back(i);
        }
    }
    // When every entry belongs to the account the given list itself goes back: `QList` shares its
    // data, so no record is copied. An empty list leaves here too, as 0 equals 0.
    if (std::ssize(mine) == transactions.size()) {
        return transactions;
    }
    QList<TransactionRecord> entries;
    entries.reserve(std::ssize(mine));
    for (const qsizetype i : mine) {
        entries.append(transactions.at(i));
    }
    return entries;
}

bool hasPending(const QList<TransactionRecord> &entries)
{
    // Stops at the first pending entry; an empty list gives false.
    return std::any_of(entries.begin(), entries.end(),
                       [](const TransactionRecord &entry) { return entry.status == TransactionStatus::pending; });
}

QString archiveMessage(bool wasArchived)
{
    return wasArchived ? QStringLiteral("Conta reativada.") : QStringLiteral("Conta arquivada. Os lançamentos continuam guardados.");
}

QString deleteConfirmMessage(const Account &account)
{
    return QStringLiteral("A conta \"%1\" será excluída.").arg(account.name);
}

}  // namespace vorlek::features
