#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace vorlek::ui {

class HideValuesFollower;

// Paints the rows of a `RowListModel` in the look of the kit's list tiles: the avatar, title and
// subtitle, the amount coloured by its kind with its mark below, and the hover, pressed and
// selected states. Everything is read from the theme and the hide-values state at paint time,
// so a theme change or hiding the values is a repaint, never a rebuild.
class ListTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A list of painted rows: one view for the whole list, however long. Rows lie in a band of at
// most the content width, centred, while the view itself (and its scroll bar) takes the whole
// width. A click, Enter or a double click activates a row (headings never) and emits its id once.
class RowListView : public QListView {
    Q_OBJECT

public:
    static constexpr int defaultRowHeight = 64;

    explicit RowListView(QWidget *parent = nullptr);

    void setMaximumContentWidth(int width);
    int maximumContentWidth() const { return _maximumContentWidth; }
    // The band of the viewport that rows are painted in.
    QRect contentBand(const QRect &rowRect) const;

    // Every row, heading or tile, is this high: uniform rows keep a list of any length cheap.
    void setRowHeight(int height);
    int rowHeight() const { return _rowHeight; }

    // Room that can be scrolled past the last row, so a floating button never covers it.
    void setEndRoom(int room);
    int endRoom() const { return _endRoom; }

    bool hidesValues() const;
    QModelIndex pressedIndex() const { return _pressed; }

    // The id of the current row, or an empty text.
    QString currentId() const;
    // Makes the row with `id` current and selected; false when no row has it.
    bool selectId(const QString &id);

signals:
    void rowActivated(const QString &id);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;

private:
    void activate(const QModelIndex &index);

    HideValuesFollower *_hideValues;
    QPersistentModelIndex _pressed;
    int _maximumContentWidth = QWIDGETSIZE_MAX;
    int _rowHeight = defaultRowHeight;
    int _endRoom = 0;
    // Whether the view shows or hides its bar itself, as it must with an end room.
    bool _managesScrollBar = false;
    bool _releaseEndsDoubleClick = false;
};

}  // namespace vorlek::ui
