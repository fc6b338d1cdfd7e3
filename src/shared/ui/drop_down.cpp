/*
 * Draws a form field that shows one chosen item and opens a popup list to change it. The popup
 * gets a row for each item, in the same order, so the row number it sends back is the item's
 * index. That index passes through choose(), which stores it and emits activated;
 * setCurrentIndex() called from code emits no activated. The popup deletes itself on closing, and
 * its destruction clears the field's menu pointer so that the menu can open again.
 */
#include "shared/ui/drop_down.h"

#include "shared/icons/glyph.h"
#include "shared/ui/accessibility.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace vorlek::ui {

namespace {

constexpr int popupPadding = 8;

// Letters, digits and signs typed without a command key; not Tab, Backspace or Escape.
bool isTypedText(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}
// Six rows plus the padding above and below; longer lists scroll.
constexpr int popupMaximumHeight = 6 * DropDownPopup::rowHeight + 2 * popupPadding;

// Paints a menu row in the theme: icon and text in on-surface, the current choice on the
// secondary container, hover and keyboard mark as a state layer.
class MenuRowDelegate final : public QStyledItemDelegate {
public:
    // Colours and font are copied, so painting does not depend on the theme object staying alive.
    // A current of -1 matches no row, and none is filled.
    MenuRowDelegate(const ui::Theme &theme, int current, QObject *parent)
        : QStyledItemDelegate(parent), _colors(theme.colors), _font(theme.text.bodyLarge), _current(current)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {QFontMetrics(_font).horizontalAdvance(QStringLiteral("M")) * 8, DropDownPopup::rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = option.rect;
        const bool current = index.row() == _current;
        if (current) {
            painter->fillRect(row, _colors.secondaryContainer);
        }
        QPainterPath shape;
        shape.addRect(row);
        const bool marked = (option.state & QStyle::State_HasFocus) != 0 || (option.state & QStyle::State_Selected) != 0;
        paintStateLayer(*painter, shape, current ? _colors.onSecondaryContainer : _colors.onSurface,
                        (option.state & QStyle::State_MouseOver) != 0, false, marked);
        qreal x = row.left() + 16;
        const QColor content = current ? _colors.onSecondaryContainer : _colors.onSurface;
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            icon.paint(painter, QRect(static_cast<int>(x), static_cast<int>(row.center().y()) - 12, 24, 24));
            // The icon's 24 pixels plus a gap of 12. In a row 200 wide the text then starts at 52
            // and gets 200 - 52 - 16 = 132 pixels before it is elided.
            x += 36;
        }
        painter->setFont(_font);
        painter->setPen(content);
        const QRectF textBox(x, row.top(), row.right() - x - 16, row.height());
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(_font).elidedText(index.data().toString(), Qt::ElideRight, static_cast<int>(textBox.width())));
        painter->restore();
    }

private:
    ui::ColorScheme _colors;
    QFont _font;
    int _current;
};

}  // namespace

DropDownPopup::DropDownPopup(const std::vector<DropDownItem> &items, int current, const ui::Theme &theme, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), _list(new QListView(this)),
      _background(theme.colors.surfaceContainer), _edge(theme.colors.outlineVariant)
{
    // Closing by a choice, Escape or a press outside deletes the popup, which is what tells the
    // field that its menu is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("dropDownPopup"));
    auto *model = new QStandardItemModel(this);
    for (const DropDownItem &item : items) {
        auto *row = new QStandardItem(item.icon, item.text);
        row->setEditable(false);
        model->appendRow(row);
    }
    _list->setModel(model);
    _list->setItemDelegate(new MenuRowDelegate(theme, current, _list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setMouseTracking(true);
    _list->viewport()->setAttribute(Qt::WA_Hover);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = _list->palette();
    palette.setColor(QPalette::Base, _background);
    palette.setColor(QPalette::Window, _background);
    palette.setColor(QPalette::Text, theme.colors.onSurface);
    _list->setPalette(palette);
    _list->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    // The filter sees the list's keys before the view does, so Enter and Space can choose instead
    // of getting the view's own handling.
    _list->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    // The one-pixel side margins keep the list off the edge line that paintEvent() draws.
    layout->setContentsMargins(1, popupPadding, 1, popupPadding);
    layout->addWidget(_list);
    // With nothing chosen the keyboard starts on the first row, though the delegate still paints
    // no row as current.
    _list->setCurrentIndex(model->index(std::max(0, current), 0));
    connect(_list, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
}

// Opens under the field, and flips above it only when the menu would pass the screen's bottom and
// fits above. With a field 56 high at y 900 and an available bottom of 1039, a menu 200 high would
// reach 1156, so it opens at 700. If neither side has room it stays below.
void DropDownPopup::openBelow(const QWidget *field, int fieldHeight)
{
    const int rows = _list->model()->rowCount();
    const int height = std::min(popupMaximumHeight, rows * rowHeight + 2 * popupPadding);
    QPoint topLeft = field->mapToGlobal(QPoint(0, fieldHeight));
    if (const QScreen *screen = field->screen()) {
        const QRect available = screen->availableGeometry();
        if (topLeft.y() + height > available.bottom() && field->mapToGlobal(QPoint(0, 0)).y() - height >= available.top()) {
            topLeft.setY(field->mapToGlobal(QPoint(0, 0)).y() - height);
        }
    }
    setGeometry(QRect(topLeft, QSize(std::max(field->width(), 160), height)));
    show();
    _list->setFocus(Qt::PopupFocusReason);
    // Scrolling comes after the geometry is set, because which rows are in view depends on the
    // list's height.
    _list->scrollTo(_list->currentIndex());
}

// Reports at most one choice per popup: the flag drops later calls, such as a second click before
// the deferred deletion. A negative row, from an invalid index, is ignored and leaves the popup
// open.
void DropDownPopup::choose(int row)
{
    if (_done || row < 0) {
        return;
    }
    _done = true;
    emit chosen(row);
    close();
}

void DropDownPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _background);
    painter.setPen(_edge);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // it is shrunk to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool DropDownPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            choose(_list->currentIndex().row());
            return true;
        }
        // Escape closes without emitting chosen, so the field keeps its item.
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

DropDown::DropDown(const QString &label, QWidget *parent) : QWidget(parent), _label(label)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Keeps the selected position, not the selected value, while it still exists: with index 3 chosen,
// a new list of three items clears the selection. No signal is emitted either way.
void DropDown::setItems(std::vector<DropDownItem> items)
{
    _items = std::move(items);
    if (_current >= static_cast<int>(_items.size())) {
        _current = -1;
    }
    updateGeometry();
    update();
}

// An index outside the items means no selection, so with three items both 3 and -5 become -1.
// Accessibility tools are told of a real change, but activated is left to choose(), so filling a
// form from code does not look like an edit by the user.
void DropDown::setCurrentIndex(int index)
{
    const int current = (index >= 0 && index < static_cast<int>(_items.size())) ? index : -1;
    if (current == _current) {
        return;
    }
    _current = current;
    update();
    QAccessibleValueChangeEvent event(this, current >= 0 ? _items[static_cast<size_t>(current)].text : QString());
    QAccessible::updateAccessibility(&event);
}

// The first item with an equal value wins, and a value that no item holds clears the selection.
// Items must therefore be set before the value.
void DropDown::setCurrentValue(const QVariant &value)
{
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].value == value) {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    setCurrentIndex(-1);
}

QVariant DropDown::currentValue() const
{
    return _current >= 0 ? _items[static_cast<size_t>(_current)].value : QVariant();
}

void DropDown::setLabel(const QString &label)
{
    _label = label;
    updateGeometry();
    update();
}

void DropDown::setErrorText(const QString &error)
{
    // Compared before the old text is overwritten: setting the same error again, or clearing it,
    // is not announced.
    const bool announce = !error.isEmpty() && error != _error;
    _error = error;
    updateGeometry();
    update();
    if (announce) {
        announceError(this, this);
    }
}

int DropDown::fieldHeight() const
{
    return _label.isEmpty() ? 48 : 56;
}

QSize DropDown::sizeHint() const
{
    const QFontMetrics metrics(themeOf(this).text.bodyLarge);
    int widest = metrics.horizontalAdvance(_label);
    for (const DropDownItem &item : _items) {
        // An icon adds its 24 pixels and a gap of 8, as in paintEvent().
        widest = std::max(widest, metrics.horizontalAdvance(item.text) + (item.icon.isNull() ? 0 : 32));
    }
    const int errorLine = _error.isEmpty() ? 0 : 20;
    // The 64 covers the left inset of 16, the 44 kept free for the arrow and 4 to spare; a widest
    // text of 400 is capped at 360. The error line adds 20, so a labelled field with an error is
    // 76 high.
    return {std::min(widest + 64, 360), fieldHeight() + errorLine};
}

QSize DropDown::minimumSizeHint() const
{
    return {96, sizeHint().height()};
}

void DropDown::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.shapes.inputRadius;
    // The inset of one pixel leaves room for the outer half of the two-pixel focus edge, which
    // would otherwise be clipped.
    const QRectF field = QRectF(0, 0, width(), fieldHeight()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withOpacity(c.surfaceContainerHighest, 0.5));
    painter.drawRoundedRect(field, radius, radius);
    QPen edge(Qt::NoPen);
    // Focus wins over an error for the edge, while the label colour below puts the error first, so
    // a focused field in error still shows both.
    if (hasFocus()) {
        edge = QPen(c.primary, 2);
    } else if (!_error.isEmpty()) {
        edge = QPen(c.error, 1);
    }
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(field, radius, radius);
    QPainterPath shape;
    shape.addRoundedRect(field, radius, radius);
    paintStateLayer(painter, shape, c.onSurface, underMouse(), false, false);

    const QColor content = isEnabled() ? c.onSurface : ui::withOpacity(c.onSurface, 0.38);
    qreal x = 16;
    qreal valueTop = 0;
    qreal valueHeight = fieldHeight();
    if (!_label.isEmpty()) {
        painter.setFont(theme.text.bodySmall);
        painter.setPen(!_error.isEmpty() ? c.error : (hasFocus() ? c.primary : c.onSurfaceVariant));
        painter.drawText(QRectF(x, 8, width() - 56, 16), Qt::AlignLeft | Qt::AlignVCenter, _label);
        valueTop = 24;
        // Under a label the value gets 56 - 30 = 26 pixels, from 24 to 50; without one it is
        // centred in the whole 48.
        valueHeight = fieldHeight() - 30;
    }
    if (_current >= 0) {
        const DropDownItem &item = _items[static_cast<size_t>(_current)];
        if (!item.icon.isNull()) {
            item.icon.paint(&painter, QRect(static_cast<int>(x), static_cast<int>(valueTop + (valueHeight - 24) / 2), 24, 24));
            x += 32;
        }
        painter.setFont(theme.text.bodyLarge);
        painter.setPen(content);
        const QFontMetrics metrics(theme.text.bodyLarge);
        // Keeps the text clear of the arrow: in a field 300 wide it ends at 256 and the arrow's
        // box starts at 260.
        painter.drawText(QRectF(x, valueTop, width() - x - 44, valueHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(item.text, Qt::ElideRight, static_cast<int>(width() - x - 44)));
    }
    paintGlyph(painter, QRectF(width() - 40, 0, 28, fieldHeight()), glyphs::arrowDropDown, c.onSurfaceVariant, 24);
    if (!_error.isEmpty()) {
        painter.setFont(theme.text.bodySmall);
        painter.setPen(c.error);
        painter.drawText(QRectF(16, fieldHeight() + 2, width() - 32, 18), Qt::AlignLeft | Qt::AlignVCenter, _error);
    }
}

void DropDown::showMenu()
{
    // A non-null pointer means a menu is still open or waiting to be deleted, so a second one is
    // not stacked on it.
    if (_menu != nullptr || _items.empty()) {
        return;
    }
    _menu = new DropDownPopup(_items, _current, themeOf(this), this);
    // The list holds the keyboard while it is open, so it speaks under the field's label.
    _menu->list()->setAccessibleName(!accessibleName().isEmpty() ? accessibleName() : _label);
    connect(_menu, &DropDownPopup::chosen, this, &DropDown::choose);
    connect(_menu, &QObject::destroyed, this, [this] {
        _menu = nullptr;
        update();
    });
    _menu->openBelow(this, fieldHeight());
}

// Stores the index before emitting, so listeners that read the field already see the new item. The
// signal is emitted even if the index is unchanged.
void DropDown::choose(int index)
{
    setCurrentIndex(index);
    emit activated(index, currentValue());
}

void DropDown::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    showMenu();
    event->accept();
}

void DropDown::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(_items.size());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        showMenu();
        return;
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier) {
            showMenu();
        } else if (count > 0) {
            // Steps without opening the menu and stops at the ends: with three items, -1 goes to 0
            // and 2 stays at 2.
            choose(std::min(_current + 1, count - 1));
        }
        return;
    case Qt::Key_Up:
        if (count > 0) {
            choose(std::max(_current - 1, 0));
        }
        return;
    default:
        // Space was handled above, so it opens the menu and does not become part of a search.
        if (isTypedText(*event)) {
            chooseByTyping(event->text());
            return;
        }
        QWidget::keyPressEvent(event);
    }
}

// Chooses the next item whose text starts with the typed letters, ignoring case. Keys that follow
// each other within the platform's input interval extend one search; a longer pause starts afresh.
void DropDown::chooseByTyping(const QString &typed)
{
    const int count = static_cast<int>(_items.size());
    const bool sameSearch = _searchTyped.isValid() && _searchTyped.elapsed() <= QApplication::keyboardInputInterval();
    // Restarted at every key, so the limit applies to the gap between two keys, not to the whole
    // word.
    _searchTyped.start();
    _search = sameSearch ? _search + typed : typed;
    // One letter pressed again and again steps through the items starting with it.
    const bool oneLetterAgain = _search.size() > 1 && _search.count(_search.back()) == _search.size();
    const QString prefix = oneLetterAgain ? QString(_search.front()) : _search;
    // A new search starts after the shown item; a longer one may still match it.
    const int start = _current < 0 ? 0 : (!sameSearch || oneLetterAgain ? _current + 1 : _current);
    // Visits each item once, wrapping past the end. With Ana, Abel and Bruno and Ana shown, "a"
    // starts at 1 and picks Abel; a quick second "a" starts at 2, passes Bruno and wraps to Ana.
    // An empty list skips the loop, so the remainder by count is not reached.
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (_items[static_cast<size_t>(index)].text.startsWith(prefix, Qt::CaseInsensitive)) {
            // A longer search may still match the shown item, as "br" does after "b" found Bruno;
            // it stays without another activated.
            if (index != _current) {
                choose(index);
            }
            return;
        }
    }
}

}  // namespace vorlek::ui
