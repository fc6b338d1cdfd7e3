/*
 * Shows categories by kind on two tabs and runs the actions on them. Provider changes and tab
 * switches schedule a render, which watches the providers anew, keeps the full list in _categories
 * and binds the rows of the current tab. Each action looks its category up in that list, then
 * starts a guarded coroutine with copies of what it needs. The flows check their guard after an
 * await before they touch the page again, because the page may have gone in the meantime. They
 * write through the repository and leave the list to the next render.
 */
#include "features/categories/categories_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "features/categories/category_form.h"
#include "features/categories/category_view.h"
#include "shared/display/empty_state.h"
#include "shared/display/list_binding.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/overflow_menu.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/tab_bar.h"

#include <QVBoxLayout>

namespace vorlek::features {

namespace {

using Repository = std::shared_ptr<CategoriesRepository>;

// The flows here are started with the page as owner, which makes it the anchor for their dialogs
// and messages. The cast gives null for an owner that is not a widget.
QWidget *pageOf(const ui::FlowGuard &guard)
{
    return qobject_cast<QWidget *>(guard.owner());
}

QCoro::Task<void> openForm(ui::FlowGuard guard, app::AppContext *context, CategoryKind kind,
                           std::optional<Category> category)
{
    co_await showCategoryForm(pageOf(guard), *context, kind, category);
}

// The record is a copy from before the change: for an active category, true is stored, while
// archiveMessage still receives archived as false and has to word its text from that earlier
// state.
QCoro::Task<void> toggleArchivedFlow(ui::FlowGuard guard, Repository repository, Category category)
{
    co_await repository->setArchived(category.id, !category.archived);
    guard.check();
    ui::showMessage(pageOf(guard), archiveMessage(category));
}

// The sheet that picks the category taking over the records; none when cancelled.
QWidget *buildMergeSheet(const Category &deleted, qint64 uses, const QList<Category> &targets,
                         const ui::FormCloser<Category> &close)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("mergeSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(new ui::Label(QStringLiteral("Excluir ") + quoted(deleted.name), &ui::TextTheme::titleLarge));
    auto *text = new ui::Label(mergeUsageText(uses));
    text->setWordWrap(true);
    layout->addWidget(text);
    // Without a target there is nothing to choose, so the sheet explains this and leaves
    // cancelling as its only button.
    if (targets.isEmpty()) {
        auto *none = new ui::Label(QStringLiteral("Não há outra categoria deste tipo. Crie uma antes de excluir esta."));
        none->setWordWrap(true);
        layout->addWidget(none);
    } else {
        // Owned by the sheet because a view does not take ownership of its model.
        auto *model = new ui::RowListModel(sheet);
        ui::ListRows rows;
        for (const Category &target : targets) {
            rows.append(categoryRow(target));
        }
        model->setRows(rows);
        auto *list = new ui::RowListView;
        list->setObjectName(QStringLiteral("mergeTargets"));
        // The keyboard lands on this list, so it reads as the choice it offers.
        list->setAccessibleName(QStringLiteral("Categoria que recebe os registros"));
        list->setModel(model);
        constexpr int visibleRows = 6;
        // Up to six rows fit without scrolling: two targets give two row heights plus 4 pixels,
        // ten targets give six row heights plus 4 and the rest scrolls. The list is not empty in
        // this branch, so at least one row shows.
        list->setFixedHeight(list->rowHeight() * std::min<int>(visibleRows, static_cast<int>(rows.size())) + 4);
        // The targets are captured by value because the builder's reference is gone by the time a
        // row is activated. The row carries only an id, and the whole category is handed to close
        // so that the flow can also name it.
        QObject::connect(list, &ui::RowListView::rowActivated, list, [targets, close](const QString &id) {
            for (const Category &target : targets) {
                if (target.id == id) {
                    close(target);
                }
            }
        });
        layout->addWidget(list);
    }
    auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text);
    cancel->setObjectName(QStringLiteral("mergeCancel"));
    // The sheet does not know what hosts it, so it climbs its parents to the nearest modal overlay
    // and finishes that one. No category is passed to close on this path, and deleteFlow then
    // stops without deleting.
    QObject::connect(cancel, &QAbstractButton::clicked, sheet, [sheet] {
        for (QWidget *widget = sheet; widget != nullptr; widget = widget->parentWidget()) {
            if (auto *overlay = qobject_cast<ui::ModalOverlay *>(widget)) {
                overlay->finish(false);
                return;
            }
        }
    });
    layout->addWidget(cancel, 0, Qt::AlignRight);
    return sheet;
}

// Usage decides the path. A count of 0 asks for a plain confirmation and removes the category; a
// count of 3 opens the merge sheet, which tells the user about the 3 uses, and the category goes
// only once another one takes over its records.
QCoro::Task<void> deleteFlow(ui::FlowGuard guard, app::AppContext *context, Category category)
{
    const Repository repository = context->container.read(app::categoriesRepoProvider);
    const qint64 uses = co_await repository->usage(category.id);
    guard.check();
    if (uses == 0) {
        const bool confirmed = co_await ui::confirm(
            pageOf(guard),
            {.title = QStringLiteral("Excluir ") + quoted(category.name) + QStringLiteral("?"),
             .message = QStringLiteral("Nenhum lançamento usa esta categoria. Ela será apagada deste perfil (e dos "
                                       "aparelhos sincronizados)."),
             .confirmLabel = QStringLiteral("Excluir"),
             .destructive = true});
        guard.check();
        if (!confirmed) {
            co_return;
        }
        co_await repository->remove(category.id);
        guard.check();
        ui::showMessage(pageOf(guard), quoted(category.name) + QStringLiteral(" excluída."));
        co_return;
    }
    // Read from the provider after the usage query has returned, so the choices reflect the list
    // at that moment and not the one on screen when the deletion began.
    const QList<Category> targets =
        mergeTargets(context->container.read(app::categoriesProvider).valueOr(), category);
    // Captures copies, since the adaptive form calls the builder on its own terms and the sheet's
    // handlers need the data later.
    ui::FormBuilder<Category> builder = [category, uses, targets](ui::FormCloser<Category> close) -> QWidget * {
        return buildMergeSheet(category, uses, targets, close);
    };
    const std::optional<Category> target = co_await ui::showAdaptiveForm<Category>(pageOf(guard), builder);
    guard.check();
    if (!target) {
        co_return;
    }
    // The order of the ids matters: the first category disappears, the second receives its
    // records. Swapping them would delete the one the user chose to keep.
    co_await repository->mergeInto(category.id, target->id);
    guard.check();
    ui::showMessage(pageOf(guard), quoted(category.name) + QStringLiteral(" excluída. Os registros foram para ") +
                                       quoted(target->name) + QStringLiteral("."));
}

// The texts describe the groups found when the button was pressed, but the closing message uses
// the number the repository reports, which may differ if the categories changed while the dialog
// was open.
QCoro::Task<void> removeDuplicatesFlow(ui::FlowGuard guard, Repository repository, ConfirmTexts texts)
{
    const bool confirmed = co_await ui::confirm(
        pageOf(guard), {.title = texts.title, .message = texts.message, .confirmLabel = QStringLiteral("Juntar repetidas")});
    guard.check();
    if (!confirmed) {
        co_return;
    }
    const int merged = co_await repository->removeDuplicates();
    guard.check();
    ui::showMessage(pageOf(guard), duplicatesRemovedMessage(merged));
}

}  // namespace

// Builds the fixed parts once and leaves whatever depends on data to render. The watcher's
// callback only schedules a render, so a provider change does not rebuild the list from within its
// own notification.
CategoriesPage::CategoriesPage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Categorias"), 760, parent),
      _context(context),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this)),
      _tabs(new ui::TabBar({QStringLiteral("Despesas"), QStringLiteral("Receitas")})),
      _duplicates(new ui::Button(QString(), ui::Button::Variant::text)),
      _model(new ui::RowListModel(this)),
      _list(new CategoryList)
{
    setObjectName(QStringLiteral("CategoriesPage"));
    _duplicates->setObjectName(QStringLiteral("removeDuplicatesButton"));
    // Hidden until a render has counted repeated names, so an empty label is not shown.
    _duplicates->hide();
    appBar()->addActionWidget(_duplicates);
    appBar()->setBottom(_tabs);
    connect(_duplicates, &QAbstractButton::clicked, this, &CategoriesPage::removeDuplicates);
    connect(_tabs, &ui::TabBar::currentChanged, this, [this] { scheduleRender(); });

    _list->setModel(_model);
    _list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_list, &ui::RowListView::rowActivated, this, &CategoriesPage::openEditForm);
    connect(_list, &QWidget::customContextMenuRequested, this, &CategoriesPage::showRowMenu);
    // A second way to the row menu: the list itself supplies the id and the anchor, whereas a
    // context menu request brings only a position that showRowMenu must resolve.
    connect(_list, &CategoryList::menuRequested, this, &CategoriesPage::openRowMenu);
    setListBody(_list);
    setEmptyState(new ui::EmptyState(ui::glyphs::category, QStringLiteral("Nenhuma categoria"),
                                     QStringLiteral("Crie categorias para organizar seus lançamentos.")));
    followList(_model, QStringLiteral("Erro: "));

    auto *fab = new ui::FloatingActionButton(ui::glyphs::add, QStringLiteral("Nova categoria"));
    fab->setObjectName(QStringLiteral("newCategoryButton"));
    connect(fab, &QAbstractButton::clicked, this, &CategoriesPage::openNewForm);
    setFloatingButton(fab);

    setRender([this] { render(); });
    // Captures the container and not the page, as the retry concerns the failed providers and
    // needs nothing from the widgets.
    setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    // The first render runs directly: the providers are watched only inside render, so without
    // this call no change would ever schedule one.
    render();
}

// Index 1 is income because the tabs were created in the order expenses, income. Other indexes,
// including -1 for no tab, fall back to expense.
CategoryKind CategoriesPage::currentKind() const
{
    return _tabs->currentIndex() == 1 ? CategoryKind::income : CategoryKind::expense;
}

void CategoriesPage::render()
{
    // Drops the previous subscriptions before the calls below register them again; otherwise they
    // would pile up with each render.
    _watcher->clear();
    setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &value = _watcher->watch(app::categoriesProvider);
    _categories = value.valueOr();
    const CategoryKind kind = currentKind();
    // The binding receives the whole provider value, not just the list, so loading and failure can
    // be told apart from an empty tab. The kind is fixed here for the row mapping.
    ui::bindList(*_model, value, [kind](const QList<Category> &categories) { return categoryTabRows(categories, kind); });
    // Counts over the full list and not the current tab, so the button shows the same number on
    // both tabs.
    const int count = duplicateCount(CategoriesRepository::duplicateGroups(_categories));
    _duplicates->setText(removeDuplicatesLabel(count));
    _duplicates->setVisible(count > 0);
}

// Returns a copy, which stays valid in a running flow even after the next render replaces
// _categories. An id that is no longer listed gives no value, and the callers then do nothing.
std::optional<Category> CategoriesPage::categoryOf(const QString &id) const
{
    for (const Category &category : _categories) {
        if (category.id == id) {
            return category;
        }
    }
    return std::nullopt;
}

// The tab is read now, so the new category takes the kind on display when the form was requested.
void CategoriesPage::openNewForm()
{
    ui::runGuarded(this, [context = &_context, kind = currentKind()](ui::FlowGuard guard) {
        return openForm(guard, context, kind, std::nullopt);
    });
}

void CategoriesPage::openEditForm(const QString &id)
{
    const auto category = categoryOf(id);
    if (!category) {
        return;
    }
    ui::runGuarded(this, [context = &_context, category](ui::FlowGuard guard) {
        // The kind comes from the category itself, so the form is right even if the other tab is
        // selected.
        return openForm(guard, context, category->kind, category);
    });
}

void CategoriesPage::toggleArchived(const QString &id)
{
    const auto category = categoryOf(id);
    if (!category) {
        return;
    }
    ui::runGuarded(this, [repository = _context.container.read(app::categoriesRepoProvider), category = *category](
                             ui::FlowGuard guard) { return toggleArchivedFlow(guard, repository, category); });
}

void CategoriesPage::deleteCategory(const QString &id)
{
    const auto category = categoryOf(id);
    if (!category) {
        return;
    }
    ui::runGuarded(this, [context = &_context, category = *category](ui::FlowGuard guard) {
        return deleteFlow(guard, context, category);
    });
}

void CategoriesPage::removeDuplicates()
{
    const auto groups = CategoriesRepository::duplicateGroups(_categories);
    const int count = duplicateCount(groups);
    // The button is hidden at zero, but this method is public and can be called without it; there
    // is then nothing to confirm.
    if (count == 0) {
        return;
    }
    ui::runGuarded(this, [repository = _context.container.read(app::categoriesRepoProvider),
                          texts = removeDuplicatesTexts(groups, count)](ui::FlowGuard guard) {
        return removeDuplicatesFlow(guard, repository, texts);
    });
}

// The position is relative to the viewport, as with any scroll area, so both the row lookup and
// the global mapping go through it. A request off the rows, for example from the keyboard, finds
// no id and falls back to the current row.
void CategoriesPage::showRowMenu(const QPoint &position)
{
    const QString id = _list->indexAt(position).data(ui::RowListModel::IdRole).toString();
    openRowMenu(id.isEmpty() ? _list->currentId() : id, _list->viewport()->mapToGlobal(position));
}

// The actions keep the id instead of the record, so they look the category up again when
// triggered. One that vanished while the menu was open is ignored.
void CategoriesPage::openRowMenu(const QString &id, const QPoint &anchor)
{
    const auto category = categoryOf(id);
    if (!category) {
        return;
    }
    auto *menu = new ui::OverflowMenu(_list);
    // A new menu is created for each request; without this they would stay as children of the list
    // until the page closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Mais opções"));
    const QString categoryId = category->id;
    connect(menu->addItem(category->archived ? ui::glyphs::unarchive : ui::glyphs::archive,
                          category->archived ? QStringLiteral("Reativar") : QStringLiteral("Arquivar")),
            &QAction::triggered, this, [this, categoryId] { toggleArchived(categoryId); });
    connect(menu->addItem(ui::glyphs::deleteForever, QStringLiteral("Excluir"), true), &QAction::triggered, this,
            [this, categoryId] { deleteCategory(categoryId); });
    menu->popup(anchor);
}

}  // namespace vorlek::features
