/*
 * Declares the bills page, whose setters store a choice and schedule a render that rebuilds the
 * rows. The figure, switch and chip widgets are made once during construction and then updated in
 * place, while the rows are replaced. _today and the two lookup tables are refreshed by render
 * before the fill functions and rowOf read them.
 */
#pragma once

#include "app/pages/app_context.h"
#include "features/bills/bill_actions.h"
#include "features/bills/bills_view.h"
#include "shared/ui/page_scaffold.h"

#include <QDate>
#include <QHash>

#include <optional>

class QVBoxLayout;

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class Card;
class ChoiceChip;
class Label;
class MoneyText;
class SegmentedButton;
}  // namespace vorlek::ui

namespace vorlek::features {

// Everything still to pay or receive: the month-end figures, the overdue total, and the pending
// entries and payable invoices as a list by due status or as a month calendar.
class BillsPage : public ui::PageScaffold {
    Q_OBJECT

public:
    explicit BillsPage(app::AppContext &context, QWidget *parent = nullptr);
    BillsPage(app::AppContext &context, BillActions actions, QWidget *parent = nullptr);

    BillsView view() const { return _view; }
    BillKind kind() const { return _kind; }
    std::optional<QString> selectedDay() const { return _selectedDay; }

    void setView(BillsView view);
    void setKind(BillKind kind);
    void moveMonth(int months);
    void selectDay(const QString &iso);

private:
    QWidget *buildControls();
    QWidget *buildFigures();
    void render();
    void fillList(const QList<BillItem> &items);
    void fillCalendar(const QList<BillItem> &items);
    QWidget *rowOf(const BillItem &item, bool compact);
    QWidget *cardOfRows(const QList<BillItem> &items, bool compact);

    // Held by reference for the recurrences button, so the context has to outlive the page.
    app::AppContext &_context;
    BillActions _actions;
    app::ProviderWatcher *_watcher;
    BillsView _view = BillsView::list;
    BillKind _kind = BillKind::all;
    // First day of the month the calendar shows; the figures do not depend on it.
    QDate _month;
    // ISO date of the chosen day, empty when none is chosen.
    std::optional<QString> _selectedDay;
    QString _today;
    QHash<QString, Category> _categories;
    QHash<QString, Account> _accounts;

    ui::MoneyText *_toPay = nullptr;
    ui::MoneyText *_toReceive = nullptr;
    ui::Card *_overdueCard = nullptr;
    ui::MoneyText *_overdue = nullptr;
    ui::SegmentedButton *_viewSwitch = nullptr;
    // Indexed by the numeric value of BillKind.
    QList<ui::ChoiceChip *> _chips;
    QWidget *_items = nullptr;
    QVBoxLayout *_itemsLayout = nullptr;
};

}  // namespace vorlek::features
