#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"
#include "shared/ui/page_scaffold.h"

#include <optional>

class QAction;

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

// One account: its balance and every entry that moves money into or out of it; editing,
// archiving, reactivating and deleting it, and a new entry on it.
class AccountDetailPage : public ui::PageScaffold {
    Q_OBJECT
public:
    AccountDetailPage(app::AppContext &context, QString id, QWidget *parent = nullptr);
    const QString &id() const { return _id; }

    ui::RowListModel *model() const { return _model; }
    QAction *archiveAction() const { return _archiveAction; }
    ui::Label *pendingNote() const { return _pendingNote; }
    ui::AnimatedMoney *balance() const { return _balance; }

    void editAccount();
    void toggleArchived();
    void deleteAccount();
    void newEntry();

protected:

private:
    void render();
    void renderHeader(const Account &account, qint64 balance, bool pending);
    void openEntry(const QString &id);
    void setActionsVisible(bool visible);

    app::AppContext &_context;
    QString _id;
    app::ProviderWatcher *_watcher;
    std::optional<Account> _account;
    QList<TransactionRecord> _entries;
    ui::RowListModel *_model;
    ui::RowListView *_list;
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
