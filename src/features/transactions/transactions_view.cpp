/*
 * Holds the screen's rules apart from its widgets: what a filter and a search keep, how months
 * step, and which texts and choices are offered. listedEntries applies month, filter and search to
 * a list in memory, while entryCriteria packs the same input into values for a query. Both take
 * the days from monthRange and trim and lower-case the search, so a change to one has to be
 * matched in the other.
 */
#include "features/transactions/transactions_view.h"

#include "core/dates.h"

#include <vector>

namespace vorlek::features {

// A criterion that is not set lets every entry pass, and those set must all hold. An account
// matches on either side, so a transfer from A to B is kept under A and under B. The period is not
// looked at here; callers test the dates themselves.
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

// Each criterion set adds one, and so does allPeriods: all periods with a type and a status give
// 3.
int TransactionFilter::activeCount() const
{
    return int(allPeriods) + int(accountId.has_value()) + int(cardId.has_value()) + int(categoryId.has_value()) +
           int(type.has_value()) + int(status.has_value());
}

// Only the first character changes, so março becomes Março and the rest keeps its case.
QString capitalizeFirst(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    return text.left(1).toUpper() + text.mid(1);
}

// Passes month numbers outside 1 to 12 and relies on civilDate to carry them into the year: one
// step on from December asks for month 13, one back from January for month 0. The day given is
// dropped for day 1.
QDate movedMonth(QDate month, int step)
{
    return civilDate(month.year(), month.month() + step, 1);
}

QString navigatorMonthLabel(QDate month)
{
    return capitalizeFirst(formatMonthYear(month));
}

namespace {

// An id that is unset or not in the table gives an empty name, so the search line only lacks that
// part.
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

// Without a space in it, a needle cannot reach across two parts joined by a blank. The names that
// hold it can then be found once here, and each entry needs only a test of its ids. A needle with
// a space is left to matches, which joins the parts.
EntrySearch::EntrySearch(const QString &search, const TransactionLookups &lookups)
    : _needle(search.trimmed().toLower()), _lookups(lookups)
{
    if (_needle.isEmpty() || _needle.contains(QLatin1Char(' '))) {
        return;
    }
    for (auto category = lookups.categories.cbegin(); category != lookups.categories.cend(); ++category) {
        if (category->name.contains(_needle, Qt::CaseInsensitive)) {
            _categoriesNamed.insert(category.key());
        }
    }
    for (auto account = lookups.accounts.cbegin(); account != lookups.accounts.cend(); ++account) {
        if (account->name.contains(_needle, Qt::CaseInsensitive)) {
            _accountsNamed.insert(account.key());
        }
    }
}

namespace {

bool namedIn(const QSet<QString> &named, const std::optional<QString> &id)
{
    return id && !named.isEmpty() && named.contains(*id);
}

}  // namespace

// Needs line only as working space, passed in so that one buffer serves a whole run over the
// entries. An empty needle matches everything.
bool EntrySearch::matches(const TransactionRecord &entry, QString &line) const
{
    if (_needle.isEmpty()) {
        return true;
    }
    if (!_needle.contains(QLatin1Char(' '))) {
        // Each part is searched where it is; a name is looked up only when one holds the needle.
        const auto holds = [this](const QString &part) { return part.contains(_needle, Qt::CaseInsensitive); };
        return holds(entry.description) || holds(entry.notes) || namedIn(_categoriesNamed, entry.categoryId)
               || namedIn(_accountsNamed, entry.accountId) || namedIn(_accountsNamed, entry.toAccountId);
    }
    const QChar blank(QLatin1Char(' '));
    // Emptied by resize and not by clear, which would give up the memory kept for the next entry.
    line.resize(0);
    // Joined with blanks so that a needle may run from one part into the next: "mercado junho"
    // finds the description "Mercado" with the notes "junho".
    line.append(entry.description).append(blank).append(entry.notes).append(blank);
    line.append(nameIn(_lookups.categories, entry.categoryId)).append(blank);
    line.append(nameIn(_lookups.accounts, entry.accountId)).append(blank).append(nameIn(_lookups.accounts, entry.toAccountId));
    return line.contains(_needle, Qt::CaseInsensitive);
}

// Keeps the order of the entries given. The tests run from cheap to dear, dates first and text
// last, so most of the text search is spared when a month or filter narrows the list.
QList<TransactionRecord> listedEntries(const QList<TransactionRecord> &entries, const TransactionFilter &filter, QDate month,
                                       const QString &search, const TransactionLookups &lookups)
{
    const IsoDateRange range = monthRange(month);
    const EntrySearch matcher(search, lookups);
    // Records are large: the passing positions are found first, so that the list is copied once
    // at its final size, or not at all when everything passes (every date, nothing narrowed).
    std::vector<qsizetype> passing;
    QString line;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TransactionRecord &entry = entries.at(i);
        // Both ends belong to the month, so entries on its first and last day are kept.
        if (!filter.allPeriods && (entry.date < range.start || entry.date > range.end)) {
            continue;
        }
        if (!filter.matches(entry)) {
            continue;
        }
        if (!matcher.matches(entry, line)) {
            continue;
        }
        passing.push_back(i);
    }
    // Returning the list itself shares its data, as QList copies only on write.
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

// Copies all it needs out of its arguments, so the result can go to a worker while the caller
// moves or drops the lookups. Over all periods the first and last day stay unset.
EntryCriteria entryCriteria(const TransactionFilter &filter, QDate month, const QString &search, const TransactionLookups &lookups)
{
    EntryCriteria criteria{.accountId = filter.accountId,
                           .cardId = filter.cardId,
                           .categoryId = filter.categoryId,
                           .type = filter.type,
                           .status = filter.status,
                           .needle = search.trimmed().toLower()};
    if (!filter.allPeriods) {
        const IsoDateRange range = monthRange(month);
        criteria.firstDay = range.start;
        criteria.lastDay = range.end;
    }
    // The names serve the text search alone, so without a needle they are not copied.
    if (!criteria.needle.isEmpty()) {
        for (auto category = lookups.categories.cbegin(); category != lookups.categories.cend(); ++category) {
            criteria.categoryNames.insert(category.key(), category->name);
        }
        for (auto account = lookups.accounts.cbegin(); account != lookups.accounts.cend(); ++account) {
            criteria.accountNames.insert(account.key(), account->name);
        }
    }
    return criteria;
}

// The list is already narrowed to its period, so the bounds are set wide enough to leave none of
// it out.
PeriodSummary listedSummary(const QList<TransactionRecord> &listed)
{
    return periodSummary(listed, u"0000-01-01", u"9999-12-31");
}

// No message stands for a profile without any entries, as opposed to one whose entries the month,
// filter or search leave out.
std::optional<QString> emptyListMessage(bool profileHasEntries)
{
    if (!profileHasEntries) {
        return std::nullopt;
    }
    return QStringLiteral("Nada encontrado neste período ou com estes filtros.");
}

// The first item has no value and so stands for no account filter; the others carry the account's
// id.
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

// The kind follows in brackets, so that an income and an expense category of the same name can be
// told apart.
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
