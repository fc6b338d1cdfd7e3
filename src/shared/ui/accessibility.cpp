/*
 * Describes the kit's widgets to screen readers and other assistive tools through Qt's
 * accessibility framework. Once `installAccessibility` has registered `kitInterface`, Qt calls it
 * when it needs an interface for a widget, and the first matching type decides which adapter is
 * made. The adapters keep no copy of texts or states but read the widget on each request, while
 * painted choices get interfaces of their own, which their container creates on demand and
 * deletes. The notify and announce functions go the other way and send events, whose child numbers
 * have to agree with `ChoicesAccessible::child`.
 */
#include "shared/ui/accessibility.h"

#include "shared/ui/drop_down.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/progress.h"
#include "shared/ui/switch.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <vector>

namespace vorlek::ui {

namespace {

// Read once, when `kitInterface` makes the label's interface; Qt then keeps that interface, so
// setting the property later changes nothing.
constexpr char alertLineProperty[] = "vorlekAlertLine";
// Read on each `role` call, so it may change while the line is in use.
constexpr char alertLineHelpProperty[] = "vorlekAlertLineHelp";

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// One painted choice of an `AccessibleChoices` widget; it has no object of its own.
class ChoiceAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A choice is known by its index alone: when the widget's list changes, the same interface
    // describes whatever choice now has that index.
    ChoiceAccessible(QWidget *widget, int index) : _widget(widget), _index(index) {}

    // Tools can hold this interface after the widget has gone or its list has shrunk, so the
    // methods that read the choice ask here first. The null test has to come before the count.
    bool isValid() const override { return choices() != nullptr && _index < choices()->accessibleChoiceCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _widget ? _widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(_widget); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) {
            return {};
        }
        const AccessibleChoices::Choice choice = choices()->accessibleChoice(_index);
        switch (kind) {
        case QAccessible::Name: return choice.name;
        // A description equal to the name is dropped so that it is not spoken twice.
        case QAccessible::Description: return choice.description != choice.name ? choice.description : QString();
        default: return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect local = choices()->accessibleChoiceRect(_index);
        // An empty rectangle stays empty: mapping its corner would give a choice out of view a
        // place on the screen.
        return local.isEmpty() ? QRect() : QRect(_widget->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        return isValid() ? choices()->accessibleChoice(_index).role : QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const AccessibleChoices::Choice choice = choices()->accessibleChoice(_index);
        // Radio buttons report `checked`, plain buttons neither flag, and other roles, such as the
        // default page tab, `selected`.
        if (choice.role == QAccessible::RadioButton) {
            state.checkable = true;
            state.checked = choice.selected;
        } else if (choice.role != QAccessible::Button) {
            state.selectable = true;
            state.selected = choice.selected;
        }
        state.focusable = true;
        // Without a keyboard mark the widget reports -1, which equals no index, so no choice
        // claims the focus.
        state.focused = choices()->accessibleFocusedChoice() == _index;
        state.disabled = !_widget->isEnabled();
        state.invisible = !_widget->isVisible();
        state.offscreen = choices()->accessibleChoiceRect(_index).isEmpty();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base and lies at another address
        // than `this`, and the caller gets only a `void *`.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && isValid()) {
            choices()->activateAccessibleChoice(_index);
        }
    }

private:
    // `AccessibleChoices` is neither a QObject nor related to QWidget, so it takes a
    // `dynamic_cast` to get across; a null widget gives null.
    AccessibleChoices *choices() const { return dynamic_cast<AccessibleChoices *>(_widget.data()); }

    QPointer<QWidget> _widget;
    int _index;
};

// A painted widget with its real child widgets first (a header, for instance), then one
// child per choice.
class ChoicesAccessible final : public QAccessibleWidget {
public:
    // `choices` is the same object as `widget`, seen through its other base. The container's role
    // is asked once, here, and kept by the base class.
    ChoicesAccessible(QWidget *widget, AccessibleChoices *choices)
        : QAccessibleWidget(widget, choices->accessibleContainerRole()), _choices(choices)
    {
    }

    // Qt deletes an interface along with its object, but the choices have no object, so their
    // container must remove them.
    ~ChoicesAccessible() override
    {
        for (const QAccessible::Id id : _ids) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return widgetChildCount() + _choices->accessibleChoiceCount(); }

    // With one header and three choices, child 0 is the header and child 2 is choice 2 - 1 = 1.
    // `indexOfChild` and `choiceChildIndex` count the same way, so change the three together.
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = widgetChildCount();
        if (index < widgets) {
            return QAccessibleWidget::child(index);
        }
        return choiceChild(index - widgets);
    }

    // Searches the choice interfaces made so far, then the real child widgets. A choice left over
    // from a longer list has a position at or past the count and gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (size_t i = 0; i < _ids.size(); ++i) {
            if (QAccessible::accessibleInterface(_ids[i]) == child) {
                return static_cast<int>(i) < _choices->accessibleChoiceCount() ? widgetChildCount() + static_cast<int>(i) : -1;
            }
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    // The point comes in screen coordinates. Choices are tried before child widgets, and one
    // scrolled out of view cannot match because its rectangle is empty.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < _choices->accessibleChoiceCount(); ++i) {
            if (_choices->accessibleChoiceRect(i).contains(local)) {
                return choiceChild(i);
            }
        }
        return QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface *focusChild() const override
    {
        const int focused = _choices->accessibleFocusedChoice();
        return focused >= 0 ? choiceChild(focused) : QAccessibleWidget::focusChild();
    }

    QString text(QAccessible::Text kind) const override
    {
        // The choices speak for themselves; their tooltips are no description of the whole.
        if (kind == QAccessible::Description) {
            return widget()->accessibleDescription();
        }
        return QAccessibleWidget::text(kind);
    }

private:
    // Names the base class on purpose: the override above calls this to add the choices, so a
    // plain `childCount()` would recurse without end.
    int widgetChildCount() const { return QAccessibleWidget::childCount(); }

    // Gives a choice the same interface for as long as its index stays in the list. Missing ones
    // are made in order up to `index`, so that a position in `_ids` equals the choice index:
    // asking for choice 2 first creates 0, 1 and 2.
    QAccessibleInterface *choiceChild(int index) const
    {
        const int count = _choices->accessibleChoiceCount();
        if (index < 0 || index >= count) {
            return nullptr;
        }
        // After a drop from five choices to three, interfaces 4 and 3 go and the rest keep their
        // ids. An index outside the list returns before this, so leftovers stay until the next
        // valid request or the destructor.
        while (static_cast<int>(_ids.size()) > count) {
            QAccessible::deleteAccessibleInterface(_ids.back());
            _ids.pop_back();
        }
        while (static_cast<int>(_ids.size()) <= index) {
            auto *choice = new ChoiceAccessible(widget(), static_cast<int>(_ids.size()));
            _ids.push_back(QAccessible::registerAccessibleInterface(choice));
        }
        return QAccessible::accessibleInterface(_ids[static_cast<size_t>(index)]);
    }

    AccessibleChoices *_choices;
    // Mutable because const queries such as `child` fill and trim it.
    mutable std::vector<QAccessible::Id> _ids;
};

// Every push button of the kit: named by its text or, for icon-only buttons, by its tooltip,
// which then is no description as well.
class ButtonAccessible final : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override
    {
        // A `Switch` is settled first, so neither its checkable nor its exclusive flag can alter
        // its role.
        if (qobject_cast<const Switch *>(button()) != nullptr) {
            return QAccessible::CheckBox;
        }
        if (button()->isCheckable()) {
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        }
        return QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return name();
        }
        if (kind == QAccessible::Description) {
            const QString own = button()->accessibleDescription();
            if (!own.isEmpty()) {
                return own;
            }
            // An icon-only button with the tooltip `Voltar` already has that as its name, so the
            // tooltip is not given again.
            return button()->toolTip() != name() ? button()->toolTip() : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled()) {
            // Offers the one action that fits; `doAction` takes either name for both kinds.
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (button()->isEnabled() && (action == pressAction() || action == toggleAction())) {
            // `click` toggles a checkable button and emits its signals as a user's click would.
            // Other actions, such as setting the focus, go to the base class.
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QString name() const
    {
        // An accessible name set on the button wins over both its text and its tooltip.
        QString name = button()->accessibleName();
        if (name.isEmpty()) {
            name = withoutMnemonic(button()->text());
        }
        return name.isEmpty() ? button()->toolTip() : name;
    }
};

// The drop-down as a combo box: named by its label, its value the shown choice.
class DropDownAccessible final : public QAccessibleWidget {
public:
    explicit DropDownAccessible(DropDown *dropDown) : QAccessibleWidget(dropDown, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return !dropDown()->accessibleName().isEmpty() ? dropDown()->accessibleName() : dropDown()->label();
        case QAccessible::Value:
            // A negative index means no choice and must not reach the `size_t` cast, which would
            // turn it into a huge subscript.
            return dropDown()->currentIndex() >= 0 ? dropDown()->items()[static_cast<size_t>(dropDown()->currentIndex())].text
                                                   : QString();
        case QAccessible::Description:
            // An error replaces the description while there is one; a tool reads it here once
            // `announceError` has reported the field's description as changed.
            return !dropDown()->errorText().isEmpty() ? dropDown()->errorText() : dropDown()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = dropDown()->menu() != nullptr;
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override { return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            dropDown()->showMenu();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    DropDown *dropDown() const { return static_cast<DropDown *>(widget()); }
};

// Progress with its value in percent; an indicator without a value is busy.
class ProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressAccessible(ProgressIndicator *progress) : QAccessibleWidget(progress, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            const QVariant value = currentValue();
            // An invalid value means that no progress is known and gives an empty string; `toInt`
            // would turn it into a false 0%.
            return value.isValid() ? QStringLiteral("%1%").arg(value.toInt()) : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = !progress()->value().has_value();
        return state;
    }

    QVariant currentValue() const override
    {
        const std::optional<double> value = progress()->value();
        // Clamping comes before scaling, so 1.2 gives 100 and not 120; 0.456 rounds to 46.
        return value ? QVariant(static_cast<int>(std::lround(std::clamp(*value, 0.0, 1.0) * 100))) : QVariant();
    }

    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    ProgressIndicator *progress() const { return static_cast<ProgressIndicator *>(widget()); }
};

// A list row: clickable rows are buttons, and a row whose trailing element is a check-able
// button (a switch row) is that check box, since the row and not the switch takes the focus.
class ListTileAccessible final : public QAccessibleWidget {
public:
    explicit ListTileAccessible(ListTile *tile) : QAccessibleWidget(tile, QAccessible::ListItem) {}

    QAccessible::Role role() const override
    {
        // The toggle is tested first because a switch row is clickable too and would pass for a
        // button.
        if (toggle() != nullptr) {
            return QAccessible::CheckBox;
        }
        return tile()->isClickable() ? QAccessible::Button : QAccessible::ListItem;
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return !tile()->accessibleName().isEmpty() ? tile()->accessibleName() : tile()->title();
        case QAccessible::Description:
            return !tile()->accessibleDescription().isEmpty() ? tile()->accessibleDescription() : tile()->subtitle();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const QAbstractButton *button = toggle()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (tile()->isClickable()) {
            names << (toggle() != nullptr ? toggleAction() : pressAction());
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (tile()->isClickable() && (action == pressAction() || action == toggleAction())) {
            // Only emits the row's signal: the trailing button is not clicked here, so its check
            // changes only through what is connected to `clicked`.
            emit tile()->clicked();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    ListTile *tile() const { return static_cast<ListTile *>(widget()); }

    // The trailing button stands for the row only when it can be checked and the row is clickable;
    // other rows, also those without a trailing widget, give null.
    const QAbstractButton *toggle() const
    {
        const auto *button = qobject_cast<const QAbstractButton *>(tile()->trailing());
        return tile()->isClickable() && button != nullptr && button->isCheckable() ? button : nullptr;
    }
};

// An error line: an alert while it shows an error, so that screen readers speak it at once.
class AlertLineAccessible final : public QAccessibleWidget {
public:
    explicit AlertLineAccessible(QLabel *line) : QAccessibleWidget(line, QAccessible::AlertMessage) {}

    // Worked out on each call, as the same label can turn from error to help or to empty.
    QAccessible::Role role() const override
    {
        const bool error = !line()->text().isEmpty() && !line()->property(alertLineHelpProperty).toBool();
        return error ? QAccessible::AlertMessage : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return !line()->accessibleName().isEmpty() ? line()->accessibleName() : line()->text();
        }
        return QAccessibleWidget::text(kind);
    }

private:
    QLabel *line() const { return static_cast<QLabel *>(widget()); }
};

// Qt asks with the object's own class name first and then with those of its base classes, and
// takes the first interface it gets. Null therefore passes the request on.
QAccessibleInterface *kitInterface(const QString &className, QObject *object)
{
    // Only the kit's and the application's own classes; Qt's widgets keep Qt's interfaces.
    if (object == nullptr || !object->isWidgetType() || !className.startsWith(QLatin1String("vorlek::"))) {
        return nullptr;
    }
    auto *widget = static_cast<QWidget *>(object);
    // The order decides for a widget that fits several tests: a button that holds choices is
    // described as choices.
    if (auto *choices = dynamic_cast<AccessibleChoices *>(widget)) {
        return new ChoicesAccessible(widget, choices);
    }
    if (auto *dropDown = qobject_cast<DropDown *>(widget)) {
        return new DropDownAccessible(dropDown);
    }
    if (auto *progress = qobject_cast<ProgressIndicator *>(widget)) {
        return new ProgressAccessible(progress);
    }
    if (auto *tile = qobject_cast<ListTile *>(widget)) {
        return new ListTileAccessible(tile);
    }
    if (auto *label = qobject_cast<QLabel *>(widget); label != nullptr && label->property(alertLineProperty).toBool()) {
        return new AlertLineAccessible(label);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        return new ButtonAccessible(button);
    }
    return nullptr;
}

// Turns a choice index into the child number an event needs. The choices are the last children:
// with one header and three choices, choice 2 is 4 - 3 + 2 = 3. This holds only if the widget's
// interface came from `kitInterface`, so `installAccessibility` must run first.
int choiceChildIndex(QWidget *widget, int index)
{
    auto *choices = dynamic_cast<AccessibleChoices *>(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (choices == nullptr || iface == nullptr || index < 0 || index >= choices->accessibleChoiceCount()) {
        return -1;
    }
    return iface->childCount() - choices->accessibleChoiceCount() + index;
}

}  // namespace

void installAccessibility()
{
    // Removing first keeps a second call from registering the factory twice; removing one that is
    // not there does nothing.
    QAccessible::removeFactory(kitInterface);
    QAccessible::installFactory(kitInterface);
}

void markAsAlertLine(QWidget *line)
{
    line->setProperty(alertLineProperty, true);
}

void setAlertLineShowsHelp(QWidget *line, bool help)
{
    line->setProperty(alertLineHelpProperty, help);
}

// The event carries no text: tools fetch it from the line's interface, so set the text before
// calling.
void announceAlert(QWidget *line)
{
    QAccessibleEvent alert(line, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void announceError(QWidget *field, QWidget *line)
{
    QAccessibleEvent described(field, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    announceAlert(line);
}

void notifyChoiceFocused(QWidget *choices, int index)
{
    // Without a listening bridge there is nobody to tell, and no interface worth creating.
    if (!QAccessible::isActive() || !choices->hasFocus()) {
        return;
    }
    const int child = choiceChildIndex(choices, index);
    if (child < 0) {
        return;
    }
    QAccessibleEvent focus(choices, QAccessible::Focus);
    // Qt resolves this number through `child`, so the event reaches the choice and not its
    // container.
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}

// A selection can change while the widget is not focused, so unlike `notifyChoiceFocused` this
// does not test for the focus.
void notifyChoiceSelected(QWidget *choices, int index)
{
    if (!QAccessible::isActive()) {
        return;
    }
    const int child = choiceChildIndex(choices, index);
    if (child < 0) {
        return;
    }
    QAccessibleEvent selection(choices, QAccessible::Selection);
    selection.setChild(child);
    QAccessible::updateAccessibility(&selection);
}

}  // namespace vorlek::ui
