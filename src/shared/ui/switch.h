#pragma once

#include "shared/icons/glyph.h"

#include <QAbstractButton>

namespace vorlek::ui {

class ListTile;

// The on/off switch: a pill track with a round handle.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A list row with a title, a subtitle and a switch at its end; the whole row flips it.
class SwitchTile : public QWidget {
    Q_OBJECT

public:
    explicit SwitchTile(const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const;
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setLeadingGlyph(Glyph glyph);
    Switch *control() const { return _switch; }
    ListTile *tile() const { return _tile; }

signals:
    // Only for flips by the user.
    void toggled(bool checked);

private:
    ListTile *_tile;
    Switch *_switch;
};

}  // namespace vorlek::ui
