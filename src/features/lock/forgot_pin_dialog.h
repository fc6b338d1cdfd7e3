#pragma once

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>

namespace vorlek::features {

// A box that is ticked or not, with its text beside it; a click on the text ticks it too.
class CheckRow : public QWidget {
    Q_OBJECT

public:
    explicit CheckRow(const QString &text, QWidget *parent = nullptr);

    bool isChecked() const;
    QAbstractButton *box() const { return _box; }

signals:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QAbstractButton *_box;
};

// Warns that a forgotten PIN can only be replaced by erasing the profile named `profileName`;
// true when the user ticked that they understand and chose to erase.
QCoro::Task<bool> askToEraseForgottenProfile(QWidget *context, QString profileName);

}  // namespace vorlek::features
