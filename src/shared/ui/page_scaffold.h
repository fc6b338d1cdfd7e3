#pragma once

#include "shared/icons/glyph.h"

#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QAction;
class QLineEdit;
class QScrollArea;
class QStackedLayout;

namespace vorlek::ui {

class AppBar;
class Button;
class EmptyState;
class ErrorState;
class IconButton;
class Label;
class NoticeBanner;
class OverflowMenu;
class RenderScheduler;
class RowListModel;
class RowListView;

// What the body of a page shows.
enum class PageState { content, loading, empty, error, notFound };

// The skeleton of every screen: the app bar (title, back button on pushed pages, actions, an
// overflow menu and a search mode), a scrolling body in the content width, a slot for the
// floating button that leaves room at the end of the body, and the uniform loading, empty,
// error and not-found states. Its render runs at most once per event-loop turn, however many
// of the page's providers changed in it.
class PageScaffold : public QWidget {
    Q_OBJECT

public:
    // `contentWidth`: the screens' caps, 760, 820 or 1100.
    explicit PageScaffold(const QString &title, int contentWidth = 760, QWidget *parent = nullptr);

    AppBar *appBar() const { return _appBar; }
    void setTitle(const QString &title);
    int contentWidth() const { return _contentWidth; }

    // Pushed pages show a back arrow; pressing it, Escape or Alt+Left emits `backRequested`.
    void setBackVisible(bool visible);
    IconButton *addAction(Glyph glyph, const QString &tooltip);
    // Items of the "more" menu, which the first item adds at the end of the bar.
    QAction *addOverflowItem(Glyph glyph, const QString &text, bool destructive = false);
    OverflowMenu *overflowMenu() const { return _overflow; }

    // A search button (tooltip "Buscar") at this point of the actions; while searching the title
    // gives way to a field with `hint` and the button closes the search ("Fechar busca"),
    // emptying its text.
    void enableSearch(const QString &hint);
    bool isSearching() const { return _searching; }
    void setSearching(bool searching);
    QString searchText() const;
    QLineEdit *searchField() const { return _searchField; }

    // The body: any content, scrolled inside the content width; or a list view, which scrolls
    // itself and paints its rows in the content width.
    void setBody(QWidget *content);
    void setListBody(RowListView *list);
    QWidget *body() const { return _body; }
    // A line between the app bar and the body, in the content width, shown in every state of the
    // body (a list's "clear filters" stays above its empty state); none removes it.
    void setBodyHeader(QWidget *header);

    // A warning under the app bar, in the content width and in every state of the body (entries
    // of the profile that could not be read); an empty text takes it away.
    void setNotice(const QString &text);
    QString notice() const;

    // The floating button, at the bottom right above the body.
    void setFloatingButton(QWidget *button);

    PageState state() const { return _state; }
    void showContent();
    void showLoading();
    // The empty state is the page's own (icon, title, message, action).
    void setEmptyState(EmptyState *empty);
    void showEmpty();
    // pt-BR text, shown whole however long; with `retry`, or else the page's retry action, a
    // "Tentar novamente" button below it.
    void showError(const QString &text, std::function<void()> retry = {});
    // What "Tentar novamente" does where the page gives nothing else: read again what failed.
    void setRetryAction(std::function<void()> retry);
    void showNotFound(const QString &title, const QString &message);
    QString errorText() const;

    // The state that follows a list model: loading, its error after `errorPrefix`, empty when no
    // row is shown (in `shown`, a filter over the model, when given), else the content.
    void followList(RowListModel *model, const QString &errorPrefix, QAbstractItemModel *shown = nullptr);

    // The page's render, run at most once per event-loop turn by `scheduleRender`.
    void setRender(std::function<void()> render);
    void scheduleRender();
    RenderScheduler *renderScheduler() const { return _render; }

signals:
    void backRequested();
    void searchChanged(const QString &text);
    void searchingChanged(bool searching);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setState(PageState state);
    ErrorState *errorState();
    void applySearchTheme();
    void placeFloatingButton();
    int endRoom() const;
    void applyEndRoom();
    void showListState(RowListModel *model, const QString &errorPrefix, QAbstractItemModel *shown);

    AppBar *_appBar;
    QStackedLayout *_stack;
    QWidget *_noticeHolder;
    NoticeBanner *_notice;
    QWidget *_bodyHeader = nullptr;
    QWidget *_contentHolder;
    QWidget *_body = nullptr;
    QScrollArea *_scroll = nullptr;
    RowListView *_list = nullptr;
    QWidget *_loading;
    QWidget *_emptyHolder;
    EmptyState *_empty = nullptr;
    ErrorState *_error = nullptr;
    std::function<void()> _pageRetry;
    QWidget *_notFound;
    Label *_notFoundTitle;
    Label *_notFoundMessage;
    QWidget *_floating = nullptr;
    OverflowMenu *_overflow = nullptr;
    IconButton *_searchButton = nullptr;
    QLineEdit *_searchField = nullptr;
    bool _searching = false;
    bool _backVisible = false;
    PageState _state = PageState::content;
    int _contentWidth;
    RenderScheduler *_render;
};

}  // namespace vorlek::ui
