/*
 * Frames one content widget with a bottom bar and a side rail, of which the window width shows
 * one. A new location, new modules or a change of layout rebuilds the destination list and hands
 * it to the visible navigation. The same list stays in _choice, because a click comes back as a
 * bare index into it and leaves the shell as a signal. Changing the page or the location also
 * queues a move of the keyboard focus into the page.
 */
#include "app/shell/app_shell.h"

#include "shared/brand/vorlek_mark.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/label.h"
#include "shared/ui/navigation.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vorlek::app {

namespace {

// The one-pixel line between the rail and the page, in the outline-variant colour.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ui::themeOf(this).colors.outlineVariant);
    }
};

// A missing path here means an entry without a route, since resolve() drops entries whose route
// the table lacks. That entry becomes the raised new-entry button.
ui::NavigationDestination toNavigation(const ShellDestination &item)
{
    ui::NavigationDestination destination{item.label, item.icon, item.selectedIcon, false, {}};
    if (!item.path) {
        destination.raised = true;
        destination.tooltip = QStringLiteral("Novo lançamento");
    }
    return destination;
}

}  // namespace

AppShell::AppShell(ShellNavigation navigation, QWidget *parent)
    : QWidget(parent), _navigation(navigation), _bar(new ui::NavigationBar(this)), _rail(new ui::NavigationRail(this)), _divider(new Divider(this))
{
    setObjectName(QStringLiteral("AppShell"));
    auto *contentHost = new QWidget(this);
    _contentStack = new QStackedLayout(contentHost);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch of 1 gives the page all the height that the bar leaves. The bar sits in this
    // column, so it would lie under the page and not under the rail.
    column->addWidget(contentHost, 1);
    column->addWidget(_bar);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_rail);
    row->addWidget(_divider);
    row->addLayout(column, 1);

    _rail->setHeader(buildRailHeader());
    // Both widgets share one slot, because only the visible one holds the list that _choice
    // describes.
    connect(_bar, &ui::NavigationBase::activated, this, &AppShell::onDestinationActivated);
    connect(_rail, &ui::NavigationBase::activated, this, &AppShell::onDestinationActivated);
    // Comes last, since applyWidth() uses the brand row, name and button that buildRailHeader()
    // creates. A narrow start matches the initial _wide, so the list may stay empty until the
    // first setLocation() or setModules().
    applyWidth(width());
}

// Keeps pointers to the parts that applyWidth() and event() change later, so it must run before
// either needs them.
QWidget *AppShell::buildRailHeader()
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(12, 16, 12, 16);
    layout->setSpacing(20);

    _brand = new QWidget(header);
    auto *brandRow = new QHBoxLayout(_brand);
    _brandRow = brandRow;
    brandRow->setContentsMargins(4, 0, 0, 0);
    brandRow->setSpacing(10);
    QWidget *brand = _brand;
    // The mark takes the header colour, so it matches the page headers beside the rail.
    _mark = new ui::VorlekMark(36, ui::themeOf(this).finance.header, brand);
    brandRow->addWidget(_mark);
    _brandName = new ui::Label(QStringLiteral("Vorlek"), &ui::TextTheme::titleLarge, &ui::ColorScheme::onSurface, brand);
    _brandName->setFontRole(&ui::TextTheme::titleLarge, 800);
    brandRow->addWidget(_brandName);
    layout->addWidget(brand, 0, Qt::AlignLeft);

    _railButton = new ui::FloatingActionButton(ui::glyphs::add, QStringLiteral("Novo lançamento"), header);
    _railButton->setElevation(0);
    _railButton->setToolTip(QStringLiteral("Novo lançamento"));
    connect(_railButton, &QAbstractButton::clicked, this, &AppShell::newEntryRequested);
    layout->addWidget(_railButton, 0, Qt::AlignLeft);
    return header;
}

void AppShell::setLocation(const QString &location)
{
    // Compared before the old value is overwritten. Repeating the same location refreshes the list
    // but leaves the focus where the person is typing.
    const bool moved = location != _location;
    _location = location;
    refreshDestinations();
    if (moved) {
        focusPageSoon();
    }
}

// The selection is worked out again too, since an entry that appears or goes shifts the indexes
// after it.
void AppShell::setModules(ShellModules modules)
{
    _modules = modules;
    refreshDestinations();
}

void AppShell::setContent(QWidget *content)
{
    // Without this return, passing the current page again would delete the page on show.
    if (_content == content) {
        return;
    }
    // The pointer is a QPointer, so a page destroyed elsewhere reads as null and is not removed
    // twice.
    if (_content) {
        _contentStack->removeWidget(_content);
        // Removing a widget from the layout does not delete it. Deletion waits for the event loop,
        // as the old page may still be in the handler that led to this change.
        _content->deleteLater();
    }
    _content = content;
    if (content != nullptr) {
        _contentStack->addWidget(content);
        _contentStack->setCurrentWidget(content);
        focusPageSoon();
    }
}

void AppShell::focusPageSoon()
{
    // On the next turn: the router puts the new page in place after telling the location.
    QTimer::singleShot(0, this, &AppShell::focusPage);
}

void AppShell::focusPage()
{
    // The page's first field, else its first control in the tab order, else the navigation:
    // after a route change or an unlock the keyboard always starts somewhere.
    if (!_content || !isVisible()) {
        return;
    }
    QWidget *firstControl = nullptr;
    QWidget *firstField = nullptr;
    QWidget *step = _content;
    // The focus chain is a ring through the whole window, so the walk normally ends back at the
    // page; the guard bounds it otherwise.
    for (int guard = 0; guard < 10000 && firstField == nullptr; ++guard) {
        step = step->nextInFocusChain();
        if (step == _content.data()) {
            break;
        }
        // The ancestor test skips the widgets of the window outside the page. A click-only widget
        // has policy 2, which shares no bit with TabFocus, 1, so it is skipped as well.
        const bool takesTab = _content->isAncestorOf(step) && step->isVisible() && step->isEnabled()
                              && (step->focusPolicy() & Qt::TabFocus) != 0 && step->focusProxy() == nullptr;
        if (!takesTab) {
            continue;
        }
        // Remembered while the search for a field goes on: with a button followed by a line edit,
        // the line edit still wins.
        if (firstControl == nullptr) {
            firstControl = step;
        }
        if (qobject_cast<QLineEdit *>(step) != nullptr || qobject_cast<QPlainTextEdit *>(step) != nullptr) {
            firstField = step;
        }
    }
    QWidget *target = firstField != nullptr ? firstField : firstControl;
    if (target == nullptr) {
        target = _wide ? static_cast<QWidget *>(_rail) : _bar;
    }
    target->setFocus(Qt::OtherFocusReason);
}

bool AppShell::event(QEvent *event)
{
    // The brand name was given members of the theme to look up, but the mark was given a fixed
    // colour, so a theme change has to set it again.
    if (ui::asksForTheme(event)) {
        _mark->setColor(ui::themeOf(this).finance.header);
    }
    return QWidget::event(event);
}

bool AppShell::isRailExtended() const
{
    return _wide && _rail->isExtended();
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

// At 839 pixels the bar shows, from 840 the compact rail, and from 1200 the extended one.
void AppShell::applyWidth(int width)
{
    const bool wide = width >= wideLayoutMinWidth;
    const bool extended = width >= extendedRailMinWidth;
    // Must be read before _wide and the rail are updated below, or the new values would be
    // compared with themselves.
    const bool changed = wide != _wide || _rail->isExtended() != extended;
    _wide = wide;
    _bar->setVisible(!wide);
    _rail->setVisible(wide);
    _divider->setVisible(wide);
    _rail->setExtended(extended);
    _railButton->setExtended(extended);
    _brandName->setVisible(extended);
    // Extended, the brand row stands 4 pixels in from the left; compact, the mark is centred.
    _brandRow->setContentsMargins(extended ? 4 : 0, 0, 0, 0);
    if (auto *header = _rail->header()) {
        const Qt::Alignment side = extended ? Qt::AlignLeft : Qt::AlignHCenter;
        header->layout()->setAlignment(_brand, side);
        header->layout()->setAlignment(_railButton, side);
    }
    // Dragging the window edge resizes it many times; the list is rebuilt only when a threshold is
    // crossed.
    if (changed) {
        refreshDestinations();
    }
}

void AppShell::refreshDestinations()
{
    _choice = _wide ? railDestinations(_navigation, _modules, _location) : narrowDestinations(_navigation, _modules, _location);
    std::vector<ui::NavigationDestination> items;
    items.reserve(_choice.destinations.size());
    for (const ShellDestination &item : _choice.destinations) {
        items.push_back(toNavigation(item));
    }
    // The cast gives both branches one type. The hidden navigation keeps its older list until a
    // layout change makes it the active one.
    ui::NavigationBase *active = _wide ? static_cast<ui::NavigationBase *>(_rail) : _bar;
    active->setDestinations(std::move(items));
    // Set after the destinations, because the index counts into the new list; -1 stands for no
    // selection.
    active->setSelectedIndex(_choice.selected.value_or(-1));
}

void AppShell::onDestinationActivated(int index)
{
    // An index outside the current list is ignored; the negative test comes first because the cast
    // below would turn -1 into a huge number.
    if (index < 0 || index >= static_cast<int>(_choice.destinations.size())) {
        return;
    }
    const ShellDestination &item = _choice.destinations[static_cast<size_t>(index)];
    if (item.path) {
        emit navigateRequested(*item.path);
    } else {
        emit newEntryRequested();
    }
}

}  // namespace vorlek::app
