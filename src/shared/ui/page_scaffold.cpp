/*
 * Assembles a page from an app bar, a notice, an optional fixed header and a stack that shows one
 * state at a time: content, loading, empty, error or not found. `setState` makes the switch, and
 * the `show...` methods fill in their state before calling it; `followList` drives them from a
 * model. The content is either a scroll area around a widget or a list, and setting one discards
 * the other. A floating button lies outside the layout, so the page positions it by hand and has
 * the content leave room for it at its end.
 */
#include "shared/ui/page_scaffold.h"

#include "shared/display/content_width.h"
#include "shared/display/empty_state.h"
#include "shared/display/error_state.h"
#include "shared/display/notice_banner.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/overflow_menu.h"
#include "shared/ui/progress.h"
#include "shared/ui/render_scheduler.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

constexpr Glyph moreVert{0xe5d4};
constexpr Glyph searchOff{0xe5cd};
// Used both to place the button and to compute the room under the content, so the two stay in
// step.
constexpr int floatingMargin = 16;

// Equal stretches above and below keep the children in the vertical middle. The holder becomes
// their parent.
QWidget *centredColumn(QWidget *parent, const QList<QWidget *> &children)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    for (QWidget *child : children) {
        column->addWidget(child, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return holder;
}

}  // namespace

PageScaffold::PageScaffold(const QString &title, int contentWidth, QWidget *parent)
    : QWidget(parent),
      _appBar(new AppBar(title)),
      _stack(new QStackedLayout),
      _notice(new NoticeBanner),
      _contentHolder(new QWidget),
      _emptyHolder(new QWidget),
      _notFoundTitle(new Label({}, &ui::TextTheme::titleMedium)),
      _notFoundMessage(new Label({}, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant)),
      _contentWidth(contentWidth),
      _render(new RenderScheduler({}, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_appBar);
    auto *noticeBox = new QWidget;
    auto *noticeMargins = new QVBoxLayout(noticeBox);
    noticeMargins->setContentsMargins(16, 12, 16, 0);
    noticeMargins->addWidget(_notice);
    _noticeHolder = new ContentWidth(noticeBox, contentWidth);
    // The holder is hidden, not just the banner, so that the margins around an empty notice take
    // no height.
    _noticeHolder->hide();
    column->addWidget(_noticeHolder);
    // The stack has the only stretch factor and takes whatever height the bars above leave.
    column->addLayout(_stack, 1);

    auto *contentLayout = new QVBoxLayout(_contentHolder);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new ProgressIndicator(ProgressIndicator::Shape::circular);
    _loading = centredColumn(nullptr, {spinner});
    (new QVBoxLayout(_emptyHolder))->setContentsMargins(24, 24, 24, 24);
    _notFoundTitle->setAlignment(Qt::AlignCenter);
    _notFoundMessage->setAlignment(Qt::AlignCenter);
    _notFoundMessage->setWordWrap(true);
    _notFound = centredColumn(nullptr, {_notFoundTitle, _notFoundMessage});
    // The first page added to a stacked layout becomes the current one, so a new page shows its
    // content holder until a state is set.
    for (QWidget *page : {_contentHolder, _loading, _emptyHolder, _notFound}) {
        _stack->addWidget(page);
    }
    connect(_appBar, &AppBar::backRequested, this, &PageScaffold::backRequested);
}

void PageScaffold::setTitle(const QString &title)
{
    // Read before the bar changes: a body still named after the old title is renamed, while one
    // with another name keeps it.
    const QString before = _appBar->title();
    _appBar->setTitle(title);
    // The body speaks as the page, unless it was given a name of its own.
    for (QWidget *body : {static_cast<QWidget *>(_scroll), static_cast<QWidget *>(_list)}) {
        if (body != nullptr && body->accessibleName() == before) {
            body->setAccessibleName(title);
        }
    }
}

void PageScaffold::setBackVisible(bool visible)
{
    // Also remembered here because Escape, Alt+Left and the mouse's back button work only while
    // the back button is visible.
    _backVisible = visible;
    _appBar->setBackButtonVisible(visible);
}

IconButton *PageScaffold::addAction(Glyph glyph, const QString &tooltip)
{
    return _appBar->addAction(glyph, tooltip);
}

QAction *PageScaffold::addOverflowItem(Glyph glyph, const QString &text, bool destructive)
{
    // The button and its menu are made with the first item, so pages without such items show no
    // empty menu. The menu is a child of the button, goes away with it and takes its theme from
    // it.
    if (_overflow == nullptr) {
        IconButton *more = _appBar->addAction(moreVert, QStringLiteral("Mais opções"));
        more->setObjectName(QStringLiteral("overflowButton"));
        _overflow = new OverflowMenu(more);
        connect(more, &QAbstractButton::clicked, _overflow, [more, menu = _overflow] {
            // popup, never exec: the menu must not run an event loop of its own.
            menu->popup(more->mapToGlobal(QPoint(more->width() - menu->sizeHint().width(), more->height())));
        });
    }
    return _overflow->addItem(glyph, text, destructive);
}

void PageScaffold::enableSearch(const QString &hint)
{
    // A second call changes nothing; the first hint stays.
    if (_searchButton != nullptr) {
        return;
    }
    _searchButton = _appBar->addAction(glyphs::search, QStringLiteral("Buscar"));
    _searchButton->setObjectName(QStringLiteral("searchButton"));
    // The page owns the field from the start: the app bar holds it only while searching, and a
    // page left without ever searching must take it along.
    _searchField = new QLineEdit(this);
    _searchField->setObjectName(QStringLiteral("searchField"));
    _searchField->setFrame(false);
    _searchField->setPlaceholderText(hint);
    // A placeholder is no name to assistive tools.
    _searchField->setAccessibleName(!hint.isEmpty() ? hint : QStringLiteral("Buscar"));
    _searchField->hide();
    // The field was created after any theme change so far, so its colours are set once by hand.
    applySearchTheme();
    connect(_searchButton, &QAbstractButton::clicked, this, [this] { setSearching(!_searching); });
    // Emptying the field counts as a change too, so closing a search that had text also emits
    // `searchChanged`.
    connect(_searchField, &QLineEdit::textChanged, this, &PageScaffold::searchChanged);
}

void PageScaffold::setSearching(bool searching)
{
    // Does nothing before `enableSearch`, when there is neither button nor field, and emits no
    // signal when the state stays the same.
    if (_searchButton == nullptr || searching == _searching) {
        return;
    }
    _searching = searching;
    _searchButton->setGlyph(searching ? searchOff : glyphs::search);
    _searchButton->setToolTip(searching ? QStringLiteral("Fechar busca") : QStringLiteral("Buscar"));
    _searchButton->setAccessibleName(_searchButton->toolTip());
    if (searching) {
        _appBar->setTitleWidget(_searchField);
        _searchField->setFocus(Qt::OtherFocusReason);
    } else {
        // Closing the search empties it, so the list is no longer narrowed by it.
        _searchField->clear();
        _appBar->setTitleWidget(nullptr);
    }
    emit searchingChanged(searching);
}

QString PageScaffold::searchText() const
{
    return _searchField != nullptr ? _searchField->text() : QString();
}

void PageScaffold::applySearchTheme()
{
    // Theme changes also reach pages that never enabled search.
    if (_searchField == nullptr) {
        return;
    }
    const ui::Theme &theme = themeOf(this);
    QPalette palette = _searchField->palette();
    // Lets the app bar's own colour show through the field.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.finance.onHeader);
    palette.setColor(QPalette::PlaceholderText, ui::withOpacity(theme.finance.onHeader, 0.7));
    _searchField->setPalette(palette);
    _searchField->setFont(theme.text.titleMedium);
}

// The scroll area is kept from one call to the next and only its contents are replaced. After a
// list body it is made anew, since `setListBody` discards it.
void PageScaffold::setBody(QWidget *content)
{
    if (_scroll == nullptr) {
        _scroll = new QScrollArea;
        _scroll->setFrameShape(QFrame::NoFrame);
        // The body takes the keyboard to scroll; it speaks as the page.
        _scroll->setAccessibleName(_appBar->title());
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->viewport()->setAutoFillBackground(false);
    }
    if (_list != nullptr) {
        _contentHolder->layout()->removeWidget(_list);
        _list->deleteLater();
        _list = nullptr;
    }
    // `takeWidget` hands ownership to the caller, so the old holder is deleted here, at once and
    // with its child widgets. The new content must therefore not be part of the old. On the first
    // call there is nothing to take, and deleting null does nothing.
    delete _scroll->takeWidget();
    _body = content;
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ContentWidth(content, _contentWidth));
    // Keeps content shorter than the page at the top.
    column->addStretch(1);
    _scroll->setWidget(holder);
    _contentHolder->layout()->addWidget(_scroll);
    // The holder is new and has no bottom margin yet, even if the floating button was set long
    // before.
    applyEndRoom();
}

// `_bodyHeader` is the width-limiting wrapper, not the widget passed in. The header stays in place
// while the body below scrolls or changes state; null removes it.
void PageScaffold::setBodyHeader(QWidget *header)
{
    if (_bodyHeader != nullptr) {
        _bodyHeader->deleteLater();
        _bodyHeader = nullptr;
    }
    if (header == nullptr) {
        return;
    }
    _bodyHeader = new ContentWidth(header, _contentWidth);
    // Under the app bar and its notice, above the stack of body states.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(_noticeHolder) + 1, _bodyHeader);
}

void PageScaffold::setListBody(RowListView *list)
{
    // Dropping the scroll area also drops the body inside it.
    if (_scroll != nullptr) {
        _contentHolder->layout()->removeWidget(_scroll);
        _scroll->deleteLater();
        _scroll = nullptr;
    }
    // Passing the current list again is allowed and does not delete it.
    if (_list != nullptr && _list != list) {
        _contentHolder->layout()->removeWidget(_list);
        _list->deleteLater();
    }
    _list = list;
    _body = list;
    // The keyboard reaches the list itself; unless it has a name of its own it speaks as the page.
    if (list->accessibleName().isEmpty()) {
        list->setAccessibleName(_appBar->title());
    }
    list->setMaximumContentWidth(_contentWidth);
    _contentHolder->layout()->addWidget(list);
    applyEndRoom();
}

void PageScaffold::setNotice(const QString &text)
{
    _notice->setText(text);
    _noticeHolder->setVisible(!text.isEmpty());
}

QString PageScaffold::notice() const
{
    return _notice->text();
}

// The page becomes the button's parent and schedules a different, earlier button for deletion.
// Null takes the button away and gives its room back to the content.
void PageScaffold::setFloatingButton(QWidget *button)
{
    if (_floating != nullptr && _floating != button) {
        _floating->deleteLater();
    }
    _floating = button;
    if (button != nullptr) {
        button->setParent(this);
        // Changing the parent hides a widget, so it must be shown explicitly.
        button->show();
        button->raise();
    }
    placeFloatingButton();
    applyEndRoom();
}

// A button 56 high needs 56 + 2 * 16 = 88, which lets the end of the content scroll clear of it.
int PageScaffold::endRoom() const
{
    return _floating != nullptr ? _floating->sizeHint().height() + 2 * floatingMargin : 0;
}

// Has to run after a change of either the button or the body, as the room is stored in the body
// and a new body starts without it.
void PageScaffold::applyEndRoom()
{
    if (_list != nullptr) {
        _list->setEndRoom(endRoom());
    }
    if (_scroll != nullptr && _scroll->widget() != nullptr) {
        _scroll->widget()->layout()->setContentsMargins(0, 0, 0, endRoom());
    }
}

void PageScaffold::placeFloatingButton()
{
    if (_floating == nullptr) {
        return;
    }
    const QSize size = _floating->sizeHint();
    // Anchored to the bottom right corner: on a page of 400 by 600, a 56 pixel square button lands
    // at 328, 528.
    _floating->setGeometry(width() - size.width() - floatingMargin, height() - size.height() - floatingMargin,
                           size.width(), size.height());
    _floating->raise();
}

void PageScaffold::setState(PageState state)
{
    _state = state;
    QWidget *shown = _contentHolder;
    switch (state) {
    case PageState::content:
        break;
    case PageState::loading:
        shown = _loading;
        break;
    case PageState::empty:
        shown = _emptyHolder;
        break;
    case PageState::error:
        // May create the error page, which is why it is asked for here and not taken from the
        // field.
        shown = errorState();
        break;
    case PageState::notFound:
        shown = _notFound;
        break;
    }
    _stack->setCurrentWidget(shown);
    // The stack raises the state it shows, which would bury the floating button under it.
    if (_floating != nullptr) {
        _floating->raise();
    }
}

void PageScaffold::showContent()
{
    setState(PageState::content);
}

void PageScaffold::showLoading()
{
    setState(PageState::loading);
}

// Only fills the empty state; `showEmpty` makes it visible. A replaced widget is scheduled for
// deletion, while setting the same one again keeps it.
void PageScaffold::setEmptyState(EmptyState *empty)
{
    if (_empty != nullptr && _empty != empty) {
        _empty->deleteLater();
    }
    _empty = empty;
    if (empty != nullptr) {
        _emptyHolder->layout()->addWidget(empty);
    }
}

void PageScaffold::showEmpty()
{
    setState(PageState::empty);
}

void PageScaffold::setRetryAction(std::function<void()> retry)
{
    _pageRetry = std::move(retry);
}

void PageScaffold::showError(const QString &text, std::function<void()> retry)
{
    // A retry given for this error wins over the page's own. The choice is made now, so a later
    // `setRetryAction` does not alter an error already set.
    errorState()->setError(text, retry ? std::move(retry) : _pageRetry);
    setState(PageState::error);
}

QString PageScaffold::errorText() const
{
    return _error != nullptr ? _error->text() : QString();
}

ErrorState *PageScaffold::errorState()
{
    // Made on the first error: its scroll area would otherwise be the first that a search of the
    // page's children for the body's scroll area finds.
    if (_error == nullptr) {
        _error = new ErrorState;
        _stack->addWidget(_error);
    }
    return _error;
}

void PageScaffold::showNotFound(const QString &title, const QString &message)
{
    _notFoundTitle->setText(title);
    _notFoundMessage->setText(message);
    // An empty message is hidden so that it leaves no blank line under the title.
    _notFoundMessage->setVisible(!message.isEmpty());
    setState(PageState::notFound);
}

// `model` supplies the status and `shown`, such as a filter over it, the row count, so a search
// without matches shows the empty state although the model has rows. The handler reads `model` on
// signals from `shown` too, so `model` must live as long as `shown` can send them.
void PageScaffold::followList(RowListModel *model, const QString &errorPrefix, QAbstractItemModel *shown)
{
    QAbstractItemModel *counted = shown != nullptr ? shown : model;
    const auto refresh = [this, model, errorPrefix, counted] { showListState(model, errorPrefix, counted); };
    connect(model, &RowListModel::statusChanged, this, refresh);
    connect(counted, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(counted, &QAbstractItemModel::rowsRemoved, this, refresh);
    connect(counted, &QAbstractItemModel::modelReset, this, refresh);
    connect(counted, &QAbstractItemModel::layoutChanged, this, refresh);
    // The model may have settled before the connections were made, so the state is set once
    // without waiting for a signal.
    refresh();
}

void PageScaffold::showListState(RowListModel *model, const QString &errorPrefix, QAbstractItemModel *shown)
{
    // Status comes before rows: while loading or after an error, rows already present are not
    // shown. Only a ready model is judged by its count.
    switch (model->status()) {
    case ListStatus::loading:
        showLoading();
        return;
    case ListStatus::error:
        // No retry is passed, so the page's own action from `setRetryAction` applies.
        showError(errorPrefix + model->errorText());
        return;
    case ListStatus::ready:
        break;
    }
    if (shown->rowCount() == 0) {
        showEmpty();
    } else {
        showContent();
    }
}

void PageScaffold::setRender(std::function<void()> render)
{
    // Replaces the scheduler at once, starting with the empty one from the constructor, so
    // `_render` is not null when `scheduleRender` uses it.
    delete _render;
    _render = new RenderScheduler(std::move(render), this);
}

void PageScaffold::scheduleRender()
{
    _render->schedule();
}

bool PageScaffold::event(QEvent *event)
{
    if (isThemeChange(event)) {
        applySearchTheme();
    }
    return QWidget::event(event);
}

void PageScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the floating button, so it would otherwise stay where the old size put it.
    placeFloatingButton();
}

void PageScaffold::keyPressEvent(QKeyEvent *event)
{
    const bool escape = event->key() == Qt::Key_Escape;
    const bool altLeft = event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier;
    // Comes before the back handling, so Escape during a search closes just the search and a
    // second Escape goes back. Alt+Left goes back even while searching.
    if (escape && _searching) {
        setSearching(false);
        return;
    }
    // Without a visible back button these keys fall through to the base class, and a parent can
    // still use them.
    if ((escape || altLeft) && _backVisible) {
        emit backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageScaffold::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton && _backVisible) {
        emit backRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace vorlek::ui
