#pragma once

#include "shared/ui/accessibility.h"

#include "shared/icons/glyph.h"

#include <QWidget>

#include <vector>

namespace vorlek::ui {

struct Segment {
    QString text = {};
    Glyph glyph = {};
};

// A row of joined segments of which exactly one is selected. Left and Right move the choice.
class SegmentedButton : public QWidget, public AccessibleChoices {
    Q_OBJECT

public:
    explicit SegmentedButton(std::vector<Segment> segments, QWidget *parent = nullptr);

    void setSelected(int index);
    int selected() const { return _selected; }
    // Icons (and the check mark on the chosen segment); without them the segments show text only.
    void setShowIcons(bool show);
    bool showsIcons() const { return _showIcons; }
    int segmentAt(const QPoint &position) const;
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessible::Role accessibleContainerRole() const override { return QAccessible::Grouping; }
    int accessibleChoiceCount() const override { return static_cast<int>(_segments.size()); }
    Choice accessibleChoice(int index) const override;
    QRect accessibleChoiceRect(int index) const override { return segmentRect(index); }
    int accessibleFocusedChoice() const override { return hasFocus() ? _selected : -1; }
    void activateAccessibleChoice(int index) override { choose(index); }

signals:
    // Only for choices of the user.
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);

    std::vector<Segment> _segments;
    int _selected = 0;
    bool _showIcons = true;
};

}  // namespace vorlek::ui
