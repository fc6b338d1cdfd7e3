#pragma once

#include "shared/profile/profile_avatar.h"

#include <QAbstractButton>

namespace vorlek::features {

// A choice chip for one profile: its avatar at 24 and its name; the selected one is filled.
class ProfileChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit ProfileChip(const ui::ProfileFace &profile, QWidget *parent = nullptr);

    const QString &profileId() const { return _id; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // The mark follows the selection, which the page sets, not the clicks.
    void nextCheckState() override {}

private:
    QString _id;
    QString _initials;
    QColor _color;
    QImage _photo;
};

}  // namespace vorlek::features
