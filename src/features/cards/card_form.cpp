/*
 * Builds the form that registers or edits a card and stores what was entered. showCardForm puts
 * the card's values and the paying accounts into a shared CardDraft, buildCardForm lays the fields
 * over it, and saveCard checks and writes the result. Drop-downs and the colour picker write into
 * the draft as they change, while the name, limit and last digits stay in their widgets until
 * submit. The handlers share ownership of the draft, but the AppContext is held by reference and
 * must outlive the form.
 */
#include "features/cards/card_form.h"

#include "app/providers/ledger_providers.h"
#include "core/money.h"
#include "data/repositories/cards_repository.h"
#include "domain/enums.h"
#include "features/cards/cards_view_model.h"
#include "shared/display/pickers.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/text_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vorlek::features {

namespace {

constexpr quint32 defaultCardColor = 0xFF8E24AA;

// With a card present this is an edit; without one, the initial values here are what a new form
// starts with. The accounts are a list taken when the form opens, against which the chosen account
// is looked up.
struct CardDraft {
    std::optional<CreditCard> card;
    QList<Account> accounts;
    CardBrand brand = CardBrand::mastercard;
    qint64 closingDay = 1;
    qint64 dueDay = 10;
    std::optional<QString> paymentAccountId;
    quint32 color = defaultCardColor;
};

struct CardFieldsUi {
    QPointer<ui::TextField> name;
    QPointer<ui::CentsField> limit;
    QPointer<ui::TextField> last4;
};

// The day is narrowed to int to match the type of the item values. The field is the connection's
// context, so the callback and what it captured go with it.
ui::DropDown *dayDropDown(const QString &label, qint64 day, std::function<void(qint64)> onChange)
{
    auto *field = new ui::DropDown(label);
    std::vector<ui::DropDownItem> items;
    for (int d = 1; d <= 31; ++d) {
        items.push_back({.text = QStringLiteral("Dia %1").arg(d), .value = d});
    }
    field->setItems(std::move(items));
    field->setCurrentValue(static_cast<int>(day));
    QObject::connect(field, &ui::DropDown::activated, field,
                     [onChange = std::move(onChange)](int, const QVariant &value) { onChange(value.toInt()); });
    return field;
}

// All parameters but the context are taken by value, as a coroutine's frame needs its own copies
// across co_await. A failed check puts its message on the panel and returns before any write and
// without calling close.
QCoro::Task<void> saveCard(ui::FlowGuard guard, app::AppContext &context, std::shared_ptr<CardDraft> draft,
                           CardFieldsUi fields, QPointer<ui::FormPanel> panel, ui::FormCloser<bool> close)
{
    const QString last4 = fields.last4->text().trimmed();
    const QString name = fields.name->text();
    if (const auto problem = CardsRepository::validateCard(draft->closingDay, draft->dueDay, last4, name)) {
        panel->setFormError(*problem);
        co_return;
    }
    // A default account archived or deleted since is not one the form shows, so it is not kept.
    const CardFields values{.brand = draft->brand,
                            .closingDay = draft->closingDay,
                            .color = draft->color,
                            .dueDay = draft->dueDay,
                            .last4 = last4,
                            .limitCents = parseCents(fields.limit->text()),
                            .name = name,
                            .paymentAccountId = listedAccount(draft->paymentAccountId, draft->accounts)};
    const auto repository = context.container.read(app::cardsRepoProvider);
    if (draft->card) {
        co_await repository->edit(draft->card->id, values);
    } else {
        co_await repository->create(values);
    }
    // The form can go while the write is awaited, leaving panel null, so the guard is consulted
    // before panel and close are used. Keep it first after the co_await.
    guard.check();
    panel->markDone();
    close(true);
}

// The name, limit and digits start from draft->card, the other fields from the draft's own copies,
// so both must be filled before this runs.
QWidget *buildCardForm(app::AppContext &context, const std::shared_ptr<CardDraft> &draft, ui::FormCloser<bool> close)
{
    const bool editing = draft->card.has_value();
    auto *panel = new ui::FormPanel(editing ? QStringLiteral("Editar cartão") : QStringLiteral("Novo cartão"),
                                    editing ? QStringLiteral("Salvar") : QStringLiteral("Criar cartão"));
    panel->setObjectName(QStringLiteral("cardForm"));

    CardFieldsUi fields;
    fields.name = panel->addField(new ui::TextField(QStringLiteral("Apelido")));
    fields.name->setObjectName(QStringLiteral("nameField"));
    fields.name->setPlaceholder(QStringLiteral("Ex.: Nubank, Itaú Platinum"));
    fields.name->setMaxLength(40, true);
    fields.name->setText(editing ? draft->card->name : QString());
    // Each word starts in capitals as it is typed.
    QObject::connect(fields.name->lineEdit(), &QLineEdit::textEdited, fields.name, [edit = fields.name->lineEdit()](const QString &text) {
        // A letter is raised at the start or after a space and the rest keeps its case: "itaú
        // platinum" becomes "Itaú Platinum", and "BB azul" becomes "BB Azul".
        QString capitalised = text;
        for (qsizetype i = 0; i < capitalised.size(); ++i) {
            if (capitalised[i].isLetter() && (i == 0 || capitalised[i - 1].isSpace())) {
                capitalised[i] = capitalised[i].toUpper();
            }
        }
        if (capitalised != text) {
            // setText moves the caret to the end, which would disturb typing in the middle of a
            // name, so the position is put back. It still fits because letters are replaced one
            // for one. setText does not emit textEdited, so the handler does not run again.
            const int caret = edit->cursorPosition();
            edit->setText(capitalised);
            edit->setCursorPosition(caret);
        }
    });

    auto *brand = panel->addField(new ui::DropDown(QStringLiteral("Bandeira")));
    std::vector<ui::DropDownItem> brands;
    // The list is written by hand, so a brand added to the enum is offered only once it is added
    // here too. Values travel as int and are cast back on activation.
    for (const CardBrand value : {CardBrand::visa, CardBrand::mastercard, CardBrand::elo, CardBrand::amex,
                                  CardBrand::hipercard, CardBrand::other}) {
        brands.push_back({.text = label(value), .value = QVariant::fromValue(static_cast<int>(value))});
    }
    brand->setItems(std::move(brands));
    brand->setCurrentValue(static_cast<int>(draft->brand));
    QObject::connect(brand, &ui::DropDown::activated, brand,
                     [draft](int, const QVariant &value) { draft->brand = static_cast<CardBrand>(value.toInt()); });

    fields.limit = panel->addField(new ui::CentsField(QStringLiteral("Limite")));
    fields.limit->setObjectName(QStringLiteral("limitField"));
    fields.limit->setCents(editing ? draft->card->limitCents : 0);

    auto *days = new QWidget;
    auto *daysRow = new QHBoxLayout(days);
    daysRow->setContentsMargins(0, 0, 0, 0);
    daysRow->setSpacing(12);
    daysRow->addWidget(dayDropDown(QStringLiteral("Fecha no"), draft->closingDay, [draft](qint64 d) { draft->closingDay = d; }), 1);
    daysRow->addWidget(dayDropDown(QStringLiteral("Vence no"), draft->dueDay, [draft](qint64 d) { draft->dueDay = d; }), 1);
    panel->addFieldWidget(days);
    auto *note = new ui::Label(QStringLiteral("Compras a partir do dia de fechamento entram na fatura seguinte."),
                               &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant);
    note->setWordWrap(true);
    panel->addFieldWidget(note);

    auto *account = panel->addField(new ui::DropDown(QStringLiteral("Conta que paga a fatura (padrão)")));
    account->setObjectName(QStringLiteral("paymentAccountField"));
    // The first entry has an empty id and stands for no default account; the handler below turns
    // it into nullopt.
    std::vector<ui::DropDownItem> accounts{{.text = QStringLiteral("Escolher na hora"), .value = QString()}};
    for (const Account &listed : draft->accounts) {
        accounts.push_back({.text = listed.name, .value = listed.id});
    }
    account->setItems(std::move(accounts));
    // An id missing from the list falls back to the first entry, though the draft keeps it until
    // another choice is made. saveCard applies the same lookup, so what is stored matches what is
    // shown.
    account->setCurrentValue(listedAccount(draft->paymentAccountId, draft->accounts).value_or(QString()));
    QObject::connect(account, &ui::DropDown::activated, account, [draft](int, const QVariant &value) {
        const QString id = value.toString();
        draft->paymentAccountId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });

    fields.last4 = panel->addField(new ui::TextField(QStringLiteral("4 últimos dígitos (opcional)")));
    fields.last4->setObjectName(QStringLiteral("last4Field"));
    fields.last4->setHelperText(QStringLiteral("Só para diferenciar cartões. Nunca digite o número completo."));
    fields.last4->setMaxLength(4);
    fields.last4->setText(editing ? draft->card->last4.value_or(QString()) : QString());
    QObject::connect(fields.last4->lineEdit(), &QLineEdit::textEdited, fields.last4, [edit = fields.last4->lineEdit()](const QString &text) {
        const QString digits = lastFourDigitsOnly(text);
        if (digits != text) {
            edit->setText(digits);
        }
    });

    panel->addFieldWidget(new ui::Label(QStringLiteral("Cor"), &ui::TextTheme::labelLarge));
    auto *picker = new ui::ColorPicker(draft->color);
    QObject::connect(picker, &ui::ColorPicker::colorChosen, picker, [draft, picker](quint32 argb) {
        draft->color = argb;
        picker->setSelected(argb);
    });
    panel->addFieldWidget(picker);

    const QPointer<ui::FormPanel> self(panel);
    panel->setSubmit([&context, draft, fields, self, close](ui::FlowGuard guard) {
        return saveCard(guard, context, draft, fields, self, close);
    });
    // The zero timer runs on a later turn of the event loop, after the panel has been returned to
    // the caller. The line edit is its context, so nothing fires if it is gone by then.
    if (!editing) {
        QTimer::singleShot(0, fields.name->lineEdit(), [edit = fields.name->lineEdit()] { edit->setFocus(); });
    }
    return panel;
}

}  // namespace

QCoro::Task<void> showCardForm(QWidget *anchor, app::AppContext &context, std::optional<CreditCard> card)
{
    auto draft = std::make_shared<CardDraft>();
    draft->accounts = payingAccounts(context.container.read(app::accountsProvider).valueOr());
    if (card) {
        draft->brand = card->brand;
        draft->closingDay = card->closingDay;
        draft->dueDay = card->dueDay;
        draft->paymentAccountId = card->paymentAccountId;
        draft->color = card->color;
    }
    // The move comes last because the lines above still read from card. An empty one leaves the
    // draft's initial values and makes saveCard create.
    draft->card = std::move(card);
    co_await ui::showAdaptiveForm<bool>(
        anchor, [&context, draft](ui::FormCloser<bool> close) { return buildCardForm(context, draft, close); });
}

}  // namespace vorlek::features
