#pragma once

#include "app/pages/app_context.h"
#include "features/transactions/transactions_view.h"
#include "shared/ui/page_scaffold.h"

#include <QDate>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace vorlek {
class AppDatabase;
}

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class Button;
class IconButton;
class Label;
class MoneyText;
}  // namespace vorlek::ui

namespace vorlek::features {

class EntryWindow;
class EntryWindowRows;
class TransactionListView;
struct EntryListing;

// One header figure of the transactions screen: an icon beside its label and amount, on a box
// tinted with the header's text colour.
class SummaryChip : public QWidget {
    Q_OBJECT
public:
    SummaryChip(const QString &label, ui::Glyph glyph, QWidget *parent = nullptr);
    void setCents(qint64 cents);
    ui::MoneyText *amount() const { return _amount; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    ui::Glyph _glyph;
    ui::Label *_label;
    ui::MoneyText *_amount;
};

// The entries of one month, or of every date, narrowed by a filter and a search, grouped by day,
// with the money in and out of what is listed. It never writes anything. The list is a window
// over the table: the filter, the search and the sums run on the database's worker, and only the
// entries around the rows on show are read, so a keystroke never waits for a long list; until a
// listing ends the page shows the last one.
class TransactionsPage : public ui::PageScaffold {
    Q_OBJECT
public:
    explicit TransactionsPage(app::AppContext &context, QWidget *parent = nullptr);
    ~TransactionsPage() override;

    const TransactionFilter &filter() const { return _filter; }
    void setFilter(const TransactionFilter &filter);
    // The month shown, as its first day.
    QDate month() const { return _month; }
    void shiftMonth(int step);
    void openFilters();

    TransactionListView *list() const { return _list; }
    SummaryChip *incomeChip() const { return _income; }
    SummaryChip *expenseChip() const { return _expense; }
    ui::Label *periodLabel() const { return _periodLabel; }
    ui::IconButton *filterButton() const { return _filterButton; }
    ui::Button *clearFiltersButton() const { return _clearFilters; }
    // A change of the list, filter or search not yet shown: its listing still runs.
    bool isListing() const;

protected:
    bool event(QEvent *event) override;

private:
    QWidget *buildHeader();
    void render();
    void showListing(const EntryListing &listing);
    void showFailure(const std::exception_ptr &error);
    // Asks for the pages of the rows on show that are not read yet.
    void readShownRows();
    // The entries on show, as indexes among the listed entries (the whole screen when none).
    std::pair<int, int> shownEntries() const;
    void noteUnreadable(std::vector<qint64> rowids);
    // Content, or the empty state, by what the rows shown list.
    void showListState();
    void applyHeaderColors();

    app::AppContext &_context;
    TransactionFilter _filter;
    QDate _month;
    app::ProviderWatcher *_watcher;
    TransactionListView *_list;
    EntryWindow *_window;
    // The database the last listing read, told which rows it could not read.
    std::weak_ptr<AppDatabase> _database;
    std::vector<qint64> _notedUnreadable;
    // From the last listing: whether the profile has entries, and whether one has arrived.
    bool _profileHasEntries = false;
    bool _listReady = false;
    ui::IconButton *_filterButton = nullptr;
    ui::IconButton *_previous = nullptr;
    ui::IconButton *_next = nullptr;
    ui::Label *_monthLabel = nullptr;
    ui::Label *_periodLabel = nullptr;
    SummaryChip *_income = nullptr;
    SummaryChip *_expense = nullptr;
    ui::Button *_clearFilters = nullptr;
    // The message of the empty state on show, so a render replaces it only when it changes.
    std::optional<std::optional<QString>> _emptyShown;
};

}  // namespace vorlek::features
