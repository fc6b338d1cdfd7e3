#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/accessibility.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vorlek::ui {

inline constexpr int extendedRailWindowWidth = 1200;

// Whether a wide window shows the rail extended, with labels beside the icons.
constexpr bool isExtendedRailWidth(qreal logicalWidth)
{
    return logicalWidth >= extendedRailWindowWidth;
}

struct NavigationDestination {
    QString label = {};
    Glyph icon = {};
    Glyph selectedIcon = {};
    // A raised primary circle in place of the icon, for the new-entry action of the bar.
    bool raised = false;
    QString tooltip = {};
};

// Keyboard and mouse behaviour shared by the bottom bar and the rail: one focus stop, the arrow
// keys move a focus mark through the destinations, Enter or Space activates the marked one.
// Assistive tools see each destination as a tab of its own ("Novo" as a button).
class NavigationBase : public QWidget, public AccessibleChoices {
    Q_OBJECT

public:
    void setDestinations(std::vector<NavigationDestination> destinations);
    const std::vector<NavigationDestination> &destinations() const { return _destinations; }
    // -1 selects none.
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }
    virtual QRect destinationRect(int index) const = 0;
    // What a click on the destination does.
    void activate(int index);

    QAccessible::Role accessibleContainerRole() const override { return QAccessible::PageTabList; }
    int accessibleChoiceCount() const override { return static_cast<int>(_destinations.size()); }
    Choice accessibleChoice(int index) const override;
    QRect accessibleChoiceRect(int index) const override;
    int accessibleFocusedChoice() const override { return focusedIndex(); }
    void activateAccessibleChoice(int index) override { activate(index); }

signals:
    void activated(int index);

protected:
    explicit NavigationBase(QWidget *parent);

    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

    int focusedIndex() const { return hasFocus() ? _focused : -1; }
    int hoveredIndex() const;
    virtual bool movesVertically() const = 0;
    // Puts the keyboard mark on a destination (and, where it scrolls, into view).
    virtual void markDestination(int index);
    // After the destinations changed.
    virtual void placeDestinations() {}

    std::vector<NavigationDestination> _destinations;
    int _selected = -1;
    int _focused = 0;
};

// The bottom navigation bar of narrow windows: labels always shown, a pill behind the chosen icon.
class NavigationBar : public NavigationBase {
    Q_OBJECT

public:
    explicit NavigationBar(QWidget *parent = nullptr);

    QRect destinationRect(int index) const override;
    // Where the icon (or the raised circle) and the label of a destination are painted.
    QRectF iconRect(int index) const;
    QRectF labelRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool movesVertically() const override { return false; }
};

// The side rail of wide windows, compact (icons only) or extended (labels beside the icons); a
// header slot above the destinations holds the brand and the new-entry button. Destinations
// that do not fit under the header scroll (wheel, keyboard mark, selection).
class NavigationRail : public NavigationBase {
    Q_OBJECT

public:
    static constexpr int compactWidth = 88;
    static constexpr int extendedWidth = 232;

    explicit NavigationRail(QWidget *parent = nullptr);

    void setExtended(bool extended);
    bool isExtended() const { return _extended; }
    void setHeader(QWidget *header);
    QWidget *header() const { return _header; }

    static constexpr int rowHeight = 56;

    QRect destinationRect(int index) const override;
    // The part below the header where the destinations show.
    QRect destinationArea() const;
    int scrollOffset() const { return _scroll; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool movesVertically() const override { return true; }
    void markDestination(int index) override;
    void placeDestinations() override;

private:
    int headerBottom() const;
    int maximumScroll() const;
    void scrollTo(int offset);
    void scrollIntoView(int index);

    bool _extended = false;
    QWidget *_header = nullptr;
    int _scroll = 0;
};

}  // namespace vorlek::ui
