/*
 * Shows list rows as painted tiles and headings, and reports the id of a row activated by a click
 * or the Enter key. The delegate fetches the whole row from the model and asks the view for what
 * the model does not hold: the centred content band, the row height, the pressed row and whether
 * values are hidden. The view in turn tracks mouse presses so that a click activates once, and
 * works out the scroll range itself when extra room is wanted after the last row.
 */
#include "shared/display/row_list_view.h"

#include "shared/display/entity_avatar.h"
#include "shared/display/list_row.h"
#include "shared/display/money_format.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

namespace vorlek::ui {

namespace {

constexpr int sidePadding = 16;
constexpr int avatarSize = 40;
constexpr int gap = 16;

QColor amountColor(const ui::Theme &theme, AmountKind kind)
{
    switch (kind) {
    case AmountKind::income:
        return theme.finance.income;
    case AmountKind::expense:
        return theme.finance.expense;
    case AmountKind::transfer:
        return theme.finance.transfer;
    case AmountKind::muted:
        return theme.colors.onSurfaceVariant;
    case AmountKind::plain:
        break;
    }
    // Plain amounts leave the switch and take the ordinary text colour.
    return theme.colors.onSurface;
}

void paintHeading(QPainter &painter, const QRect &band, const ListRow &row, const ui::Theme &theme)
{
    // The label sits low in its row, so the space above it separates the groups.
    painter.setFont(theme.text.labelMedium);
    painter.setPen(theme.colors.onSurfaceVariant);
    const QRect text = band.adjusted(sidePadding, 0, -sidePadding, -8);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                     painter.fontMetrics().elidedText(row.title, Qt::ElideRight, text.width()));
}

// What paint gathers from the style option and the view for one tile, so that the painting
// functions need neither.
struct TileState {
    bool hovered = false;
    bool pressed = false;
    bool selected = false;
    bool focused = false;
    bool hideValues = false;
};

// The trailing column: the amount and, below it, the mark. Gives the width it took.
int paintTrailing(QPainter &painter, const QRect &band, const ListRow &row, const ui::Theme &theme, bool hide)
{
    const int right = band.right() - sidePadding;
    const QFont amountFont = ui::styled(theme.text.titleSmall, 600);
    const QFont markFont = theme.text.labelSmall;
    // A row without an amount gives an empty text even when values are hidden, so the placeholder
    // appears only where there is an amount to hide.
    const QString amount = !row.amountCents ? QString()
                           : hide           ? hiddenMoneyText()
                                            : moneyText(*row.amountCents, row.amountSign);
    const int amountWidth = amount.isEmpty() ? 0 : QFontMetrics(amountFont).horizontalAdvance(amount);
    const int markWidth = row.mark.isEmpty() ? 0 : QFontMetrics(markFont).horizontalAdvance(row.mark);
    const int width = std::max(amountWidth, markWidth);
    // Zero tells paintTile that there is no trailing column, so it leaves out the gap as well.
    if (width == 0) {
        return 0;
    }
    const int amountHeight = QFontMetrics(amountFont).height();
    const int markHeight = row.mark.isEmpty() ? 0 : QFontMetrics(markFont).height();
    int top = band.center().y() - (amountHeight + markHeight) / 2;
    if (!amount.isEmpty()) {
        painter.setFont(amountFont);
        painter.setPen(amountColor(theme, row.amountKind));
        painter.drawText(QRect(right - width, top, width, amountHeight), Qt::AlignRight | Qt::AlignVCenter, amount);
        top += amountHeight;
    }
    if (!row.mark.isEmpty()) {
        painter.setFont(markFont);
        painter.setPen(theme.colors.tertiary);
        painter.drawText(QRect(right - width, top, width, markHeight), Qt::AlignRight | Qt::AlignVCenter, row.mark);
    }
    return width;
}

void paintTile(QPainter &painter, const QRect &band, const ListRow &row, const ui::Theme &theme,
               const TileState &state)
{
    QPainterPath shape;
    shape.addRect(QRectF(band));
    if (state.selected) {
        // The selection is filled first, so the hover, press and focus layer is blended over it.
        painter.fillPath(shape, ui::withOpacity(theme.colors.secondaryContainer, 0.9));
    }
    paintStateLayer(painter, shape, theme.colors.onSurface, state.hovered, state.pressed, state.focused);

    int left = band.left() + sidePadding;
    if (row.hasAvatar()) {
        const QRectF circle(left, band.center().y() - avatarSize / 2.0 + 0.5, avatarSize, avatarSize);
        // A glyph set on the row wins; the icon key is looked up only when there is none.
        const Glyph glyph = row.glyph.isNull() ? iconFor(row.iconKey) : row.glyph;
        paintEntityAvatar(painter, circle, glyph, QColor::fromRgba(row.color), theme.isDark());
        // With an avatar the text starts 16 + 40 + 16 = 72 from the band's left edge, without one
        // at 16.
        left += avatarSize + gap;
    }
    // The trailing column is painted before the text because its width decides how much is left
    // for the title and subtitle.
    const int trailing = paintTrailing(painter, band, row, theme, state.hideValues);
    const int right = band.right() - sidePadding - (trailing > 0 ? trailing + gap : 0);
    // In a band of width 600 starting at 0, band.right() is 599; with a trailing column of 80 the
    // text ends at 599 - 16 - 96 = 487, and with an avatar it gets 487 - 72 = 415. A very narrow
    // band would give a negative width, so it stops at zero.
    const int textWidth = std::max(0, right - left);

    const QFontMetrics titleMetrics(theme.text.bodyLarge);
    const QFontMetrics subtitleMetrics(theme.text.bodyMedium);
    const bool hasSubtitle = !row.subtitle.isEmpty();
    // Title and subtitle are centred as one block with 2 between them; a title alone is centred by
    // itself.
    const int blockHeight = titleMetrics.height() + (hasSubtitle ? 2 + subtitleMetrics.height() : 0);
    int top = band.center().y() - blockHeight / 2;
    painter.setFont(theme.text.bodyLarge);
    painter.setPen(theme.colors.onSurface);
    painter.drawText(QRect(left, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(row.title, Qt::ElideRight, textWidth));
    if (hasSubtitle) {
        top += titleMetrics.height() + 2;
        painter.setFont(theme.text.bodyMedium);
        painter.setPen(theme.colors.onSurfaceVariant);
        painter.drawText(QRect(left, top, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         subtitleMetrics.elidedText(row.subtitle.shown(state.hideValues), Qt::ElideRight, textWidth));
    }
}

}  // namespace

void ListTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast gives null when the delegate paints for another kind of widget; the row then fills
    // its whole rectangle, with no pressed or focused look and with its values shown.
    const auto *view = qobject_cast<const RowListView *>(option.widget);
    const ListRow row = index.data(RowListModel::RowRole).value<ListRow>();
    const ui::Theme &theme = themeOf(option.widget);
    const QRect band = view != nullptr ? view->contentBand(option.rect) : option.rect;
    // The painter is shared with the other rows, so the font, pen and hints set here are put back
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.heading) {
        paintHeading(*painter, band, row, theme);
    } else {
        TileState state;
        state.hovered = (option.state & QStyle::State_MouseOver) != 0;
        state.selected = (option.state & QStyle::State_Selected) != 0;
        state.pressed = view != nullptr && view->pressedIndex() == index;
        // Qt's focus flag alone is not enough: the view must hold the focus itself and
        // showsFocusRing must agree.
        state.focused = (option.state & QStyle::State_HasFocus) != 0 && view != nullptr && view->hasFocus()
                        && showsFocusRing(view);
        state.hideValues = view != nullptr && view->hidesValues();
        paintTile(*painter, band, row, theme, state);
    }
    painter->restore();
}

QSize ListTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const auto *view = qobject_cast<const RowListView *>(option.widget);
    // Only the height matters, as a vertical list stretches its rows to the viewport; a width of 1
    // never makes the contents wider than that.
    return {1, view != nullptr ? view->rowHeight() : RowListView::defaultRowHeight};
}

RowListView::RowListView(QWidget *parent) : QListView(parent), _hideValues(new HideValuesFollower(this))
{
    setItemDelegate(new ListTileDelegate(this));
    // One measured size serves all rows, which holds because sizeHint does not look at the row:
    // headings are as high as tiles.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt sends mouse moves only while a button is held, and hovering could not
    // be followed.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Hiding values changes no row height, so a repaint is enough and no new layout is needed.
    connect(_hideValues, &HideValuesFollower::changed, viewport(), qOverload<>(&QWidget::update));
}

void RowListView::setMaximumContentWidth(int width)
{
    _maximumContentWidth = width;
    viewport()->update();
}

QRect RowListView::contentBand(const QRect &rowRect) const
{
    const int full = viewport()->width();
    // A viewport of 1000 with a maximum of 600 gives a band of 600 starting at 200; a viewport of
    // 400 is used whole, starting at 0.
    const int width = std::min(full, _maximumContentWidth);
    return {(full - width) / 2, rowRect.top(), width, rowRect.height()};
}

void RowListView::setRowHeight(int height)
{
    _rowHeight = height;
    // The uniform size is measured once; a new height needs a new layout.
    scheduleDelayedItemsLayout();
}

void RowListView::setEndRoom(int room)
{
    _endRoom = room;
    updateGeometries();
}

bool RowListView::hidesValues() const
{
    return _hideValues->hidden();
}

QString RowListView::currentId() const
{
    // Without a current row the index is invalid and the result is an empty string.
    return currentIndex().data(RowListModel::IdRole).toString();
}

bool RowListView::selectId(const QString &id)
{
    if (model() == nullptr) {
        return false;
    }
    // The search starts at the first row and stops at the first match. It runs on the view's own
    // model, so behind a filter a row that is filtered out is not found and the current row stays
    // as it was.
    const QModelIndexList found = model()->match(model()->index(0, 0), RowListModel::IdRole, id, 1, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    setCurrentIndex(found.first());
    return true;
}

bool RowListView::event(QEvent *event)
{
    if (isThemeChange(event)) {
        viewport()->update();
    }
    return QListView::event(event);
}

void RowListView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Kept as a persistent index, so it follows its row if the model inserts or removes rows
        // before the release.
        _pressed = indexAt(event->position().toPoint());
        viewport()->update();
    }
}

void RowListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex pressed = _pressed;
    // Cleared before the base handler and activate run, so whatever they set off no longer finds a
    // pressed row.
    _pressed = QPersistentModelIndex();
    // Reading the flag also resets it, so it holds back one release and not the next click.
    const bool secondOfDoubleClick = std::exchange(_releaseEndsDoubleClick, false);
    viewport()->update();
    QListView::mouseReleaseEvent(event);
    // The release must land on the row that was pressed: pressing one row and letting go over
    // another activates neither.
    if (event->button() == Qt::LeftButton && !secondOfDoubleClick && pressed.isValid()
        && indexAt(event->position().toPoint()) == pressed) {
        activate(pressed);
    }
}

void RowListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of a double click already activated the row; the release that ends the
    // double click does not activate it again.
    _releaseEndsDoubleClick = event->button() == Qt::LeftButton;
    event->accept();
}

void RowListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Holding the key down activates once. The repeats are still accepted below, so they reach
        // neither QListView nor the parent.
        if (currentIndex().isValid() && !event->isAutoRepeat()) {
            activate(currentIndex());
        }
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void RowListView::updateGeometries()
{
    // The base call comes first because it sets the range from the contents alone, which would
    // undo the wider range set below.
    QListView::updateGeometries();
    if (_endRoom <= 0) {
        return;
    }
    // With the bar shown as needed, a range widened by the end room shows the bar, the narrower
    // viewport makes Qt reset the range, the bar hides, and so on for ever. Whether the bar is
    // needed depends on heights alone (rows are uniform and never wrap), so the view decides it
    // once from them; its showing or hiding cannot change the answer.
    const int maximum = std::max(0, contentsSize().height() + _endRoom - viewport()->height());
    if (_managesScrollBar || verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        // Once the policy is changed below it no longer reads as needed, so this flag remembers
        // that the view is in charge. A policy fixed beforehand by the caller is left alone.
        _managesScrollBar = true;
        // Contents of 500 with an end room of 80 in a viewport of 400 give a maximum of 180 and
        // show the bar; in a viewport of 600 the result is below zero, becomes 0, and the bar is
        // hidden.
        const Qt::ScrollBarPolicy policy = maximum > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        // Changing the policy can resize the viewport and lead back into this method; the
        // comparison lets that inner call end without another change.
        if (verticalScrollBarPolicy() != policy) {
            setVerticalScrollBarPolicy(policy);
        }
    }
    QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() != maximum) {
        bar->setRange(0, maximum);
    }
}

void RowListView::activate(const QModelIndex &index)
{
    // Mouse and keyboard both end here, so this one check keeps headings from being activated by
    // either.
    if (!index.isValid() || index.data(RowListModel::HeadingRole).toBool()) {
        return;
    }
    // The id is sent rather than the index, so receivers do not depend on the row's position in a
    // filtered or changing list.
    emit rowActivated(index.data(RowListModel::IdRole).toString());
}

}  // namespace vorlek::ui
