#pragma once

#include "features/transactions/transaction_tile.h"
#include "shared/display/row_source.h"

#include <QDate>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace vorlek::features {

// What an entry row reads beyond its entry.
struct EntryRowContext {
    TransactionLookups lookups;
    std::optional<QString> perspectiveAccountId;
    QDate today;
    // False lists the rows without day headings.
    bool grouped = true;
};

// Rows of entries with day headings: what a `TransactionListView` shows.
class EntrySource : public ui::RowSource {
public:
    // The entries listed, headings not counted.
    virtual int entryCount() const = 0;
    // The entry shown at `position`, or none on a heading or a row not read yet.
    virtual const TransactionRecord *entryAt(int position) const = 0;
};

// A list of entries as rows, each built when it is shown: the rows of `groupedTransactions` (or
// one `transactionTile` per entry, ungrouped), in the same order. The days are kept as the
// positions of their headings, so making the list visits each entry once and builds no row.
class EntryRows final : public EntrySource {
public:
    // Use `entryRows`.
    EntryRows(QList<TransactionRecord> records, std::vector<int> order, std::vector<int> headings, EntryRowContext context);

    int size() const override;
    QString id(int position) const override;
    bool isHeading(int position) const override;
    ui::ListRow row(int position) const override;

    int entryCount() const override;
    // The `index`th entry listed (headings not counted).
    const TransactionRecord &entry(int index) const;
    const TransactionRecord *entryAt(int position) const override;
    const EntryRowContext &context() const { return _context; }

private:
    // The day holding `position`, as its index among the headings; -1 ungrouped.
    int dayOf(int position) const;
    QString headingDate(int day) const;

    // Shared with the list they came from, never changed.
    QList<TransactionRecord> _records;
    // Positions in `_records` in the order listed; empty lists every record in its order.
    std::vector<int> _order;
    // The position of each day's heading, ascending.
    std::vector<int> _headings;
    EntryRowContext _context;
};

// The rows of `records` (or of the records at `picked`, positions in `records` in ascending
// order): grouped, the days come in the order their date first occurs and each day's entries in
// their order, as `groupedTransactions` gives them.
std::shared_ptr<const EntryRows> entryRows(QList<TransactionRecord> records, EntryRowContext context,
                                           std::optional<std::vector<int>> picked = std::nullopt);

}  // namespace vorlek::features
