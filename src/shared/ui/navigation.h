#pragma once

#include "shared/icons/glyph.h"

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
class NavigationBase : public QWidget {
    Q_OBJECT

public:
    void setDestinations(std::vector<NavigationDestination> destinations);
    const std::vector<NavigationDestination> &destinations() const { return _destinations; }
    // -1 selects none.
    void setSelectedIndex(int index);
    int selectedIndex() const { return _selected; }
    virtual QRect destinationRect(int index) const = 0;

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
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool movesVertically() const override { return false; }
};

// The side rail of wide windows, compact (icons over labels) or extended (labels beside the
// icons); a header slot above the destinations holds the brand and the new-entry button.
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

    QRect destinationRect(int index) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool movesVertically() const override { return true; }

private:
    int headerBottom() const;

    bool _extended = false;
    QWidget *_header = nullptr;
};

}  // namespace vorlek::ui
