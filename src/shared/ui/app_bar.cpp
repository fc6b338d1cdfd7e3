/*
 * Builds a page header from a column with a fixed-height row on top and optional content below.
 * The row holds the back arrow, the title or its replacement, and then the actions in the order
 * they were added. `applyTheme` pushes the on-header colour into the title and the icon buttons;
 * it runs at construction, after each icon button is added and on theme events. The background
 * takes its colours from the theme at each paint.
 */
#include "shared/ui/app_bar.h"

#include "shared/ui/button.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

AppBar::AppBar(const QString &title, QWidget *parent)
    : QWidget(parent),
      _column(new QVBoxLayout(this)),
      _row(new QHBoxLayout),
      _back(new IconButton(glyphs::arrowBack, QStringLiteral("Voltar"))),
      _title(new Label(title, &ui::TextTheme::titleLarge))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    auto *rowBox = new QWidget;
    // The height is read from the theme only here, so a later theme change does not alter it.
    rowBox->setFixedHeight(themeOf(this).shapes.appBarHeight);
    rowBox->setLayout(_row);
    _row->setContentsMargins(16, 0, 8, 0);
    _row->setSpacing(4);
    _row->addWidget(_back);
    _row->addSpacing(4);
    _row->addWidget(_title, 1);
    _column->addWidget(rowBox);
    _back->hide();
    _title->setElided(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(_back, &QAbstractButton::clicked, this, &AppBar::backRequested);
    applyTheme();
}

void AppBar::setTitle(const QString &title)
{
    _title->setText(title);
}

QString AppBar::title() const
{
    return _title->text();
}

void AppBar::setBackButtonVisible(bool visible)
{
    _back->setVisible(visible);
    // The left margin is 16 without the arrow and 4 with it; the constructor starts in the first
    // state.
    _row->setContentsMargins(visible ? 4 : 16, 0, 8, 0);
}

IconButton *AppBar::addAction(Glyph glyph, const QString &tooltip)
{
    auto *action = new IconButton(glyph, tooltip);
    // Kept as a plain pointer that `applyTheme` follows each time, so callers must not delete the
    // returned button while the bar lives.
    _actions.append(action);
    _row->addWidget(action);
    applyTheme();
    return action;
}

void AppBar::addActionWidget(QWidget *widget)
{
    _row->addWidget(widget);
    if (auto *button = qobject_cast<IconButton *>(widget)) {
        // Tracked weakly, since the page that made the button may delete it before the bar.
        _actionWidgets.append(button);
        applyTheme();
    } else if (auto *textButton = qobject_cast<Button *>(widget)) {
        // The bar is the header colour, which can be the primary colour a text button uses.
        textButton->setContentColor(&ui::FinanceColors::onHeader);
    }
}

void AppBar::setTitleWidget(QWidget *widget)
{
    if (_titleWidget == widget) {
        return;
    }
    // The old element is only hidden and stays a child of the row, so it can be set again later;
    // `setBottom`, in contrast, deletes what it replaces.
    if (_titleWidget != nullptr) {
        _row->removeWidget(_titleWidget);
        _titleWidget->hide();
    }
    _titleWidget = widget;
    if (widget != nullptr) {
        // Goes right after the hidden title with the same stretch, so it takes over the title's
        // width and the actions stay at the end.
        _row->insertWidget(_row->indexOf(_title) + 1, widget, 1);
        widget->show();
    }
    _title->setVisible(widget == nullptr);
}

void AppBar::setBottom(QWidget *bottom)
{
    if (_bottom != nullptr) {
        _column->removeWidget(_bottom);
        _bottom->deleteLater();
    }
    _bottom = bottom;
    if (bottom != nullptr) {
        _column->addWidget(bottom);
    }
    _column->setContentsMargins(0, 0, 0, bottom != nullptr ? 6 : 0);
}

void AppBar::applyTheme()
{
    const ui::Theme &theme = themeOf(this);
    const QColor onHeader = theme.finance.onHeader;
    _title->setFontRole(&ui::TextTheme::titleLarge, 600);
    _title->setCustomColor(onHeader);
    _back->setIconColor(onHeader);
    for (IconButton *action : std::as_const(_actions)) {
        action->setIconColor(onHeader);
    }
    for (const QPointer<IconButton> &action : std::as_const(_actionWidgets)) {
        if (action != nullptr) {
            action->setIconColor(onHeader);
        }
    }
}

void AppBar::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(QRectF(rect()), CornerRadii::bottom(theme.shapes.appBarBottomRadius)),
                     theme.finance.header);
}

bool AppBar::event(QEvent *event)
{
    if (asksForTheme(event)) {
        applyTheme();
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
