#pragma once

#include "app/pages/app_context.h"
#include "features/reports/report_ledger_reader.h"
#include "features/reports/reports_view_model.h"

#include <QWidget>

#include <optional>

class QBoxLayout;
class QGridLayout;

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class ChoiceChip;
class PageScaffold;
}  // namespace vorlek::ui

namespace vorlek::features {

// Income, expenses and their result over a chosen period, the spending per category, the bars
// of each month and the balance line. Writes nothing.
class ReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportsPage(app::AppContext &context, QWidget *parent = nullptr);

    ReportPeriod period() const { return _period; }
    void choosePeriod(ReportPeriod period);
    void tapMonth(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void placeCards();

    app::ProviderWatcher *_watcher;
    ui::PageScaffold *_page;
    QWidget *_content;
    QList<ui::ChoiceChip *> _chips;
    QWidget *_figures = nullptr;
    QWidget *_categoryCard = nullptr;
    QWidget *_barsCard = nullptr;
    QWidget *_balanceCard = nullptr;
    QGridLayout *_cards;
    ReportPeriod _period = ReportPeriod::thisMonth;
    std::optional<int> _selected;
    std::optional<bool> _placedWide;
    ReportLedgerReader _reader;
};

}  // namespace vorlek::features
