/*
 * Creates or edits a category in one form; the presence of a category selects editing. The fields
 * write into a shared CategoryDraft, which saveCategory reads on submit to call either create or
 * edit on the repository. The form closes after the write has completed, and showCategoryForm
 * resumes then or when it is dismissed, without telling the caller which of the two happened.
 */
#include "features/categories/category_form.h"

#include "app/providers/ledger_providers.h"
#include "features/categories/category_view.h"
#include "shared/display/pickers.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/draft_binder.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/look_fields.h"
#include "shared/ui/label.h"
#include "shared/ui/text_field.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vorlek::features {

namespace {

constexpr int nameMaxLength = 40;

// The defaults are what a new category starts with; editing replaces all three values before the
// fields are bound.
struct CategoryDraft {
    QString name;
    quint32 color = defaultCategoryColor;
    QString icon = defaultCategoryIcon;
};

QCoro::Task<void> saveCategory(ui::FlowGuard guard, std::shared_ptr<CategoriesRepository> repository,
                               std::shared_ptr<CategoryDraft> draft, CategoryKind kind,
                               std::optional<QString> editedId, QPointer<ui::TextField> nameField,
                               ui::FormCloser<bool> close)
{
    // Trimmed before the check, so a name of spaces alone is refused and " Casa " is stored as
    // "Casa". The draft keeps the text as typed.
    const QString name = draft->name.trimmed();
    if (name.isEmpty()) {
        ui::FormPanel::setFieldError(nameField, QStringLiteral("Dê um nome para a categoria."));
        co_return;
    }
    const CategoryFields fields{.color = draft->color, .icon = draft->icon, .name = name};
    if (editedId) {
        co_await repository->edit(*editedId, fields);
    } else {
        // The kind is passed only on creation; an edit sends colour, icon and name and cannot move
        // a category to the other kind.
        co_await repository->create(fields, kind);
    }
    guard.check();
    close(true);
}

ui::FormPanel *buildCategoryForm(app::AppContext &context, CategoryKind kind, const std::optional<Category> &category,
                                 ui::FormCloser<bool> close)
{
    const bool editing = category.has_value();
    auto *form = new ui::FormPanel(categoryFormTitle(kind, editing),
                                   editing ? QStringLiteral("Salvar") : QStringLiteral("Criar categoria"));
    form->setObjectName(QStringLiteral("categoryForm"));
    ui::DraftBinder<CategoryDraft> binder;
    if (editing) {
        // Must happen before the fields are bound below, so that they open with the stored values
        // and not the defaults.
        binder.draft() = {.name = category->name, .color = category->color, .icon = category->icon};
    }
    // The binder ends with this function; the shared pointer keeps the draft alive for the submit
    // handler.
    auto draft = binder.shared();

    auto *name = form->addField(new ui::TextField(QStringLiteral("Nome")));
    name->setObjectName(QStringLiteral("categoryName"));
    name->setMaxLength(nameMaxLength, true);
    binder.text(name, &CategoryDraft::name);

    ui::addColorAndIconFields(*form, draft, &CategoryDraft::color, &CategoryDraft::icon, categoryIconKeys());

    const auto repository = context.container.read(app::categoriesRepoProvider);
    const std::optional<QString> editedId = editing ? std::optional(category->id) : std::nullopt;
    const QPointer<ui::TextField> nameField(name);
    form->setSubmit([repository, draft, kind, editedId, nameField, close](ui::FlowGuard guard) {
        return saveCategory(guard, repository, draft, kind, editedId, nameField, close);
    });
    if (!editing) {
        // Focus waits for the next turn of the event loop, because the form is not yet in its
        // window while it is being built. The guarded pointer covers a form closed before then.
        // Editing skips this.
        QTimer::singleShot(0, name->lineEdit(), [edit = QPointer<QLineEdit>(name->lineEdit())] {
            if (edit) {
                edit->setFocus(Qt::OtherFocusReason);
            }
        });
    }
    return form;
}

}  // namespace

QCoro::Task<void> showCategoryForm(QWidget *anchor, app::AppContext &context, CategoryKind kind,
                                   std::optional<Category> category)
{
    // A pointer is captured so the builder holds the address of the context itself, which must
    // outlive the form.
    app::AppContext *reach = &context;
    ui::FormBuilder<bool> builder = [reach, kind, category](ui::FormCloser<bool> close) -> QWidget * {
        return buildCategoryForm(*reach, kind, category, std::move(close));
    };
    co_await ui::showAdaptiveForm<bool>(anchor, std::move(builder));
}

}  // namespace vorlek::features
