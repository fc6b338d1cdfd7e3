/*
 * Declares the page that lists the accounts; its widgets are members made once and refilled by
 * each render. The context is held by reference and must outlive the page.
 */
#pragma once

#include "app/pages/app_context.h"
#include "shared/ui/page_scaffold.h"

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class AnimatedMoney;
class Button;
class Card;
class Label;
}  // namespace vorlek::ui

namespace vorlek::features {

// The total balance, the active accounts with their balances and, folded under a toggle, the
// archived ones.
class AccountsPage : public ui::PageScaffold {
    Q_OBJECT
public:
    explicit AccountsPage(app::AppContext &context, QWidget *parent = nullptr);

    // Tells the toggle's flag, not what is on show: without archived accounts it can be true while
    // their card stays hidden.
    bool showsArchived() const { return _showArchived; }
    void setShowArchived(bool shown);
    ui::RowListModel *activeModel() const { return _active; }
    ui::RowListModel *archivedModel() const { return _archived; }
    ui::AnimatedMoney *total() const { return _total; }
    void openNewForm();

private:
    void render();
    void openDetail(const QString &id);

    app::AppContext &_context;
    app::ProviderWatcher *_watcher;
    ui::Label *_totalCaption;
    ui::AnimatedMoney *_total;
    // Both models stand before the lists because members are initialised in this order and the
    // lists are built from them.
    ui::RowListModel *_active;
    ui::RowListModel *_archived;
    ui::RowListView *_activeList;
    ui::RowListView *_archivedList;
    ui::Label *_allArchived;
    ui::Button *_toggle;
    ui::Card *_archivedCard;
    bool _showArchived = false;
};

}  // namespace vorlek::features
