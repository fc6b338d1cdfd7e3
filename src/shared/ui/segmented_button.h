#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/choice_row.h"

#include <vector>

namespace vorlek::ui {

struct Segment {
    QString text = {};
    Glyph glyph = {};
};

// A row of joined segments of which exactly one is selected. Left and Right move the choice.
class SegmentedButton : public ChoiceRow {
    Q_OBJECT

public:
    explicit SegmentedButton(std::vector<Segment> segments, QWidget *parent = nullptr);

    void setSelected(int index) { setCurrent(index); }
    int selected() const { return current(); }
    // Icons (and the check mark on the chosen segment); without them the segments show text only.
    void setShowIcons(bool show);
    bool showsIcons() const { return _showIcons; }
    int segmentAt(const QPoint &position) const { return choiceAt(position); }
    QRect segmentRect(int index) const { return choiceRect(index); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessible::Role accessibleContainerRole() const override { return QAccessible::Grouping; }
    Choice accessibleChoice(int index) const override;

signals:
    // Only for choices of the user.
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void userChose(int index) override { emit selectionChanged(index); }

private:
    std::vector<Segment> _segments;
    bool _showIcons = true;
};

}  // namespace vorlek::ui
