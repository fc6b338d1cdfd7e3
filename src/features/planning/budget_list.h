#pragma once

#include "shared/display/list_row.h"
#include "shared/display/row_list_view.h"

#include <QStyledItemDelegate>

namespace vorlek::ui {
class HideValuesFollower;
class RowListModel;
}  // namespace vorlek::ui

namespace vorlek::features {

// Paints a budget row in the look of the kit's list tiles: the category's avatar, its name cut
// with an ellipsis and the share of the limit, the level bar, then spent " de " limit and what
// is left or passed. Money is never cut: when the line does not fit, what is left or passed
// moves to a line of its own.
class BudgetRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The budget rows of the month as one painted list, as high as its rows (the page scrolls it),
// applied by id so that the selection and the page's scroll survive every update.
class BudgetList : public ui::RowListView {
    Q_OBJECT

public:
    explicit BudgetList(QWidget *parent = nullptr);

    void setRows(ui::ListRows rows);
    ui::RowListModel *rowModel() const { return _model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // One height for every row: taller when some row's line needs two lines at this width.
    void fitRows();

    ui::RowListModel *_model;
    ui::HideValuesFollower *_hidden;
};

}  // namespace vorlek::features
