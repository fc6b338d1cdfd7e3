#include "features/transactions/transactions_view.h"

#include "core/dates.h"

#include <vector>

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

namespace {

// Whether the search line holds `needle` (lower case). A needle without blanks cannot span two
// parts of the line, so each part is searched where it is; otherwise the line is built in
// `buffer`, which keeps its storage from one entry to the next.
bool searchMatches(const TransactionRecord &entry, const TransactionLookups &lookups, const QString &needle, QString &buffer)
{
    const QString &category = nameIn(lookups.categories, entry.categoryId);
    const QString &account = nameIn(lookups.accounts, entry.accountId);
    const QString &destination = nameIn(lookups.accounts, entry.toAccountId);
    if (!needle.contains(QLatin1Char(' '))) {
        const auto holds = [&needle](const QString &part) { return part.contains(needle, Qt::CaseInsensitive); };
        return holds(entry.description) || holds(entry.notes) || holds(category) || holds(account) || holds(destination);
    }
    const QChar blank(QLatin1Char(' '));
    buffer.resize(0);
    buffer.append(entry.description).append(blank).append(entry.notes).append(blank).append(category).append(blank);
    buffer.append(account).append(blank).append(destination);
    return buffer.contains(needle, Qt::CaseInsensitive);
}

}  // namespace

QList<TransactionRecord> listedEntries(const QList<TransactionRecord> &entries, const TransactionFilter &filter, QDate month,
                                       const QString &search, const TransactionLookups &lookups)
{
    const IsoDateRange range = monthRange(month);
    const QString needle = search.trimmed().toLower();
    // Records are large: the passing positions are found first, so that the list is copied once
    // at its final size, or not at all when everything passes (every date, nothing narrowed).
    std::vector<qsizetype> passing;
    QString line;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TransactionRecord &entry = entries.at(i);
        if (!filter.allPeriods && (entry.date < range.start || entry.date > range.end)) {
            continue;
        }
        if (!filter.matches(entry)) {
            continue;
        }
        if (!needle.isEmpty() && !searchMatches(entry, lookups, needle, line)) {
            continue;
        }
        passing.push_back(i);
    }
    if (std::ssize(passing) == entries.size()) {
        return entries;
    }
    QList<TransactionRecord> listed;
    listed.reserve(std::ssize(passing));
    for (const qsizetype i : passing) {
        listed.append(entries.at(i));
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
