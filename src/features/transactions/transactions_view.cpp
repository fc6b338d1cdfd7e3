#include "features/transactions/transactions_view.h"

#include "core/dates.h"

namespace vorlek::features {

bool TransactionFilter::matches(const TransactionRecord &entry) const
{
    if (accountId && entry.accountId != accountId && entry.toAccountId != accountId) {
        return false;
    }
    if (cardId && entry.cardId != cardId) {
        return false;
    }
    if (categoryId && entry.categoryId != categoryId) {
        return false;
    }
    if (type && entry.type != *type) {
        return false;
    }
    return !status || entry.status == *status;
}

int TransactionFilter::activeCount() const
{
    return int(allPeriods) + int(accountId.has_value()) + int(cardId.has_value()) + int(categoryId.has_value()) +
           int(type.has_value()) + int(status.has_value());
}

QString capitalizeFirst(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    return text.left(1).toUpper() + text.mid(1);
}

QDate movedMonth(QDate month, int step)
{
    return civilDate(month.year(), month.month() + step, 1);
}

QString navigatorMonthLabel(QDate month)
{
    return capitalizeFirst(formatMonthYear(month));
}

namespace {

template<typename Record>
QString nameIn(const QHash<QString, Record> &byId, const std::optional<QString> &id)
{
    if (!id) {
        return {};
    }
    const auto found = byId.constFind(*id);
    return found == byId.cend() ? QString() : found->name;
}

}  // namespace

QString searchLine(const TransactionRecord &entry, const TransactionLookups &lookups)
{
    const QChar blank(QLatin1Char(' '));
    return (entry.description + blank + entry.notes + blank + nameIn(lookups.categories, entry.categoryId) +
            blank + nameIn(lookups.accounts, entry.accountId) + blank + nameIn(lookups.accounts, entry.toAccountId))
        .toLower();
}

QList<TransactionRecord> listedEntries(const QList<TransactionRecord> &entries, const TransactionFilter &filter, QDate month,
                                       const QString &search, const TransactionLookups &lookups)
{
    const IsoDateRange range = monthRange(month);
    const QString needle = search.trimmed().toLower();
    QList<TransactionRecord> listed;
    for (const TransactionRecord &entry : entries) {
        if (!filter.allPeriods && (entry.date < range.start || entry.date > range.end)) {
            continue;
        }
        if (!filter.matches(entry)) {
            continue;
        }
        if (!needle.isEmpty() && !searchLine(entry, lookups).contains(needle)) {
            continue;
        }
        listed.append(entry);
    }
    return listed;
}

PeriodSummary listedSummary(const QList<TransactionRecord> &listed)
{
    return periodSummary(listed, u"0000-01-01", u"9999-12-31");
}

std::optional<QString> emptyListMessage(bool profileHasEntries)
{
    if (!profileHasEntries) {
        return std::nullopt;
    }
    return QStringLiteral("Nada encontrado neste período ou com estes filtros.");
}

std::vector<ui::DropDownItem> accountFilterItems(const QList<Account> &accounts)
{
    std::vector<ui::DropDownItem> items{{.text = QStringLiteral("Todas as contas")}};
    for (const Account &account : accounts) {
        items.push_back({.text = account.name, .value = account.id});
    }
    return items;
}

std::vector<ui::DropDownItem> cardFilterItems(const QList<CreditCard> &cards)
{
    std::vector<ui::DropDownItem> items{{.text = QStringLiteral("Todos os cartões")}};
    for (const CreditCard &card : cards) {
        items.push_back({.text = card.name, .value = card.id});
    }
    return items;
}

std::vector<ui::DropDownItem> categoryFilterItems(const QList<Category> &categories)
{
    std::vector<ui::DropDownItem> items{{.text = QStringLiteral("Todas as categorias")}};
    for (const Category &category : categories) {
        items.push_back({.text = category.name + QStringLiteral(" (") + label(category.kind).toLower() + QStringLiteral(")"),
                         .value = category.id});
    }
    return items;
}

}  // namespace vorlek::features
