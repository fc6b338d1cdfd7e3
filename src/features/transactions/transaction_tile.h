#pragma once

#include "domain/records.h"
#include "shared/display/lazy_row_model.h"
#include "shared/display/list_row.h"
#include "shared/display/row_list_view.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace vorlek::ui {
class EmptyState;
}  // namespace vorlek::ui

namespace vorlek::features {

class EntrySource;
class EntryRows;

// The names and colours an entry row reads: the latest by-id maps of the providers.
struct TransactionLookups {
    QHash<QString, Category> categories;
    QHash<QString, Account> accounts;
    QHash<QString, CreditCard> cards;
};

// The row of one entry, seen from `perspectiveAccountId` when given (a transfer then shows as
// money leaving or entering that account). The row's id is the entry's id.
ui::ListRow transactionTile(const TransactionRecord &entry, const TransactionLookups &lookups,
                            const std::optional<QString> &perspectiveAccountId = {});

// The entries split into days, in the order they come: a heading (id "day:<date>") where a date
// first occurs, then the rows of that date in their order.
ui::ListRows groupedTransactions(const QList<TransactionRecord> &entries, const TransactionLookups &lookups,
                                 const std::optional<QString> &perspectiveAccountId, const QDate &today);

// The placeholder of an empty list; no message gives the standard one.
ui::EmptyState *noTransactions(const std::optional<QString> &message = {}, QWidget *parent = nullptr);

// A day-grouped list of entries that screens show or embed: the rows are built and painted only
// while visible, follow each new list by id (a run of rows replaced, or a reset when most of the
// list changed), and a row opens the entry form for its entry.
class TransactionListView : public ui::RowListView {
    Q_OBJECT

public:
    explicit TransactionListView(QWidget *parent = nullptr);

    // `grouped` false lists the rows without day headings. For the short lists of a card or the
    // dashboard: the change is worked out here.
    void setEntries(const QList<TransactionRecord> &entries, const TransactionLookups &lookups,
                    const std::optional<QString> &perspectiveAccountId, const QDate &today, bool grouped = true);
    // Rows made elsewhere, with their change from `basis`; rows made against another list than
    // the one shown are applied as a reset.
    void showRows(std::shared_ptr<const EntrySource> rows, ui::RowSourceChange change, const std::weak_ptr<const ui::RowSource> &basis);

    ui::LazyRowModel *rowModel() const { return _model; }
    const EntrySource *rows() const { return _rows.get(); }
    // The entry a row shows, when the list has it.
    const TransactionRecord *entry(const QString &id) const;

private:
    void openEntry(const QString &id);

    ui::LazyRowModel *_model;
    // The rows the model shows, with their entries.
    std::shared_ptr<const EntrySource> _rows;
};

}  // namespace vorlek::features
