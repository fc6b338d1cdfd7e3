/*
 * Draws category rows and turns clicks, keys and tooltips on a row's trailing button into a menu
 * request. Painting and hit testing take the button's rectangle from the same helper, applied to
 * the row's content band, so the drawn button and the clickable area stay the same. The list keeps
 * the hovered and the pressed button as persistent indexes, which the delegate reads back while
 * painting, and each change to them schedules a viewport repaint. Mouse release and the menu keys
 * meet in one step that makes the row current before it emits the signal.
 */
#include "features/categories/category_list.h"

#include "shared/display/entity_avatar.h"
#include "shared/display/list_row.h"
#include "shared/display/row_list_model.h"
#include "shared/icons/app_icons.h"
#include "shared/icons/glyph.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vorlek::features {

namespace {

constexpr ui::Glyph moreVert{0xe5d4};
constexpr int sidePadding = 16;
constexpr int avatarSize = 40;
constexpr int gap = 16;
constexpr int buttonSize = 40;
constexpr int buttonMargin = 8;
const QString menuButtonTip = QStringLiteral("Mais opções");

// QRect::right() is the last pixel inside the band, hence the + 1. For a band from 0 to 399 the
// left edge is 399 - 8 - 40 + 1 = 352, so the button covers 352 to 391 and 8 pixels stay free.
QRect buttonIn(const QRect &band)
{
    return {band.right() - buttonMargin - buttonSize + 1, band.center().y() - buttonSize / 2, buttonSize, buttonSize};
}

// The text sits on the band's bottom, 8 pixels up, so a tall heading row leaves its space above
// the words, towards the previous group.
void paintHeading(QPainter &painter, const QRect &band, const ui::ListRow &row, const ui::Theme &theme)
{
    painter.setFont(theme.text.labelMedium);
    painter.setPen(theme.colors.onSurfaceVariant);
    const QRect text = band.adjusted(sidePadding, 0, -sidePadding, -8);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                     painter.fontMetrics().elidedText(row.title, Qt::ElideRight, text.width()));
}

// Title and subtitle are centred as one block, so a row without a subtitle has its title in the
// middle. With heights of 24 and 20 the block is 46; around a centre of 36 the title starts at 13
// and the subtitle at 39.
void paintTexts(QPainter &painter, const QRect &box, const ui::ListRow &row, const ui::Theme &theme, bool hideValues)
{
    const QFontMetrics titleMetrics(theme.text.bodyLarge);
    const QFontMetrics subtitleMetrics(theme.text.bodyMedium);
    const bool hasSubtitle = !row.subtitle.isEmpty();
    const int blockHeight = titleMetrics.height() + (hasSubtitle ? 2 + subtitleMetrics.height() : 0);
    int top = box.center().y() - blockHeight / 2;
    painter.setFont(theme.text.bodyLarge);
    painter.setPen(theme.colors.onSurface);
    painter.drawText(QRect(box.left(), top, box.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(row.title, Qt::ElideRight, box.width()));
    if (hasSubtitle) {
        top += titleMetrics.height() + 2;
        painter.setFont(theme.text.bodyMedium);
        painter.setPen(theme.colors.onSurfaceVariant);
        painter.drawText(QRect(box.left(), top, box.width(), subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         subtitleMetrics.elidedText(row.subtitle.shown(hideValues), Qt::ElideRight, box.width()));
    }
}

}  // namespace

void CategoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast gives null when the delegate paints for another kind of widget. The row then fills
    // the whole option rectangle and shows no button hover, press or focus state.
    const auto *view = qobject_cast<const CategoryList *>(option.widget);
    const auto row = index.data(ui::RowListModel::RowRole).value<ui::ListRow>();
    const ui::Theme &theme = ui::themeOf(option.widget);
    const QRect band = view != nullptr ? view->contentBand(option.rect) : option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Headings leave before any state layer or button is drawn, matching menuButtonRect, which is
    // empty for them. This exit needs its own restore to balance the save above.
    if (row.heading) {
        paintHeading(*painter, band, row, theme);
        painter->restore();
        return;
    }
    QPainterPath shape;
    shape.addRect(QRectF(band));
    if ((option.state & QStyle::State_Selected) != 0) {
        painter->fillPath(shape, ui::withOpacity(theme.colors.secondaryContainer, 0.9));
    }
    // While the pointer is on the button the row gives up its own hover layer, so just one of the
    // two lights up.
    const bool onButton = view != nullptr && view->hoveredMenuButton() == index;
    const bool focused = (option.state & QStyle::State_HasFocus) != 0 && view != nullptr && view->hasFocus()
                         && ui::showsFocusRing(view);
    ui::paintStateLayer(*painter, shape, theme.colors.onSurface, (option.state & QStyle::State_MouseOver) != 0 && !onButton,
                        view != nullptr && view->pressedIndex() == index, focused);

    const QRect button = buttonIn(band);
    QPainterPath circle;
    circle.addEllipse(QRectF(button));
    ui::paintStateLayer(*painter, circle, theme.colors.onSurfaceVariant, onButton,
                        view != nullptr && view->pressedMenuButton() == index, false);
    ui::paintGlyph(*painter, QRectF(button), moreVert, theme.colors.onSurfaceVariant, 24);

    int left = band.left() + sidePadding;
    const QRectF avatar(left, band.center().y() - avatarSize / 2.0 + 0.5, avatarSize, avatarSize);
    ui::paintEntityAvatar(*painter, avatar, ui::iconFor(row.iconKey), QColor::fromRgba(row.color), theme.isDark());
    left += avatarSize + gap;
    // The text ends 8 pixels before the button. In a 400 pixel band it runs from 72 to 344, 272
    // wide; a very narrow band is held at 0 instead of going negative.
    paintTexts(*painter, QRect(left, band.top(), std::max(0, button.left() - 8 - left), band.height()), row, theme,
               view != nullptr && view->hidesValues());
    painter->restore();
}

QSize CategoryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const auto *view = qobject_cast<const ui::RowListView *>(option.widget);
    return {1, view != nullptr ? view->rowHeight() : ui::RowListView::defaultRowHeight};
}

// setItemDelegate does not take ownership, so the delegate gets the list as parent and is
// destroyed with it.
CategoryList::CategoryList(QWidget *parent) : ui::RowListView(parent)
{
    setItemDelegate(new CategoryRowDelegate(this));
}

// Callers rely on the empty rectangle for invalid and heading indexes: it contains no point, and
// requestMenu stops on it.
QRect CategoryList::menuButtonRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.data(ui::RowListModel::HeadingRole).toBool()) {
        return {};
    }
    return buttonIn(contentBand(visualRect(index)));
}

QModelIndex CategoryList::menuButtonAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    return menuButtonRect(index).contains(position) ? index : QModelIndex();
}

// The row becomes current before the signal goes out, so a receiver that looks at the current row
// finds the one whose menu was asked for. The anchor is the button's lower left corner.
void CategoryList::requestMenu(const QModelIndex &index)
{
    const QRect button = menuButtonRect(index);
    if (button.isEmpty()) {
        return;
    }
    setCurrentIndex(index);
    emit menuRequested(index.data(ui::RowListModel::IdRole).toString(), viewport()->mapToGlobal(button.bottomLeft()));
}

bool CategoryList::viewportEvent(QEvent *event)
{
    // The button is only painted and has no widget to carry a tip, so the request is answered
    // here. Away from the button an old tip is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (menuButtonAt(help->pos()).isValid()) {
            QToolTip::showText(help->globalPos(), menuButtonTip, viewport());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // No further mouse move arrives once the pointer has left, so without this the last button
    // would stay highlighted.
    if (event->type() == QEvent::Leave && _hoveredButton.isValid()) {
        _hoveredButton = QPersistentModelIndex();
        viewport()->update();
    }
    return ui::RowListView::viewportEvent(event);
}

// The remembered index tells mouseReleaseEvent that the press began on a button; other presses go
// to the base class.
void CategoryList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex button = menuButtonAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && button.isValid()) {
        // The button is the row's own control: pressing it neither selects nor opens the row.
        _pressedButton = button;
        viewport()->update();
        event->accept();
        return;
    }
    ui::RowListView::mousePressEvent(event);
}

void CategoryList::mouseReleaseEvent(QMouseEvent *event)
{
    // The pressed state is cleared before the request, because a receiver may open its menu during
    // the signal and the button would still be painted as held down.
    if (_pressedButton.isValid()) {
        const QModelIndex pressed = _pressedButton;
        _pressedButton = QPersistentModelIndex();
        viewport()->update();
        // The release must land on the button that was pressed, so dragging away before letting go
        // cancels the request.
        if (event->button() == Qt::LeftButton && menuButtonAt(event->position().toPoint()) == pressed) {
            requestMenu(pressed);
        }
        event->accept();
        return;
    }
    ui::RowListView::mouseReleaseEvent(event);
}

void CategoryList::mouseMoveEvent(QMouseEvent *event)
{
    const QPersistentModelIndex hovered(menuButtonAt(event->position().toPoint()));
    // Repainting only on a change spares work on moves within the same button or outside them all.
    if (hovered != _hoveredButton) {
        _hoveredButton = hovered;
        viewport()->update();
    }
    ui::RowListView::mouseMoveEvent(event);
}

void CategoryList::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu
                         || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // On a current heading the key is still consumed, though requestMenu emits nothing. With no
    // current row it goes to the base class.
    if (menuKey && currentIndex().isValid()) {
        requestMenu(currentIndex());
        event->accept();
        return;
    }
    ui::RowListView::keyPressEvent(event);
}

}  // namespace vorlek::features
