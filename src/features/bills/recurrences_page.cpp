/*
 * Lists the recurring series in an active and an ended card and lets an active one be stopped. A
 * render reads the series, the pending entries, the categories and today's date through the
 * watcher, then empties the layout and builds the rows anew; the watcher's callback schedules the
 * next render. Stopping runs as a guarded coroutine that asks first and then calls the repository.
 * It does not touch the rows, which change only when a later render rebuilds them.
 */
#include "features/bills/recurrences_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/data_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "features/bills/bill_avatar.h"
#include "shared/icons/glyph.h"
#include "features/bills/recurrences_view.h"
#include "shared/display/empty_state.h"
#include "shared/display/money_text.h"
#include "shared/display/section_header.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/card.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

// takeAt hands the layout item to the caller, hence the delete. The widget is hidden at once so
// that old rows do not show among the new ones, and deleted later because one of its own signals
// may still be running. A stretch has no widget, so only its item is deleted.
void clearLayout(QVBoxLayout *layout)
{
    while (auto *item = layout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The series is taken by value and so lives in the coroutine while the dialog is open, even if its
// row is rebuilt. The context is a reference and must outlive the flow.
QCoro::Task<void> stopSeries(ui::FlowGuard guard, QWidget *page, app::AppContext &context, Recurrence series)
{
    const bool confirmed = co_await ui::confirm(
        page, {.title = QStringLiteral("Parar de repetir?"),
               .message = QStringLiteral("As próximas ocorrências pendentes serão removidas. O que já foi pago, e o que "
                                         "já venceu, continua no histórico."),
               .confirmLabel = QStringLiteral("Parar"),
               .destructive = true});
    // The page may have closed behind the dialog, so this comes before anything else is done with
    // it.
    guard.check();
    if (!confirmed) {
        co_return;
    }
    const auto repository = context.container.read(app::recurrencesRepoProvider);
    co_await repository->stop(std::move(series));
    // The series is already stopped at this point; the check protects only the message, which
    // needs a living page.
    guard.check();
    ui::showMessage(page, QStringLiteral("Recorrência encerrada."));
}

}  // namespace

RecurrencesPage::RecurrencesPage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Recorrências"), 760, parent),
      _context(context),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this))
{
    setObjectName(QStringLiteral("RecurrencesPage"));
    setBackVisible(true);
    connect(this, &ui::PageScaffold::backRequested, this, [this] { _context.router.pop(); });
    auto *content = new QWidget;
    _layout = new QVBoxLayout(content);
    _layout->setContentsMargins(16, 16, 16, 16);
    _layout->setSpacing(12);
    setBody(content);
    // Set before the first render is scheduled, as is _layout, which render() fills and would
    // otherwise find null.
    setRender([this] { render(); });
    setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    scheduleRender();
}

void RecurrencesPage::render()
{
    // The watches are registered afresh on each render. They come before the first return, so a
    // page that shows an error or the loading state still reacts when one of the sources changes.
    _watcher->clear();
    setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &series = _watcher->watch(app::recurrencesProvider);
    const auto &pendingValue = _watcher->watch(app::pendingProvider);
    _categories = _watcher->watch(app::categoriesByIdProvider);
    const QString today = toIsoDate(_watcher->watch(app::clockProvider)->today());
    if (const std::exception_ptr failure = app::failureWithoutValue(series, pendingValue)) {
        showError(QStringLiteral("Erro ao carregar as recorrências: ") + ui::userMessage(failure));
        return;
    }
    // Only the series are waited for. If the pending entries have no value yet, their list is
    // empty and the rows appear without a next date.
    if (!series.hasValue()) {
        showLoading();
        return;
    }
    showContent();
    clearLayout(_layout);
    const QList<TransactionRecord> pending = pendingValue.valueOr();
    const auto split = splitRecurrences(*series.latest(), today);
    // The empty state replaces the cards and also the hint about editing occurrences, which would
    // have nothing to refer to.
    if (split.active.isEmpty() && split.ended.isEmpty()) {
        _layout->addWidget(new ui::EmptyState(
            ui::glyphs::autorenew, QStringLiteral("Nenhuma recorrência"),
            QStringLiteral("Ao criar um lançamento, ligue \"Repetir\" para ele se repetir todo mês, semana ou ano.")));
        _layout->addStretch(1);
        return;
    }
    // One flag sets three things: the card's object name, the stop button and whether the subtitle
    // names the next occurrence.
    const auto cardOf = [&](const QList<Recurrence> &rows, bool canStop) {
        auto *card = new ui::Card;
        card->setObjectName(canStop ? QStringLiteral("activeSeries") : QStringLiteral("endedSeries"));
        card->body()->setContentsMargins(0, 4, 0, 4);
        card->body()->setSpacing(0);
        for (const auto &one : rows) {
            card->body()->addWidget(rowOf(one, pending, canStop));
        }
        return card;
    };
    if (!split.active.isEmpty()) {
        _layout->addWidget(cardOf(split.active, true));
    }
    if (!split.ended.isEmpty()) {
        _layout->addWidget(new ui::SectionHeader(QStringLiteral("Encerradas")));
        _layout->addWidget(cardOf(split.ended, false));
    }
    auto *hint = new ui::ListTile(
        QStringLiteral("Para mudar valor, conta ou dia, abra uma das ocorrências e escolha \"Esta e as próximas\" ao salvar."));
    hint->setLeadingGlyph(ui::glyphs::info);
    hint->titleLabel()->setWordWrap(true);
    hint->titleLabel()->setFontRole(&ui::TextTheme::bodySmall);
    hint->titleLabel()->setColorRole(&ui::ColorScheme::onSurfaceVariant);
    _layout->addWidget(hint);
    _layout->addStretch(1);
}

// Relies on _categories, which render() fills before it builds the rows.
QWidget *RecurrencesPage::rowOf(const Recurrence &series, const QList<TransactionRecord> &pending, bool canStop)
{
    const auto view = recurrenceRowView(series, _categories, nextOccurrence(pending, series.id), canStop);
    auto *tile = new ui::ListTile(view.title, view.subtitle);
    tile->setObjectName(QStringLiteral("series-") + series.id);
    tile->titleLabel()->setElided(true);
    // A series without a category and one whose category id is unknown both get the repeat glyph.
    if (view.category) {
        tile->setLeading(new BillAvatar(ui::iconFor(view.category->icon), AvatarTone::given,
                                        QColor::fromRgba(view.category->color), false));
    } else {
        tile->setLeading(new BillAvatar(ui::glyphs::autorenew, AvatarTone::transfer, {}, false));
    }
    auto *trailing = new QWidget;
    auto *layout = new QHBoxLayout(trailing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The amount arrives signed from recurrenceRowView, so it is not negated again here; the sign
    // option is set for income alone.
    layout->addWidget(new ui::MoneyText(
        view.amountCents, {.color = view.income ? &ui::FinanceColors::income : &ui::FinanceColors::expense, .sign = view.income}));
    if (canStop) {
        auto *stopButton = new ui::IconButton(ui::glyphs::stopCircle, QStringLiteral("Parar de repetir"));
        stopButton->setObjectName(QStringLiteral("stop"));
        // The lambda copies the series, because the reference points into lists that end with the
        // current render while the button stays.
        connect(stopButton, &QAbstractButton::clicked, this, [this, series] { stop(series); });
        layout->addWidget(stopButton);
    }
    tile->setTrailing(trailing);
    return tile;
}

void RecurrencesPage::stop(const Recurrence &series)
{
    // Errors of the store are left to the application's handler; the repository writes in one
    // transaction, so a failure leaves the series as it was.
    ui::runGuarded(this, [this, series](ui::FlowGuard guard) { return stopSeries(guard, this, _context, series); });
}

}  // namespace vorlek::features
