#pragma once

#include "app/pages/app_context.h"

#include <QWidget>

class QVBoxLayout;

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class PageScaffold;
}

namespace vorlek::features {

// Every active card as its face with the outstanding and current invoices and the limit in use,
// the archived ones listed apart, and the registration of a new card.
class CardsPage : public QWidget {
    Q_OBJECT
public:
    explicit CardsPage(app::AppContext &context, QWidget *parent = nullptr);

private:
    void render();
    void openCard(const QString &id);
    void newCard();

    app::AppContext &_context;
    ui::PageScaffold *_page;
    app::ProviderWatcher *_watcher;
};

}  // namespace vorlek::features
