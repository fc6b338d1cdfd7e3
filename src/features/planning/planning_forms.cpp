/*
 * Builds the forms for a month limit, a savings goal and a goal entry, and runs them as
 * coroutines. An opener wraps its record in a lambda, open() starts a guarded flow, and showForm()
 * finds the app context and hands the lambda to the adaptive form. Inside a form the widgets write
 * into a shared draft; the submit coroutine reads that draft, calls the planning repository and
 * then closes with true. The draft is what gets saved, so an input has to update it on change.
 * After an await the guard is checked before widgets or `close` are touched.
 */
#include "features/planning/planning_forms.h"

#include "app/pages/app_context.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/planning_providers.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/money.h"
#include "features/planning/planning_view_model.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/pickers.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/chips.h"
#include "shared/ui/date_picker.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/look_fields.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/text_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vorlek::features {

namespace {

// Takes the day from the clock provider instead of the system, so the forms follow whatever clock
// the container holds. An exception from the read goes on to the caller.
QDate todayOf(app::ProviderContainer &container)
{
    return QDate::fromString(todayIso(*container.read(app::clockProvider)), Qt::ISODate);
}

// Sorts a copy by sortOrder and breaks ties by name in the user's locale: (1, Casa), (0, Mercado),
// (1, Bar) becomes Mercado, Bar, Casa. Rows equal in both keep their incoming order.
template<typename T>
QList<T> sortedBySortOrderThenName(QList<T> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const T &a, const T &b) {
        if (a.sortOrder != b.sortOrder) {
            return a.sortOrder < b.sortOrder;
        }
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return rows;
}

// Draws the avatar with a widget that is not shown and grabs it into a pixmap. The icon keeps that
// picture, so the widget can be freed on return.
QIcon avatarIcon(const Category &category)
{
    std::unique_ptr<ui::EntityAvatar> avatar(ui::EntityAvatar::fromKey(category.color, category.icon, 28));
    return QIcon(avatar->grab());
}

// Opens the form that `build` makes and waits for it; nothing is left to do after it closes.
QCoro::Task<void> showForm(ui::FlowGuard guard, QPointer<QWidget> from,
                           std::function<QWidget *(app::ProviderContainer &, std::function<void(bool)>)> build)
{
    // Without an app context there is no container to build from, so the flow ends with no form
    // shown.
    app::AppContext *context = app::contextOf(from);
    if (context == nullptr) {
        co_return;
    }
    app::ProviderContainer &container = context->container;
    // Holds `build` by value but the container by reference, so the container has to outlive the
    // form.
    ui::FormBuilder<bool> builder = [&container, build](ui::FormCloser<bool> close) {
        return build(container, std::move(close));
    };
    // The returned bool is not read, since the submit coroutines store their work before they call
    // close(true).
    co_await ui::showAdaptiveForm<bool>(from, std::move(builder));
    guard.check();
}

// Starts the flow from plain, non-coroutine code. `from` travels as a QPointer because the widget
// may be destroyed while the form is open. The coroutine is a free function with by-value
// parameters, so its frame owns copies of them; a coroutine lambda would read its captures from a
// closure that may be gone after a suspension.
void open(QWidget *from, std::function<QWidget *(app::ProviderContainer &, std::function<void(bool)>)> build)
{
    const QPointer<QWidget> guarded(from);
    ui::runGuarded(from, [guarded, build](ui::FlowGuard guard) { return showForm(guard, guarded, build); });
}

// --- Budget ---

struct BudgetDraft {
    // Unset until a category is picked; saveBudget refuses to store without one.
    std::optional<QString> categoryId;
    // In cents, so 250,00 is held as 25000; the initial 0 counts as not filled in.
    qint64 amountCents = 0;
};

// Checks the draft before the repository is called, the category first, so an untouched form
// reports the category and not the amount. `close` comes last: if a check or the write throws, it
// is not reached and the input is not lost.
QCoro::Task<void> saveBudget(ui::FlowGuard guard, std::shared_ptr<PlanningRepository> repo,
                             std::shared_ptr<BudgetDraft> draft, std::function<void(bool)> close)
{
    if (!draft->categoryId) {
        throw ArgumentError(QStringLiteral("Escolha a categoria."));
    }
    if (draft->amountCents <= 0) {
        throw ArgumentError(QStringLiteral("Informe o limite do mês."));
    }
    co_await repo->setBudget(*draft->categoryId, draft->amountCents);
    guard.check();
    close(true);
}

// Removes by the budget's own id, unlike saving, which goes by category. A throw from the
// repository skips `close`.
QCoro::Task<void> removeBudget(ui::FlowGuard guard, std::shared_ptr<PlanningRepository> repo, QString budgetId,
                               std::function<void(bool)> close)
{
    co_await repo->removeBudget(budgetId);
    guard.check();
    close(true);
}

// --- Goal ---

struct GoalDraft {
    // Member order matters in this struct: goalForm fills it from a brace list in the same order.
    QString name;
    qint64 targetCents = 0;
    // ISO date text; unset means a goal without a deadline.
    std::optional<QString> deadline;
    quint32 color = defaultGoalColor;
    QString icon = QStringLiteral("savings");
    std::optional<QString> accountId;
};

// Edits when goalId is set and creates otherwise, with the same fields either way. A throw from
// either call skips `close`.
QCoro::Task<void> saveGoal(ui::FlowGuard guard, std::shared_ptr<PlanningRepository> repo,
                           std::shared_ptr<GoalDraft> draft, std::optional<QString> goalId,
                           std::function<void(bool)> close)
{
    // Positional, in the order of GoalFields, which differs from that of GoalDraft. Account and
    // deadline share one type, as do icon and name, so a swapped pair would still compile.
    GoalFields fields{draft->accountId, draft->color, draft->deadline, draft->icon, draft->name, draft->targetCents};
    if (goalId) {
        co_await repo->editGoal(*goalId, std::move(fields));
    } else {
        co_await repo->createGoal(std::move(fields));
    }
    guard.check();
    close(true);
}

// Lets the user choose a deadline and writes it to the draft as ISO text. `refresh` then brings
// the chips in line with the draft.
QCoro::Task<void> pickDeadline(ui::FlowGuard guard, QPointer<QWidget> from, std::shared_ptr<GoalDraft> draft,
                               QDate today, std::function<void()> refresh)
{
    // Starts at the current deadline, or a year from today if there is none. std::max below lifts
    // a deadline that has passed: one of 31 January, opened on 10 March, starts at 10 March,
    // because the picker's range begins today.
    const QDate initial = draft->deadline ? QDate::fromString(*draft->deadline, Qt::ISODate) : today.addYears(1);
    const auto picked = co_await ui::pickDate(
        from, {.initial = std::max(initial, today), .first = today, .last = QDate(2100, 1, 1),
               .helpText = QStringLiteral("Prazo da meta")});
    guard.check();
    // A picker closed without a choice leaves the deadline as it was.
    if (picked) {
        draft->deadline = toIsoDate(*picked);
        refresh();
    }
}

// --- Entry ---

struct EntryDraft {
    // Held without direction, as typed; saveEntry puts in the sign.
    qint64 amountCents = 0;
    QString note;
    // ISO date text; entryForm sets it to today before the submit action is installed.
    QString date;
};

// Stores a deposit or a withdrawal as one signed entry on the goal, then closes the form and
// confirms with a message.
QCoro::Task<void> saveEntry(ui::FlowGuard guard, QPointer<QWidget> from, std::shared_ptr<PlanningRepository> repo,
                            std::shared_ptr<EntryDraft> draft, QString goalId, bool deposit,
                            std::function<void(bool)> close)
{
    // Checked before the sign is applied, so zero is refused for deposits and withdrawals alike.
    if (draft->amountCents < 1) {
        throw ArgumentError(QStringLiteral("Informe o valor."));
    }
    // The sign carries the direction: 50,00 is 5000 in the draft and goes out as 5000 for a
    // deposit or -5000 for a withdrawal.
    co_await repo->addEntry(goalId, deposit ? draft->amountCents : -draft->amountCents, draft->date, draft->note);
    guard.check();
    // The message goes to the window, which outlives the closing form.
    QWidget *window = from->window();
    close(true);
    ui::showMessage(window, deposit ? QStringLiteral("Valor guardado na meta.") : QStringLiteral("Retirada registrada."));
}

// Opens on the draft's date. Unlike the deadline picker it also accepts days before today, so an
// earlier deposit or withdrawal can be entered later. Closing it without a choice keeps the
// draft's date.
QCoro::Task<void> pickEntryDate(ui::FlowGuard guard, QPointer<QWidget> from, std::shared_ptr<EntryDraft> draft,
                                std::function<void()> refresh)
{
    const auto picked = co_await ui::pickDate(from, {.initial = QDate::fromString(draft->date, Qt::ISODate),
                                                     .first = QDate(2000, 1, 1),
                                                     .last = QDate(2100, 1, 1)});
    guard.check();
    if (picked) {
        draft->date = toIsoDate(*picked);
        refresh();
    }
}

// Adds an empty row to the form and returns its layout for the caller to fill. The row joins the
// form at once, so its place among the fields follows from when this is called.
QHBoxLayout *chipRow(ui::FormPanel *form)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    form->addFieldWidget(row);
    return layout;
}

}  // namespace

// Builds the form for a new limit or, with `budget` set, for changing or removing that one. The
// widgets' handlers and the submit action share the draft through a shared_ptr, so it lives on
// after this function returns.
ui::FormPanel *budgetForm(app::ProviderContainer &container, std::optional<Budget> budget,
                          std::function<void(bool)> close)
{
    const bool editing = budget.has_value();
    auto *form = new ui::FormPanel(editing ? QStringLiteral("Limite do mês") : QStringLiteral("Novo limite"),
                                   QStringLiteral("Salvar"));
    form->setObjectName(QStringLiteral("budgetForm"));
    auto draft = std::make_shared<BudgetDraft>();
    if (budget) {
        draft->categoryId = budget->categoryId;
        draft->amountCents = budget->amountCents;
    }

    auto *category = form->addField(new ui::DropDown(QStringLiteral("Categoria")));
    category->setObjectName(QStringLiteral("category"));
    const auto categories = sortedBySortOrderThenName(container.read(app::categoriesProvider).valueOr());
    const auto budgets = container.read(app::budgetsProvider).valueOr();
    std::vector<ui::DropDownItem> items;
    for (const Category &c : categories) {
        // An unset category equals no id, so nothing is marked as chosen in a new form.
        const bool chosen = draft->categoryId == c.id;
        const bool budgeted = std::any_of(budgets.cbegin(), budgets.cend(),
                                          [&c](const Budget &b) { return b.categoryId == c.id; });
        // Offers active expense categories that have no limit yet, plus the one being edited. With
        // limits on A and B, editing B offers B but not A, and a new limit offers neither.
        if (c.kind == CategoryKind::expense && !c.archived && (!budgeted || chosen)) {
            items.push_back({c.name, c.id, avatarIcon(c)});
        }
    }
    category->setItems(std::move(items));
    if (draft->categoryId) {
        category->setCurrentValue(*draft->categoryId);
    } else {
        // Starts with nothing selected, so the user has to choose; a preselected row would look
        // chosen while the draft is still unset.
        category->setCurrentIndex(-1);
    }
    // Saving passes the category and the amount but no budget id. With another category the
    // repository could not tell that this limit was meant, so the category is fixed while editing.
    category->setEnabled(!editing);
    QObject::connect(category, &ui::DropDown::activated, category,
                     [draft](int, const QVariant &value) { draft->categoryId = value.toString(); });

    auto *amount = form->addField(new ui::CentsField(QStringLiteral("Limite por mês")));
    amount->setObjectName(QStringLiteral("amount"));
    amount->setCents(draft->amountCents);
    QObject::connect(amount, &ui::CentsField::centsEdited, amount, [draft](qint64 cents) { draft->amountCents = cents; });
    // With the category disabled, the amount is the input left to change.
    if (editing) {
        amount->setFocus();
    }

    const auto repo = container.read(app::planningRepoProvider);
    form->setSubmit([repo, draft, close](ui::FlowGuard guard) { return saveBudget(guard, repo, draft, close); });
    // Removal needs a stored limit and its id, so a new form has no such button.
    if (editing) {
        auto *remove = new ui::Button(QStringLiteral("Remover limite"), ui::Button::Variant::text);
        remove->setDestructive(true);
        form->layout()->addWidget(remove);
        // Runs outside the submit action, so it needs its own guarded flow and its own error
        // handler, which puts the text on the form. The id is copied because `budget` ends with
        // this function.
        QObject::connect(remove, &ui::Button::clicked, form, [form, repo, id = budget->id, close] {
            ui::runGuarded(form, [repo, id, close](ui::FlowGuard guard) { return removeBudget(guard, repo, id, close); },
                           [form](const QString &text) { form->setFormError(text); });
        });
    }
    return form;
}

// Builds the form for a new goal or, with `goal` set, for editing it. Each input starts from the
// draft, so defaults and stored values take the same path.
ui::FormPanel *goalForm(app::ProviderContainer &container, std::optional<Goal> goal, std::function<void(bool)> close)
{
    const bool editing = goal.has_value();
    auto *form = new ui::FormPanel(editing ? QStringLiteral("Editar meta") : QStringLiteral("Nova meta"),
                                   editing ? QStringLiteral("Salvar") : QStringLiteral("Criar meta"));
    form->setObjectName(QStringLiteral("goalForm"));
    auto draft = std::make_shared<GoalDraft>();
    // Listed in GoalDraft's member order. Name and icon share a type, as do deadline and account,
    // so reordering the struct could swap them without a compile error.
    if (goal) {
        *draft = {goal->name, goal->targetCents, goal->deadline, goal->color, goal->icon, goal->accountId};
    }
    // Read once, so the earliest deadline stays the same while the form is open, even past
    // midnight.
    const QDate today = todayOf(container);

    auto *name = form->addField(new ui::TextField(QStringLiteral("Nome")));
    name->setObjectName(QStringLiteral("name"));
    name->setPlaceholder(QStringLiteral("Ex.: Viagem, Reserva de emergência"));
    name->setMaxLength(60, true);
    name->setText(draft->name);
    QObject::connect(name, &ui::TextField::textChanged, name, [draft](const QString &text) { draft->name = text; });
    if (!editing) {
        name->setFocus();
    }

    auto *target = form->addField(new ui::CentsField(QStringLiteral("Quanto quer juntar")));
    target->setObjectName(QStringLiteral("target"));
    target->setCents(draft->targetCents);
    QObject::connect(target, &ui::CentsField::centsEdited, target, [draft](qint64 cents) { draft->targetCents = cents; });

    QHBoxLayout *deadlineRow = chipRow(form);
    auto *noDeadline = new ui::ChoiceChip(QStringLiteral("Sem prazo"));
    noDeadline->setObjectName(QStringLiteral("noDeadline"));
    noDeadline->setCheckable(true);
    auto *setDeadline = new ui::ActionChip(QString(), ui::glyphs::calendarToday);
    setDeadline->setObjectName(QStringLiteral("setDeadline"));
    deadlineRow->addWidget(noDeadline);
    deadlineRow->addWidget(setDeadline);
    deadlineRow->addStretch();
    // Derives both chips from the draft, so they cannot disagree. It may run after a picker has
    // closed, when the form could be gone; the QPointers turn that into a no-op.
    const auto refreshDeadline = [draft, noDeadline = QPointer(noDeadline), setDeadline = QPointer(setDeadline)] {
        if (noDeadline == nullptr || setDeadline == nullptr) {
            return;
        }
        noDeadline->setChecked(!draft->deadline);
        setDeadline->setText(draft->deadline ? QStringLiteral("Até ") + formatIsoDate(*draft->deadline)
                                             : QStringLiteral("Definir prazo"));
        // The new text can have another width, so the layout is told to measure the chip again.
        setDeadline->updateGeometry();
    };
    refreshDeadline();
    // A click on a checkable chip toggles it, even when it was already checked. Refreshing from
    // the draft puts the check back.
    QObject::connect(noDeadline, &ui::ChoiceChip::clicked, form, [draft, refreshDeadline] {
        draft->deadline.reset();
        refreshDeadline();
    });
    QObject::connect(setDeadline, &ui::ActionChip::clicked, form, [form, draft, today, refreshDeadline] {
        const QPointer<QWidget> from(form);
        ui::runGuarded(form, [from, draft, today, refreshDeadline](ui::FlowGuard guard) {
            return pickDeadline(guard, from, draft, today, refreshDeadline);
        });
    });

    auto *account = form->addField(new ui::DropDown(QStringLiteral("Onde o dinheiro fica (opcional)")));
    account->setObjectName(QStringLiteral("account"));
    // The entry for no account carries an empty id, which the handler below turns back into an
    // unset accountId.
    std::vector<ui::DropDownItem> accountItems{{QStringLiteral("Não informar"), QString()}};
    // Tells whether the draft's account made it into the list; it decides what the drop-down
    // selects.
    bool accountShown = false;
    for (const Account &a : sortedBySortOrderThenName(container.read(app::accountsProvider).valueOr())) {
        if (!a.archived) {
            accountItems.push_back({a.name, a.id});
            accountShown = accountShown || draft->accountId == a.id;
        }
    }
    account->setItems(std::move(accountItems));
    // An archived account is not offered, but the goal keeps it until another is chosen.
    account->setCurrentValue(accountShown ? *draft->accountId : QString());
    QObject::connect(account, &ui::DropDown::activated, account, [draft](int, const QVariant &value) {
        const QString id = value.toString();
        draft->accountId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });

    // The member pointers tell the shared fields which parts of the draft are the color and the
    // icon, so they need not know GoalDraft.
    ui::addColorAndIconFields(*form, draft, &GoalDraft::color, &GoalDraft::icon, goalIconKeys());

    const auto repo = container.read(app::planningRepoProvider);
    // Only the id is kept for saving; whether it is set makes saveGoal edit or create.
    std::optional<QString> goalId = goal ? std::optional<QString>(goal->id) : std::nullopt;
    form->setSubmit(
        [repo, draft, goalId, close](ui::FlowGuard guard) { return saveGoal(guard, repo, draft, goalId, close); });
    return form;
}

// Builds the form for one deposit or withdrawal. `deposit` chooses the title and the button text
// here, and the sign and the message in saveEntry.
ui::FormPanel *entryForm(app::ProviderContainer &container, Goal goal, bool deposit, std::function<void(bool)> close)
{
    auto *form = new ui::FormPanel(entryFormTitle(goal.name, deposit),
                                   deposit ? QStringLiteral("Guardar") : QStringLiteral("Retirar"));
    form->setObjectName(QStringLiteral("entryForm"));
    auto draft = std::make_shared<EntryDraft>();
    // Kept as text and captured below, so both chips compare with the day on which the form was
    // opened.
    const QString today = todayIso(*container.read(app::clockProvider));
    draft->date = today;

    auto *amount = form->addField(new ui::CentsField(QStringLiteral("Valor")));
    amount->setObjectName(QStringLiteral("amount"));
    // A changed copy has to be set back, because font() does not give access to the widget's own
    // font.
    QFont bold = amount->lineEdit()->font();
    bold.setBold(true);
    amount->lineEdit()->setFont(bold);
    QObject::connect(amount, &ui::CentsField::centsEdited, amount, [draft](qint64 cents) { draft->amountCents = cents; });
    amount->setFocus();

    auto *note = form->addField(new ui::TextField(QStringLiteral("Observação (opcional)")));
    note->setObjectName(QStringLiteral("note"));
    note->setMaxLength(80, false);
    QObject::connect(note, &ui::TextField::textChanged, note, [draft](const QString &text) { draft->note = text; });

    QHBoxLayout *dateRow = chipRow(form);
    auto *todayChip = new ui::ChoiceChip(QStringLiteral("Hoje"));
    todayChip->setObjectName(QStringLiteral("today"));
    todayChip->setCheckable(true);
    auto *otherDate = new ui::ActionChip(QString(), ui::glyphs::calendarToday);
    otherDate->setObjectName(QStringLiteral("otherDate"));
    dateRow->addWidget(todayChip);
    dateRow->addWidget(otherDate);
    dateRow->addStretch();
    // Goes by the date and not by which chip was used: picking today in the picker checks the
    // today chip again and resets the other one to its plain label.
    const auto refreshDate = [draft, today, todayChip = QPointer(todayChip), otherDate = QPointer(otherDate)] {
        if (todayChip == nullptr || otherDate == nullptr) {
            return;
        }
        const bool isToday = draft->date == today;
        todayChip->setChecked(isToday);
        otherDate->setText(isToday ? QStringLiteral("Outra data") : formatIsoDate(draft->date));
        otherDate->updateGeometry();
    };
    refreshDate();
    QObject::connect(todayChip, &ui::ChoiceChip::clicked, form, [draft, today, refreshDate] {
        draft->date = today;
        refreshDate();
    });
    QObject::connect(otherDate, &ui::ActionChip::clicked, form, [form, draft, refreshDate] {
        const QPointer<QWidget> from(form);
        ui::runGuarded(form, [from, draft, refreshDate](ui::FlowGuard guard) {
            return pickEntryDate(guard, from, draft, refreshDate);
        });
    });

    const auto repo = container.read(app::planningRepoProvider);
    // The save goes on after an await, so it gets a QPointer that becomes null if the form is
    // destroyed.
    const QPointer<QWidget> from(form);
    form->setSubmit([from, repo, draft, id = goal.id, deposit, close](ui::FlowGuard guard) {
        return saveEntry(guard, from, repo, draft, id, deposit, close);
    });
    return form;
}

// The lambda holds a copy of the budget, because the form is built inside the flow and not from
// the caller's variable. An unset budget opens a form for a new limit.
void openBudgetForm(QWidget *from, std::optional<Budget> budget)
{
    open(from, [budget](app::ProviderContainer &container, std::function<void(bool)> close) -> QWidget * {
        return budgetForm(container, budget, std::move(close));
    });
}

void openGoalForm(QWidget *from, std::optional<Goal> goal)
{
    open(from, [goal](app::ProviderContainer &container, std::function<void(bool)> close) -> QWidget * {
        return goalForm(container, goal, std::move(close));
    });
}

// Takes a whole goal, not an optional one: an entry needs an existing goal's id.
void openEntryForm(QWidget *from, Goal goal, bool deposit)
{
    open(from, [goal, deposit](app::ProviderContainer &container, std::function<void(bool)> close) -> QWidget * {
        return entryForm(container, goal, deposit, std::move(close));
    });
}

}  // namespace vorlek::features
