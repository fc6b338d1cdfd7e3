#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"
#include "features/categories/category_list.h"
#include "shared/ui/page_scaffold.h"

#include <optional>

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class Button;
class TabBar;
}  // namespace vorlek::ui

namespace vorlek::features {

// The expense and income categories on two tabs: creating, editing, archiving, deleting (merging
// a category in use into another) and joining the categories whose names repeat.
class CategoriesPage : public ui::PageScaffold {
    Q_OBJECT
public:
    explicit CategoriesPage(app::AppContext &context, QWidget *parent = nullptr);

    CategoryKind currentKind() const;
    CategoryList *list() const { return _list; }

    void openNewForm();
    void openEditForm(const QString &id);
    void toggleArchived(const QString &id);
    void deleteCategory(const QString &id);
    void removeDuplicates();

private:
    void render();
    std::optional<Category> categoryOf(const QString &id) const;
    void showRowMenu(const QPoint &position);
    void openRowMenu(const QString &id, const QPoint &anchor);

    app::AppContext &_context;
    app::ProviderWatcher *_watcher;
    ui::TabBar *_tabs;
    ui::Button *_duplicates;
    ui::RowListModel *_model;
    CategoryList *_list;
    QList<Category> _categories;
};

}  // namespace vorlek::features
