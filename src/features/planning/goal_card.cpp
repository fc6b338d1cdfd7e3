/*
 * Shows a savings goal as a card and as a detail sheet, and runs the actions started from them.
 * GoalCard builds its widgets once; setProgress then refreshes them in place and swaps only the
 * avatar when the goal's colour or icon changes. GoalDetail works the other way: render discards
 * its content and builds it again, with a new card, whenever a provider it watches reports a
 * change. Archiving and deleting run as guarded coroutines that wait for the repository and check
 * the guard before they go on, and those that finish the sheet's work call `close`.
 */
#include "features/planning/goal_card.h"

#include "app/pages/app_context.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/planning_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "features/planning/planning_forms.h"
#include "shared/icons/glyph.h"
#include "features/planning/planning_view_model.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/level_bar.h"
#include "shared/display/money_text.h"
#include "shared/display/section_header.h"
#include "shared/ui/button.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorlek::features {

// The figures start as placeholders, which placeColouredParts and refreshFigures fill from
// `_progress` at the end. The widgets are made without a parent; the layouts hand them to the
// card, which then owns them.
GoalCard::GoalCard(GoalProgress progress, bool compact, QWidget *parent)
    : ui::Card(parent), _progress(std::move(progress)), _top(new QHBoxLayout), _layout(body()),
      _name(new ui::Label({}, &ui::TextTheme::titleMedium)), _saved(new ui::MoneyText(0)), _target(new ui::MoneyText(0)),
      _percent(new ui::Label({}, &ui::TextTheme::titleMedium)), _bar(new ui::LevelBar(0, Qt::transparent)), _status(new ui::Label({}, &ui::TextTheme::bodySmall)),
      _follower(new ui::HideValuesFollower(this))
{
    setObjectName(QStringLiteral("goalCard"));
    setClickable(true);
    _layout->setContentsMargins(16, 16, 16, 16);
    _layout->setSpacing(10);

    _top->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    _name->setElided(true);
    texts->addWidget(_name);
    auto *amounts = new QHBoxLayout;
    amounts->setContentsMargins(0, 0, 0, 0);
    amounts->setSpacing(0);
    _saved->setFont(ui::styled(_saved->font(), 700));
    amounts->addWidget(_saved);
    amounts->addWidget(new ui::Label(QStringLiteral(" de "), &ui::TextTheme::bodyMedium,
                                     &ui::ColorScheme::onSurfaceVariant));
    amounts->addWidget(_target);
    amounts->addStretch();
    texts->addLayout(amounts);
    // The stretch gives the texts all the spare width, so the percentage stays at the right edge
    // and a long name is cut instead of pushing it out.
    _top->addLayout(texts, 1);
    _percent->setObjectName(QStringLiteral("goalPercent"));
    _percent->setFontRole(&ui::TextTheme::titleMedium, 700);
    _top->addWidget(_percent);
    _layout->addLayout(_top);
    _layout->addWidget(_bar);

    _status->setObjectName(QStringLiteral("goalStatus"));
    _status->setWordWrap(true);
    _layout->addWidget(_status);
    connect(_follower, &ui::HideValuesFollower::changed, this, &GoalCard::refreshStatus);

    // In a compact or archived card `_withdraw` stays null, and refreshFigures has to test for
    // that.
    if (!compact && !_progress.goal.archived) {
        auto *buttons = new QHBoxLayout;
        auto *deposit = new ui::Button(QStringLiteral("Guardar"), ui::Button::Variant::tonal);
        deposit->setGlyph(ui::glyphs::add);
        _withdraw = new ui::Button(QStringLiteral("Retirar"), ui::Button::Variant::text);
        _withdraw->setGlyph(ui::glyphs::remove);
        buttons->addWidget(deposit);
        buttons->addWidget(_withdraw);
        buttons->addStretch();
        _layout->addLayout(buttons);
        // Both handlers read `_progress` at the click, so after a setProgress they open the form
        // with the newest goal.
        connect(deposit, &ui::Button::clicked, this, [this] { openEntryForm(this, _progress.goal, true); });
        connect(_withdraw, &ui::Button::clicked, this, [this] { openEntryForm(this, _progress.goal, false); });
    }
    connect(this, &ui::Card::clicked, this, [this] { openGoalDetail(this, _progress.goal.id); });
    placeColouredParts();
    refreshFigures();
}

void GoalCard::setProgress(GoalProgress progress)
{
    // Has to be compared before the move below overwrites the old goal. When only amounts or the
    // name change, the avatar is kept.
    const bool recolour = progress.goal.color != _progress.goal.color || progress.goal.icon != _progress.goal.icon;
    _progress = std::move(progress);
    if (recolour) {
        placeColouredParts();
    }
    refreshFigures();
}

void GoalCard::placeColouredParts()
{
    // The avatar takes its colour and icon when made: a new one takes the old one's place.
    auto *avatar = ui::EntityAvatar::fromKey(_progress.goal.color, _progress.goal.icon, 40);
    if (_avatar != nullptr) {
        // The layout hands back the old avatar's item, which is ours to free.
        delete _top->replaceWidget(_avatar, avatar);
        // replaceWidget only takes the old avatar out of the layout; the widget itself is still a
        // child of the card and would stay visible.
        delete _avatar;
    } else {
        // The first call comes from the constructor after the texts and the percentage were added,
        // so index 0 is what puts the avatar to their left.
        _top->insertWidget(0, avatar);
    }
    _avatar = avatar;
    const QColor color = QColor::fromRgba(_progress.goal.color);
    _bar->setColor(color);
    _percent->setCustomColor(color);
}

void GoalCard::refreshFigures()
{
    _name->setText(_progress.goal.name);
    // A clickable card takes the keyboard, so it reads as its goal.
    setAccessibleName(_progress.goal.name);
    _saved->setCents(_progress.savedCents);
    _target->setCents(_progress.goal.targetCents);
    _percent->setText(goalPercentText(_progress));
    _bar->setValue(_progress.ratio());
    // One saved cent is enough to enable the button; at zero there is nothing to take out.
    if (_withdraw != nullptr) {
        _withdraw->setEnabled(_progress.savedCents >= 1);
    }
    refreshStatus();
}

// Also runs alone when amounts are hidden or shown, because the status text is composed with that
// state. Both colours are set explicitly, as the same label can go from late back to on time.
void GoalCard::refreshStatus()
{
    _status->setText(goalStatusLine(_progress, _follower->hidden()));
    if (_progress.late()) {
        _status->setColorRole(&ui::ColorScheme::error);
    } else {
        _status->setColorRole(&ui::ColorScheme::onSurfaceVariant);
    }
}

namespace {

// The parameters are values, since a reference could dangle once the coroutine is suspended.
// `container` is the exception: the builder captures it by reference, so it has to outlive the
// form.
QCoro::Task<void> showDetail(ui::FlowGuard guard, QPointer<QWidget> from, QString goalId)
{
    app::AppContext *context = app::contextOf(from);
    if (context == nullptr) {
        co_return;
    }
    app::ProviderContainer &container = context->container;
    ui::FormBuilder<bool> builder = [&container, goalId](ui::FormCloser<bool> close) {
        return new GoalDetail(container, goalId, std::move(close));
    };
    co_await ui::showAdaptiveForm<bool>(from, std::move(builder));
    guard.check();
}

// If `work` fails with an exception, it leaves at the co_await and `close` is not called, so the
// detail stays open.
QCoro::Task<void> run(ui::FlowGuard guard, QCoro::Task<void> work, std::function<void(bool)> close)
{
    co_await std::move(work);
    guard.check();
    close(true);
}

// Declining ends the flow without calling `close`, so the detail stays open. The guard is checked
// after both waits, before the repository or `close` is used, because the widgets can go away
// while the dialog is up. The shared pointer keeps the repository alive throughout.
QCoro::Task<void> confirmDelete(ui::FlowGuard guard, QPointer<QWidget> from,
                                std::shared_ptr<PlanningRepository> repo, QString goalId,
                                std::function<void(bool)> close)
{
    const bool yes = co_await ui::confirm(from, {.title = QStringLiteral("Excluir meta?"),
                                                 .message = QStringLiteral("A meta e o histórico dela serão excluídos. "
                                                                           "Suas contas não mudam."),
                                                 .confirmLabel = QStringLiteral("Excluir"),
                                                 .destructive = true});
    guard.check();
    if (!yes) {
        co_return;
    }
    co_await repo->deleteGoal(goalId);
    guard.check();
    close(true);
}

// Leaves the detail open, unlike run and confirmDelete: the row disappears when the watched
// entries change and render builds the history again.
QCoro::Task<void> deleteEntry(ui::FlowGuard guard, std::shared_ptr<PlanningRepository> repo, QString entryId)
{
    co_await repo->deleteEntry(entryId);
    guard.check();
}

}  // namespace

// The QPointer turns null if the widget is destroyed, so the flow does not carry a dangling
// pointer.
void openGoalDetail(QWidget *from, QString goalId)
{
    const QPointer<QWidget> guarded(from);
    ui::runGuarded(from, [guarded, goalId](ui::FlowGuard guard) { return showDetail(guard, guarded, goalId); });
}

// The first render is called by hand, later ones come from the watcher. `_close` is kept for the
// edit, archive and delete buttons, which end the sheet with true.
GoalDetail::GoalDetail(app::ProviderContainer &container, QString goalId, std::function<void(bool)> close,
                       QWidget *parent)
    : QWidget(parent), _watcher(new app::ProviderWatcher(container, [this] { render(); }, this)),
      _goalId(std::move(goalId)), _close(std::move(close)), _layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("goalDetail"));
    _layout->setContentsMargins(0, 0, 0, 0);
    render();
}

namespace {

// Lists the stops in the order of the object tree, so an index means much the same place in two
// builds of the content. Disabled widgets are left out, such as "Retirar" with nothing saved, so
// the count can differ between builds. A null content, as before the first build, gives an empty
// list.
QList<QWidget *> keyboardStops(const QWidget *content)
{
    QList<QWidget *> stops;
    if (content == nullptr) {
        return stops;
    }
    for (QWidget *child : content->findChildren<QWidget *>()) {
        if ((child->focusPolicy() & Qt::TabFocus) != 0 && child->isEnabled()) {
            stops.append(child);
        }
    }
    return stops;
}

}  // namespace

void GoalDetail::render()
{
    // Each pass takes its watches anew; one that does not find the goal watches
    // goalProgressProvider alone.
    _watcher->clear();
    // The body is built anew on every change; the keyboard stays at its place in it, or the sheet
    // would be left with the focus on nothing and Tab would leave it.
    const qsizetype focused = keyboardStops(_content).indexOf(QApplication::focusWidget());
    // Also true on the first build and when nothing has the focus. A focus held elsewhere, say in
    // another window, is left where it is.
    const bool hadFocus = focused >= 0 || _content == nullptr || QApplication::focusWidget() == nullptr;
    // Comes after the focus index was read, since the focused widget can be among those destroyed
    // here.
    delete _content;
    _content = new QWidget;
    _layout->addWidget(_content);
    auto *layout = new QVBoxLayout(_content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    const QList<GoalProgress> goals = _watcher->watch(app::goalProgressProvider).valueOr();
    const auto found = std::find_if(goals.cbegin(), goals.cend(),
                                    [this](const GoalProgress &p) { return p.goal.id == _goalId; });
    // An empty list from valueOr ends here too. The fixed height keeps some room for the sheet,
    // and the watch on goalProgressProvider brings render back when the goal appears.
    if (found == goals.cend()) {
        _content->setFixedHeight(120);
        return;
    }
    const GoalProgress progress = *found;
    const auto entries = _watcher->watch(app::goalEntriesProvider).valueOr();
    const auto accounts = _watcher->watch(app::accountsByIdProvider);
    const auto repo = _watcher->watch(app::planningRepoProvider);

    auto *card = new GoalCard(progress, false);
    // This is the goal's own detail: its card opens nothing more.
    card->setClickable(false);
    layout->addWidget(card);
    // The line is left out both for a goal without an account and for an account id the map does
    // not hold, where value() would give a default account instead of a real name.
    if (progress.goal.accountId && accounts.contains(*progress.goal.accountId)) {
        layout->addWidget(new ui::Label(QStringLiteral("Dinheiro guardado em: ") + accounts.value(*progress.goal.accountId).name));
    }
    layout->addWidget(new ui::SectionHeader(QStringLiteral("Histórico")));

    // Filled before it is known whether a row will come. It has no parent until it is added to the
    // layout, so the empty case below has to delete it.
    auto *history = new ui::Card;
    auto *rows = history->body();
    rows->setContentsMargins(12, 8, 12, 8);
    bool any = false;
    for (const GoalEntry &entry : entries) {
        // Entries of other goals are passed over, so `any` tells whether this goal has a history,
        // not whether the list is empty.
        if (entry.goalId != _goalId) {
            continue;
        }
        any = true;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("entryRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        // The sign of the amount holds the direction: 500 gets the plus icon in the income colour,
        // -500 the minus icon in the expense colour.
        const bool deposit = entry.amountCents >= 1;
        const ui::FinanceRole colour = deposit ? &ui::FinanceColors::income : &ui::FinanceColors::expense;
        auto *icon = new ui::GlyphIcon(deposit ? ui::glyphs::addCircle : ui::glyphs::removeCircle, 24,
                                       &ui::ColorScheme::onSurfaceVariant);
        icon->setCustomColor(colour);
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new ui::MoneyText(entry.amountCents, {.color = colour, .sign = true}));
        QString when = formatIsoDate(entry.date);
        if (!entry.note.isEmpty()) {
            when += QStringLiteral(" · ") + entry.note;
        }
        auto *date = new ui::Label(when, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant);
        date->setElided(true);
        texts->addWidget(date);
        line->addLayout(texts, 1);
        auto *remove = new ui::IconButton(ui::glyphs::deleteForever, QStringLiteral("Excluir"));
        // The id is copied because `entry` refers into a list local to render, which is gone by
        // the time of a click.
        connect(remove, &ui::IconButton::clicked, this, [this, repo, id = entry.id] {
            ui::runGuarded(this, [repo, id](ui::FlowGuard guard) { return deleteEntry(guard, repo, id); });
        });
        line->addWidget(remove);
        rows->addWidget(row);
    }
    if (any) {
        layout->addWidget(history);
    } else {
        delete history;
        auto *none = new ui::Label(QStringLiteral("Nenhum valor guardado ainda."), &ui::TextTheme::bodyMedium,
                                   &ui::ColorScheme::onSurfaceVariant);
        none->setObjectName(QStringLiteral("noEntries"));
        layout->addWidget(none);
    }

    auto *actions = new QWidget;
    auto *flow = new ui::FlowLayout(actions);
    auto *edit = new ui::Button(QStringLiteral("Editar"), ui::Button::Variant::outlined);
    edit->setGlyph(ui::glyphs::edit);
    const bool archived = progress.goal.archived;
    auto *archive = new ui::Button(archived ? QStringLiteral("Reativar") : QStringLiteral("Arquivar"),
                                   ui::Button::Variant::outlined);
    archive->setGlyph(archived ? ui::glyphs::unarchive : ui::glyphs::archive);
    auto *remove = new ui::Button(QStringLiteral("Excluir"), ui::Button::Variant::outlined);
    remove->setGlyph(ui::glyphs::deleteForever);
    remove->setDestructive(true);
    flow->addWidget(edit);
    flow->addWidget(archive);
    flow->addWidget(remove);
    layout->addWidget(actions, 0, Qt::AlignHCenter);

    // The handlers below run after render has returned, so they hold their own copies of the goal
    // and the repository pointer.
    const Goal goal = progress.goal;
    connect(edit, &ui::Button::clicked, this, [this, goal] {
        // The form opens over the window, after the detail is gone.
        QWidget *window = this->window();
        _close(true);
        openGoalForm(window, goal);
    });
    connect(archive, &ui::Button::clicked, this, [this, repo, goal] {
        // The flow gets its own copy of the callback, so after the wait it need not reach `_close`
        // through the detail. The flag is inverted: an archived goal is passed false and becomes
        // active again.
        ui::runGuarded(this, [repo, goal, close = _close](ui::FlowGuard guard) {
            return run(guard, repo->setGoalArchived(goal.id, !goal.archived), close);
        });
    });
    connect(remove, &ui::Button::clicked, this, [this, repo, id = goal.id] {
        const QPointer<QWidget> from(this);
        ui::runGuarded(this, [from, repo, id, close = _close](ui::FlowGuard guard) {
            return confirmDelete(guard, from, repo, id, close);
        });
    });
    // Stands last because the stops can be counted only once the new content is complete. With the
    // focus at index 7 and 6 stops left, the clamp gives 5, the last one; the -1 of a first build
    // gives 0, the first.
    if (hadFocus) {
        const QList<QWidget *> stops = keyboardStops(_content);
        if (!stops.isEmpty()) {
            stops.at(std::clamp<qsizetype>(focused, 0, stops.size() - 1))->setFocus(Qt::OtherFocusReason);
        }
    }
}

}  // namespace vorlek::features
