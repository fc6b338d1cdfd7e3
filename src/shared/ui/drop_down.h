#pragma once

#include <QIcon>
#include <QVariant>
#include <QWidget>

#include <vector>

class QMenu;

namespace vorlek::ui {

struct DropDownItem {
    QString text = {};
    QVariant value = {};
    QIcon icon = {};
};

// A field that shows one choice of a list and opens the list as a menu (mouse, Enter, Space or
// Alt+Down); the arrow keys step through the choices without opening it.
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
    void setErrorText(const QString &error);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Opens the menu; no-op while it is open.
    void showMenu();
    QMenu *menu() const { return _menu; }

signals:
    // Only for choices of the user, not for `setCurrent…`.
    void activated(int index, const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);
    int fieldHeight() const;

    QString _label;
    QString _error;
    std::vector<DropDownItem> _items;
    int _current = -1;
    QMenu *_menu = nullptr;
};

}  // namespace vorlek::ui
