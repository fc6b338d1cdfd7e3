#pragma once

#include "app/pages/app_context.h"
#include "app/providers/async_value.h"
#include "features/bills/bill_actions.h"
#include "features/dashboard/dashboard_view_model.h"

#include <QWidget>

#include <exception>

class QScrollArea;
class QVBoxLayout;

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class ErrorState;
class RenderScheduler;
class UpdateBanner;
}  // namespace vorlek::ui

namespace vorlek::features {

class BankHeader;
class ShortcutRow;

// The home screen of an open profile: the coloured header with the balances, the shortcuts,
// the banners and the sections (upcoming bills, budget alerts, accounts, cards, goals and the
// latest entries), two columns from 840 pixels. It writes nothing: its rows open other screens
// and forms. The whole page is rebuilt from the providers at most once per change.
class DashboardPage : public QWidget {
    Q_OBJECT

public:
    explicit DashboardPage(app::AppContext &context, QWidget *parent = nullptr);

    // What the last build showed.
    const DashboardView &view() const { return _view; }
    BankHeader *header() const { return _header; }
    ShortcutRow *shortcuts() const { return _shortcuts; }
    bool isTwoColumn() const { return _twoColumns; }
    // Builds now when a build is pending.
    void flush();
    // Whether the page shows its error state: a list it needs failed before it had any rows.
    bool showsError() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    DashboardInputs readInputs();
    // The value of a list the page reads; the first one that failed without rows is kept.
    template<typename T>
    T valueOf(const app::AsyncValue<T> &value);
    template<typename T>
    void noteFailure(const app::AsyncValue<T> &value);
    // Reads again every list that failed, the page's own newest entries included.
    void retryFailedLists();
    void fillBanners();
    void fillSections();
    QWidget *upcomingSection();
    QWidget *budgetSection();
    QWidget *accountsSection();
    QWidget *cardsSection();
    QWidget *goalsSection();
    QWidget *latestSection();
    void runShortcut(const Shortcut &shortcut);
    void openProfileSwitcher();
    void lockNow();
    void placeSyncIndicator();

    app::AppContext &_context;
    BillActions _billActions;
    app::ProviderWatcher *_watcher;
    ui::RenderScheduler *_scheduler;
    QScrollArea *_scroll;
    ui::ErrorState *_error = nullptr;
    BankHeader *_header;
    ShortcutRow *_shortcuts;
    ui::UpdateBanner *_update;
    QVBoxLayout *_banners;
    QVBoxLayout *_sections;
    DashboardView _view;
    std::exception_ptr _failure;
    QString _notice;
    QHash<QString, Category> _categories;
    QHash<QString, Account> _accountsById;
    QHash<QString, CreditCard> _cardsById;
    QDate _today;
    bool _twoColumns = false;
};

}  // namespace vorlek::features
