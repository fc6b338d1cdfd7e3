/*
 * Builds the form that creates an account or edits an existing one, and stores what it holds on
 * submit. The fields write into one shared `AccountDraft` through a `DraftBinder`; the type and
 * the icon are kept in step by a handler of their own, because a change of type may change the
 * icon too. Submitting turns the draft into `AccountFields`, hands them to the accounts repository
 * and then closes the form with true. An empty name stops the submit and leaves the form open.
 */
#include "features/accounts/account_form.h"

#include "app/providers/ledger_providers.h"
#include "domain/enums.h"
#include "features/accounts/account_view.h"
#include "shared/display/pickers.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/draft_binder.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/look_fields.h"
#include "shared/ui/label.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vorlek::features {

namespace {

constexpr int nameMaxLength = 60;
// The drop-down offers these types in this order; a type left out here could not be picked.
constexpr std::array accountTypes{AccountType::checking, AccountType::savings, AccountType::cash,
                                  AccountType::digitalWallet, AccountType::investment};

// Everything arrives by value: the coroutine keeps its own copies across the wait for the
// repository, where references to the caller's variables could dangle.
QCoro::Task<void> saveAccount(ui::FlowGuard guard, std::shared_ptr<AccountsRepository> repository,
                              std::shared_ptr<AccountDraft> draft, std::optional<QString> editedId,
                              QPointer<ui::TextField> nameField, ui::FormCloser<bool> close)
{
    // Taken once, before the wait, so that later edits to the draft do not alter what is being
    // stored.
    const AccountFields fields = fieldsOf(*draft);
    // `fieldsOf` has already trimmed the name, so one made of spaces alone counts as empty as
    // well.
    if (fields.name.isEmpty()) {
        ui::FormPanel::setFieldError(nameField, QStringLiteral("Dê um nome para a conta."));
        co_return;
    }
    if (editedId) {
        co_await repository->edit(*editedId, fields);
    } else {
        co_await repository->create(fields);
    }
    // An exception from the repository leaves before this point, so the form closes with true only
    // after the store went through.
    guard.check();
    close(true);
}

// The item values are the enum's integers, which the `activated` handler in `buildAccountForm`
// casts back; both ends must keep the same conversion.
ui::DropDown *typeField(AccountType selected)
{
    auto *field = new ui::DropDown(QStringLiteral("Tipo"));
    field->setObjectName(QStringLiteral("accountType"));
    std::vector<ui::DropDownItem> items;
    for (const AccountType type : accountTypes) {
        items.push_back({.text = label(type), .value = static_cast<int>(type)});
    }
    field->setItems(std::move(items));
    field->setCurrentValue(static_cast<int>(selected));
    return field;
}

ui::FormPanel *buildAccountForm(app::AppContext &context, const std::optional<Account> &account,
                                ui::FormCloser<bool> close)
{
    const bool editing = account.has_value();
    auto *form = new ui::FormPanel(editing ? QStringLiteral("Editar conta") : QStringLiteral("Nova conta"),
                                   editing ? QStringLiteral("Salvar") : QStringLiteral("Criar conta"));
    form->setObjectName(QStringLiteral("accountForm"));
    ui::DraftBinder<AccountDraft> binder;
    if (editing) {
        // Filled before any field is made, since `typeField` reads `draft->type` at once.
        binder.draft() = draftOf(*account);
    }
    // The type handler and the submit hold the draft through this pointer and run after the local
    // `binder` is gone.
    auto draft = binder.shared();

    auto *name = form->addField(new ui::TextField(QStringLiteral("Nome")));
    name->setObjectName(QStringLiteral("accountName"));
    name->setMaxLength(nameMaxLength, true);
    binder.text(name, &AccountDraft::name);

    auto *type = form->addField(typeField(draft->type));

    auto *balance = form->addField(new ui::CentsField(QStringLiteral("Saldo inicial")));
    balance->setObjectName(QStringLiteral("accountBalance"));
    if (editing) {
        balance->setHelperText(QStringLiteral("Saldo antes do primeiro lançamento registrado no app."));
    }
    binder.cents(balance, &AccountDraft::balanceCents);

    auto *negative = form->addField(new ui::SwitchTile(QStringLiteral("Saldo inicial negativo")));
    negative->setObjectName(QStringLiteral("accountNegative"));
    binder.toggle(negative, &AccountDraft::negative);

    auto *icons = ui::addColorAndIconFields(*form, draft, &AccountDraft::color, &AccountDraft::icon, accountIconKeys());
    icons->setObjectName(QStringLiteral("accountIcons"));

    // The icon is worked out before `draft->type` is overwritten, because the rule needs the old
    // type. From checking to savings, `bank` becomes `savings` while a picked `home` stays; with
    // the type assigned first, `bank` would be compared with the default of savings and stay.
    QObject::connect(type, &ui::DropDown::activated, icons, [draft, icons](int, const QVariant &value) {
        const auto chosen = static_cast<AccountType>(value.toInt());
        draft->icon = iconAfterTypeChange(draft->icon, draft->type, chosen);
        draft->type = chosen;
        icons->setSelected(draft->icon);
    });

    const auto repository = context.container.read(app::accountsRepoProvider);
    // Having an id is what makes `saveAccount` edit instead of create. It is copied because
    // `account` is only a reference and the submit runs later.
    const std::optional<QString> editedId = editing ? std::optional(account->id) : std::nullopt;
    const QPointer<ui::TextField> nameField(name);
    form->setSubmit([repository, draft, editedId, nameField, close](ui::FlowGuard guard) {
        return saveAccount(guard, repository, draft, editedId, nameField, close);
    });
    if (!editing) {
        // Put off to the event loop, so the caller can place the form in its window before the
        // focus is asked for. The line edit may be gone by then, hence the guarded pointer.
        QTimer::singleShot(0, name->lineEdit(), [edit = QPointer<QLineEdit>(name->lineEdit())] {
            if (edit) {
                edit->setFocus(Qt::OtherFocusReason);
            }
        });
    }
    return form;
}

}  // namespace

QCoro::Task<void> showAccountForm(QWidget *anchor, app::AppContext &context, std::optional<Account> account)
{
    // The builder keeps only the context's address, so the context must still exist when the
    // builder runs; `account` is copied into it.
    app::AppContext *reach = &context;
    ui::FormBuilder<bool> builder = [reach, account](ui::FormCloser<bool> close) -> QWidget * {
        return buildAccountForm(*reach, account, std::move(close));
    };
    co_await ui::showAdaptiveForm<bool>(anchor, std::move(builder));
}

}  // namespace vorlek::features
