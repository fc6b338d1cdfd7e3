#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

namespace vorlek::ui {

// Painted widgets holding several choices (navigation destinations, tabs, segments) describe
// them through this, so that assistive tools see each choice as a child object of its own.
class AccessibleChoices {
public:
    struct Choice {
        QString name;
        QString description;
        QAccessible::Role role = QAccessible::PageTab;
        bool selected = false;
    };

    virtual QAccessible::Role accessibleContainerRole() const = 0;
    virtual int accessibleChoiceCount() const = 0;
    virtual Choice accessibleChoice(int index) const = 0;
    // In the widget's coordinates; an empty rectangle for a choice scrolled out of view.
    virtual QRect accessibleChoiceRect(int index) const = 0;
    // The choice under the keyboard mark while the widget has the focus, else -1.
    virtual int accessibleFocusedChoice() const = 0;
    virtual void activateAccessibleChoice(int index) = 0;

protected:
    ~AccessibleChoices() = default;
};

// Registers the kit's accessibility interfaces with Qt's bridge; calling it again changes nothing.
void installAccessibility();

// Makes a label an error line whose texts assistive tools announce as alerts. Call it before
// the label is first shown.
void markAsAlertLine(QWidget *line);

// For an alert line that shows a help text while there is no error: the help is plain text.
void setAlertLineShowsHelp(QWidget *line, bool help);

// Has assistive tools speak the text of an alert line at once.
void announceAlert(QWidget *line);

// Tells assistive tools that `field` now carries `error`, shown by `line` (an alert line).
void announceError(QWidget *field, QWidget *line);

// The keyboard mark of a choices widget moved to `index`, or its selection did.
void notifyChoiceFocused(QWidget *choices, int index);
void notifyChoiceSelected(QWidget *choices, int index);

}  // namespace vorlek::ui
