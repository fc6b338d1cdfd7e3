#pragma once

#include "shared/theme/theme.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QVariant>
#include <QWidget>

#include <vector>

class QListView;

namespace vorlek::ui {

struct DropDownItem {
    QString text = {};
    QVariant value = {};
    QIcon icon = {};
};

class DropDownPopup;

// A field that shows one choice of a list and opens the list as a menu (mouse, Enter, Space or
// Alt+Down); the arrow keys step through the choices without opening it, and typed letters choose
// the next item whose text starts with them, as Qt's combo box does.
class DropDown : public QWidget {
    Q_OBJECT

public:
    explicit DropDown(const QString &label = {}, QWidget *parent = nullptr);

    void setItems(std::vector<DropDownItem> items);
    const std::vector<DropDownItem> &items() const { return _items; }
    // -1 shows no choice.
    void setCurrentIndex(int index);
    int currentIndex() const { return _current; }
    // Selects the item holding `value`, or none when no item does.
    void setCurrentValue(const QVariant &value);
    QVariant currentValue() const;
    void setLabel(const QString &label);
    QString label() const { return _label; }
    void setErrorText(const QString &error);
    QString errorText() const { return _error; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Opens the menu; no-op while it is open.
    void showMenu();
    // The open menu, or null.
    DropDownPopup *menu() const { return _menu; }

signals:
    // Only for choices of the user, not for `setCurrent…`.
    void activated(int index, const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);
    void chooseByTyping(const QString &typed);
    int fieldHeight() const;

    QString _label;
    QString _error;
    std::vector<DropDownItem> _items;
    int _current = -1;
    DropDownPopup *_menu = nullptr;
    // Letters typed within the keyboard's input interval make one search.
    QString _search;
    QElapsedTimer _searchTyped;
};

// The drop-down's menu: a popup list in the theme's menu colours, one painted row per choice,
// the current choice marked by its container colour (no check boxes). Up and Down move, Enter,
// Space or a click choose, Escape or a click outside close it.
class DropDownPopup : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;

    DropDownPopup(const std::vector<DropDownItem> &items, int current, const ui::Theme &theme, QWidget *parent);

    QListView *list() const { return _list; }
    void openBelow(const QWidget *field, int fieldHeight);

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);

    QListView *_list;
    QColor _background;
    QColor _edge;
    bool _done = false;
};

}  // namespace vorlek::ui
