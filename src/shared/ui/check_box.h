#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace vorlek::ui {

// The square tick box.
class CheckBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit CheckBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A box that is ticked or not, with its text beside it; a click on the text ticks it too.
class CheckRow : public QWidget {
    Q_OBJECT

public:
    explicit CheckRow(const QString &text, QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    QAbstractButton *box() const { return _box; }

signals:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CheckBox *_box;
};

}  // namespace vorlek::ui
