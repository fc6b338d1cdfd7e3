#pragma once

#include "shared/display/row_list_view.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace vorlek::features {

// Paints a category row in the look of the kit's list tiles (avatar, name, "Arquivada" under an
// archived one) with a "Mais opções" button at its end.
class CategoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The painted category list. Each row carries a visible "Mais opções" button that asks for the
// row's menu, as a right click, the menu key and Shift+F10 on the current row do.
class CategoryList : public ui::RowListView {
    Q_OBJECT

public:
    explicit CategoryList(QWidget *parent = nullptr);

    // Where a row's menu button is, in viewport coordinates; empty for a heading.
    QRect menuButtonRect(const QModelIndex &index) const;
    QModelIndex hoveredMenuButton() const { return _hoveredButton; }
    QModelIndex pressedMenuButton() const { return _pressedButton; }

signals:
    // `anchor`: the global point the menu opens from.
    void menuRequested(const QString &id, const QPoint &anchor);

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QModelIndex menuButtonAt(const QPoint &position) const;
    void requestMenu(const QModelIndex &index);

    QPersistentModelIndex _hoveredButton;
    QPersistentModelIndex _pressedButton;
};

}  // namespace vorlek::features
