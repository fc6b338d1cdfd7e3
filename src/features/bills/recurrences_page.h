#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"
#include "shared/ui/page_scaffold.h"

class QVBoxLayout;

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::features {

// The profile's recurring series: the active ones with their next pending occurrence and a stop
// button, then the ended ones. Series are made and changed from the entry form, not here.
class RecurrencesPage : public ui::PageScaffold {
    Q_OBJECT

public:
    explicit RecurrencesPage(app::AppContext &context, QWidget *parent = nullptr);

private:
    void render();
    QWidget *rowOf(const Recurrence &series, const QList<TransactionRecord> &pending, bool canStop);
    void stop(const Recurrence &series);

    app::AppContext &_context;
    app::ProviderWatcher *_watcher;
    QVBoxLayout *_layout = nullptr;
    QHash<QString, Category> _categories;
};

}  // namespace vorlek::features
