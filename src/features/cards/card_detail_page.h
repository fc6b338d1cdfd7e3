#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"

#include <QWidget>

#include <optional>

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class PageScaffold;
class RowListModel;
}  // namespace vorlek::ui

namespace vorlek::features {

// One card: its limit in use and its invoices month by month, with the totals, the entries and
// the payments of the invoice shown, and its payment; also the card's edit and archive.
class CardDetailPage : public QWidget {
    Q_OBJECT
public:
    CardDetailPage(app::AppContext &context, QString id, QWidget *parent = nullptr);
    const QString &id() const { return _id; }
    // The invoice key chosen with the arrows, none before any.
    const std::optional<QString> &chosenKey() const { return _chosenKey; }

private:
    void render();
    void archive();
    void edit();
    void startPurchase();

    app::AppContext &_context;
    QString _id;
    std::optional<QString> _chosenKey;
    std::optional<CreditCard> _card;
    ui::PageScaffold *_page;
    QAction *_archiveItem;
    QWidget *_newPurchase = nullptr;
    app::ProviderWatcher *_watcher;
};

}  // namespace vorlek::features
