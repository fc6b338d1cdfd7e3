/*
 * Measures and paints the budget rows as one list whose rows share a single height.
 * BudgetList::fitRows builds the rows' bottom lines at the current text width, finds out whether
 * one of them needs two lines, and sets the row height and the list's height from that. The
 * delegate gets no flag for this: paint recognises the two-line layout by comparing the view's row
 * height with budgetRowHeight. Measuring and painting therefore have to use the same helpers, and
 * fitRows has to run after a change to the rows, the width or the hidden state.
 */
#include "features/planning/budget_list.h"

#include "features/planning/planning_view_model.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/money_format.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

#include <algorithm>

namespace vorlek::features {

namespace {

// These sizes feed both budgetRowHeight and the painting code, so a gap changed in one has to
// change in the other or the texts leave the row.
constexpr int sidePadding = 16;
constexpr int verticalPadding = 12;
constexpr int avatarSize = 40;
constexpr int avatarGap = 12;
constexpr int barHeight = 8;
constexpr int lineGap = 8;
constexpr int partsGap = 12;

// The fonts and texts of one row's bottom line.
struct BottomLine {
    QFont font;
    QString spent;
    QString limit;
    QString word;
    QString rest;
    bool passed = false;

    int spentPartWidth() const
    {
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(spent + QStringLiteral(" de ") + limit);
    }
    int restPartWidth() const { return QFontMetrics(font).horizontalAdvance(word + rest); }
};

// Fitting and painting both take their texts from here, so a hidden amount is measured as the
// placeholder that is painted, not as the figure behind it.
BottomLine bottomLine(const ui::Theme &theme, const BudgetRowFigures &figures, bool hidden)
{
    const auto money = [hidden](qint64 cents) { return hidden ? ui::hiddenMoneyText() : ui::moneyText(cents); };
    const BudgetRemainder remainder = budgetRemainder(figures.spentCents, figures.limitCents);
    return {theme.text.bodyMedium, money(figures.spentCents), money(figures.limitCents), remainder.word,
            money(remainder.cents), remainder.passed};
}

// What remains beside the avatar: a band 360 wide gives 360 - 32 - 40 - 12 = 276.
int textWidthOf(const QRect &band)
{
    return band.width() - 2 * sidePadding - avatarSize - avatarGap;
}

// An exact fit stays on one line: at a text width of 276, parts of 150 and 114 with the gap of 12
// make 276 and fit; one pixel more stacks them.
bool stacked(const BottomLine &line, int textWidth)
{
    return line.spentPartWidth() + partsGap + line.restPartWidth() > textWidth;
}

// With a title and a line both 20 high, one line gives 12 + 20 + 8 + 8 + 8 + 20 + 12 = 88 and two
// give 110. The extra 2 is the same step paintBudgetRow takes before its second line.
int budgetRowHeight(const ui::Theme &theme, bool twoLines)
{
    const int title = QFontMetrics(theme.text.titleSmall).height();
    const int line = QFontMetrics(theme.text.bodyMedium).height();
    return verticalPadding + title + lineGap + barHeight + lineGap + line + (twoLines ? 2 + line : 0) + verticalPadding;
}

void paintLeading(QPainter &painter, const QRect &box, const ui::ListRow &row, const BudgetRowFigures &figures,
                  const ui::Theme &theme)
{
    if (figures.categoryKnown) {
        ui::paintEntityAvatar(painter, QRectF(box), ui::iconFor(row.iconKey), QColor::fromRgba(row.color), theme.isDark());
    } else {
        ui::paintGlyph(painter, QRectF(box), ui::glyphs::labelOutline, theme.colors.onSurfaceVariant, 24);
    }
}

void paintBar(QPainter &painter, const QRectF &track, double ratio, const QColor &color)
{
    const qreal radius = barHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withOpacity(color, 0.18));
    painter.drawRoundedRect(track, radius, radius);
    // A ratio of 1.3 fills the track and a negative one leaves it empty, so the bar stays within
    // its ends.
    const double fill = std::clamp(ratio, 0.0, 1.0);
    if (fill > 0) {
        painter.save();
        // The full rounded shape is drawn through a clip as wide as the fill, so even a tiny share
        // follows the track's round left end. The restore then drops the clip, which would
        // otherwise cut what is painted later.
        painter.setClipRect(QRectF(track.left(), track.top(), track.width() * fill, track.height()));
        painter.setBrush(color);
        painter.drawRoundedRect(track, radius, radius);
        painter.restore();
    }
}

// Draws the texts one after the other from `left`, each in its colour.
void paintRun(QPainter &painter, int left, int top, int height, const QList<std::pair<QString, QColor>> &parts)
{
    const QFontMetrics metrics(painter.font());
    for (const auto &[text, color] : parts) {
        const int width = metrics.horizontalAdvance(text);
        painter.setPen(color);
        // The box is one pixel wider than the measured text, as drawText clips to it, while `left`
        // moves by the measured width alone, so no gap opens between the parts.
        painter.drawText(QRect(left, top, width + 1, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        left += width;
    }
}

void paintBudgetRow(QPainter &painter, const QRect &band, const ui::ListRow &row, const ui::Theme &theme,
                    bool hidden, bool listStacked)
{
    const auto figures = row.extra.value<BudgetRowFigures>();
    const QColor levelColor = budgetColor(theme, figures.level);
    const int left = band.left() + sidePadding + avatarSize + avatarGap;
    const int width = textWidthOf(band);
    int top = band.top() + verticalPadding;
    paintLeading(painter, QRect(band.left() + sidePadding, top, avatarSize, avatarSize), row, figures, theme);

    const QFont percentFont = ui::styled(theme.text.titleSmall, 700);
    const QString percent = budgetPercentText(figures.spentCents, figures.limitCents);
    const int percentWidth = QFontMetrics(percentFont).horizontalAdvance(percent);
    const QFontMetrics titleMetrics(theme.text.titleSmall);
    // The percentage has priority and the name gets the rest: 276 - 40 - 12 = 224. In a very
    // narrow row the difference turns negative, hence the floor of zero.
    const int nameWidth = std::max(0, width - percentWidth - partsGap);
    painter.setFont(theme.text.titleSmall);
    painter.setPen(theme.colors.onSurface);
    painter.drawText(QRect(left, top, nameWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(row.title, Qt::ElideRight, nameWidth));
    painter.setFont(percentFont);
    painter.setPen(levelColor);
    painter.drawText(QRect(left + width - percentWidth, top, percentWidth, titleMetrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, percent);
    top += titleMetrics.height() + lineGap;

    paintBar(painter, QRectF(left, top, width, barHeight), figures.ratio, levelColor);
    top += barHeight + lineGap;

    const BottomLine line = bottomLine(theme, figures, hidden);
    const int lineHeight = QFontMetrics(line.font).height();
    painter.setFont(line.font);
    const QColor plain = theme.colors.onSurface;
    const QColor muted = theme.colors.onSurfaceVariant;
    paintRun(painter, left, top, lineHeight, {{line.spent, plain}, {QStringLiteral(" de "), muted}, {line.limit, plain}});
    // When one row needs two lines every row takes them, so that the rows read alike.
    if (listStacked || stacked(line, width)) {
        top += lineHeight + 2;
    }
    const int restLeft = left + width - line.restPartWidth();
    paintRun(painter, restLeft, top, lineHeight,
             {{line.word, line.passed ? levelColor : muted}, {line.rest, line.passed ? levelColor : plain}});
}

}  // namespace

// Outside a RowListView the row is painted over its whole rectangle, with its amounts shown and
// without pressed or focus marks.
void BudgetRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const ui::RowListView *>(option.widget);
    const auto row = index.data(ui::RowListModel::RowRole).value<ui::ListRow>();
    const ui::Theme &theme = ui::themeOf(option.widget);
    const QRect band = view != nullptr ? view->contentBand(option.rect) : option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRect(QRectF(band));
    if ((option.state & QStyle::State_Selected) != 0) {
        painter->fillPath(shape, ui::withOpacity(theme.colors.secondaryContainer, 0.9));
    }
    const bool focused = (option.state & QStyle::State_HasFocus) != 0 && view != nullptr && view->hasFocus()
                         && ui::showsFocusRing(view);
    ui::paintStateLayer(*painter, shape, theme.colors.onSurface, (option.state & QStyle::State_MouseOver) != 0,
                        view != nullptr && view->pressedIndex() == index, focused);
    // The two possible heights differ by a line and 2 pixels, so equality tells which layout
    // fitRows chose.
    const bool listStacked = view != nullptr && view->rowHeight() == budgetRowHeight(theme, true);
    paintBudgetRow(*painter, band, row, theme, view != nullptr && view->hidesValues(), listStacked);
    painter->restore();
}

QSize BudgetRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const auto *view = qobject_cast<const ui::RowListView *>(option.widget);
    return {1, view != nullptr ? view->rowHeight() : ui::RowListView::defaultRowHeight};
}

BudgetList::BudgetList(QWidget *parent)
    : ui::RowListView(parent), _model(new ui::RowListModel(this)), _hidden(new ui::HideValuesFollower(this))
{
    setObjectName(QStringLiteral("budgetList"));
    // The keyboard stops on the list, so it reads as what it holds.
    setAccessibleName(QStringLiteral("Limites por categoria"));
    setItemDelegate(new BudgetRowDelegate(this));
    setModel(_model);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Placeholders and real amounts differ in width, so the switch can change the number of lines.
    connect(_hidden, &ui::HideValuesFollower::changed, this, &BudgetList::fitRows);
    fitRows();
}

void BudgetList::setRows(ui::ListRows rows)
{
    _model->setRows(std::move(rows));
    fitRows();
}

void BudgetList::resizeEvent(QResizeEvent *event)
{
    ui::RowListView::resizeEvent(event);
    // fitRows may change the height and so bring a further resize; at an unchanged width it
    // arrives at the same height, and the chain ends there.
    fitRows();
}

void BudgetList::fitRows()
{
    const ui::Theme &theme = ui::themeOf(this);
    const int width = textWidthOf(contentBand(QRect(0, 0, 1, 1)));
    const bool hidden = hidesValues();
    const bool twoLines = std::any_of(_model->rows().cbegin(), _model->rows().cend(), [&](const ui::ListRow &row) {
        return stacked(bottomLine(theme, row.extra.value<BudgetRowFigures>(), hidden), width);
    });
    const int height = budgetRowHeight(theme, twoLines);
    if (height != rowHeight()) {
        setRowHeight(height);
    }
    // Three rows of 88 give 264, so the list has nothing of its own to scroll; without rows it
    // shrinks to 0.
    setFixedHeight(static_cast<int>(_model->rows().size()) * height);
}

}  // namespace vorlek::features
