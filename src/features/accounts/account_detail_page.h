#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/lazy_row_model.h"
#include "shared/ui/page_scaffold.h"

#include <QDate>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QAction;

namespace vorlek {
class AppDatabase;
}

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class AnimatedMoney;
class Card;
class EntityAvatar;
class IconButton;
class Label;
}  // namespace vorlek::ui

namespace vorlek::features {

class EntryWindow;
struct EntryListing;

// One account: its balance and every entry that moves money into or out of it; editing,
// archiving, reactivating and deleting it, and a new entry on it. The entries are a window over
// the table (`EntryWindow`): only those around the rows on show are read.
class AccountDetailPage : public ui::PageScaffold {
    Q_OBJECT
public:
    AccountDetailPage(app::AppContext &context, QString id, QWidget *parent = nullptr);
    ~AccountDetailPage() override;
    const QString &id() const { return _id; }

    TransactionListView *list() const { return _list; }
    ui::LazyRowModel *model() const { return _list->rowModel(); }
    QAction *archiveAction() const { return _archiveAction; }
    ui::Label *pendingNote() const { return _pendingNote; }
    ui::AnimatedMoney *balance() const { return _balance; }

    void editAccount();
    void toggleArchived();
    void deleteAccount();
    void newEntry();

private:
    // What a listing of the entries was made with: the same again lists nothing new.
    struct ListedWith {
        quint64 revision = 0;
        const AppDatabase *database = nullptr;
        QDate today;
        TransactionLookups lookups;
        bool operator==(const ListedWith &other) const;
    };

    void render();
    // `balance` none: the balances are still loading.
    void renderHeader(const Account &account, std::optional<qint64> balance);
    void setActionsVisible(bool visible);
    void listEntries(std::shared_ptr<AppDatabase> database, ListedWith with);
    void showListing(const EntryListing &listing);
    void showFailure(const std::exception_ptr &error);
    // Content, the empty state or loading, by the rows on show.
    void showListState();
    // Asks for the pages of the rows on show that are not read yet.
    void readShownRows();
    void noteUnreadable(std::vector<qint64> rowids);

    app::AppContext &_context;
    QString _id;
    app::ProviderWatcher *_watcher;
    std::optional<Account> _account;
    TransactionListView *_list;
    EntryWindow *_window;
    std::optional<ListedWith> _listedWith;
    // Whether a whole listing has arrived, not only the first rows of one.
    bool _listReady = false;
    // Whether an entry of the account waits to be paid, from the latest listing.
    bool _anyPending = false;
    // The database the last listing read, told which rows it could not read.
    std::weak_ptr<AppDatabase> _database;
    std::vector<qint64> _notedUnreadable;
    QWidget *_header;
    ui::Card *_card;
    QWidget *_avatarSlot;
    ui::EntityAvatar *_avatar = nullptr;
    ui::Label *_type;
    ui::AnimatedMoney *_balance;
    ui::Label *_archived;
    ui::Label *_pendingNote;
    ui::IconButton *_hideValues;
    ui::IconButton *_edit;
    QAction *_archiveAction;
    QAction *_deleteAction;
    QWidget *_fab;
};

}  // namespace vorlek::features
