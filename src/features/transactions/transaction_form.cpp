/*
 * Shows the form that creates, edits, deletes or settles a transaction. The panel keeps what was
 * entered in a form state: controls write into it, and refresh() derives a view from the state and
 * the watched lists and redraws the widgets from that. Saving takes a draft from the state and
 * picks a repository by card, recurrence and whether the entry exists. Deleting asks first, with a
 * question that depends on the kind of entry. Work that awaits runs as a coroutine that checks its
 * guard after each wait, before it touches the panel again. A card payment gets a short summary
 * with a delete button instead of the fields.
 */
#include "features/transactions/transaction_form.h"

#include "shared/ui/detached_task.h"
#include "app/providers/bills_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/money.h"
#include "domain/installments.h"
#include "domain/invoice_months.h"
#include "domain/recurrence_dates.h"
#include "features/bills/pay_form.h"
#include "features/transactions/entry_date_chips.h"
#include "features/transactions/transaction_form_state.h"
#include "shared/display/empty_state.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/chips.h"
#include "shared/ui/date_picker.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/label.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vorlek::features {
namespace {

using ui::FlowGuard;

// `none` covers both "Cancelar" and a dismissed question; callers must then leave everything
// unchanged.
enum class Choice { none, first, second };

// A question with "Cancelar" and two answers, the second one filled.
QCoro::Task<Choice> askTwoWays(QWidget *context, QString title, QString text, QString first, QString second)
{
    // The answer travels as a number: 0 for "Cancelar", 1 for the first answer, 2 for the second.
    const std::optional<int> answer = co_await ui::showAdaptiveForm<int>(
        context, [title, text, first, second](ui::FormCloser<int> close) -> QWidget * {
            // The second answer is the panel's own submit button, so it gets the filled look and
            // whatever else triggers a submit.
            auto *panel = new ui::FormPanel(title, second);
            panel->setObjectName(QStringLiteral("twoWayQuestion"));
            panel->addField(new ui::Label(text))->setWordWrap(true);
            auto *row = new QWidget;
            auto *buttons = new QHBoxLayout(row);
            buttons->setContentsMargins(0, 0, 0, 0);
            auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text);
            cancel->setObjectName(QStringLiteral("answerCancel"));
            auto *one = new ui::Button(first, ui::Button::Variant::text);
            one->setObjectName(QStringLiteral("answerFirst"));
            buttons->addStretch();
            buttons->addWidget(cancel);
            buttons->addWidget(one);
            panel->addFieldWidget(row);
            panel->submitButton()->setObjectName(QStringLiteral("answerSecond"));
            QObject::connect(cancel, &QAbstractButton::clicked, panel, [close] { close(0); });
            QObject::connect(one, &QAbstractButton::clicked, panel, [close] { close(1); });
            panel->setSubmit([close](FlowGuard) -> QCoro::Task<void> {
                close(2);
                co_return;
            });
            return panel;
        });
    // A dismissed form gives no number, which counts as 0. So 1 gives `first`, 2 gives `second`,
    // and 0 or nothing gives `none`.
    co_return answer.value_or(0) == 1 ? Choice::first : answer.value_or(0) == 2 ? Choice::second : Choice::none;
}

// `first` means this occurrence alone and `second` this one and those after it; save() and
// remove() rely on that order, so the two texts must not be swapped.
QCoro::Task<Choice> askScope(QWidget *context, bool deleting)
{
    return askTwoWays(context, deleting ? QStringLiteral("Excluir lançamento recorrente") : QStringLiteral("Salvar lançamento recorrente"),
                      QStringLiteral("Este lançamento se repete. O que você quer alterar?"), QStringLiteral("Só esta"),
                      QStringLiteral("Esta e as próximas"));
}

// Shared owners of the repositories. save() and remove() copy this into their coroutine before
// they wait, so a repository stays alive through a write even if the panel goes away meanwhile.
struct Services {
    std::shared_ptr<TransactionsRepository> transactions;
    std::shared_ptr<RecurrencesRepository> recurrences;
    std::shared_ptr<CardsRepository> cards;
};

// A line of text in the primary colour after an icon. It wraps, so a long line never widens the form.
ui::Label *addIconLine(ui::FormPanel &panel, ui::Glyph glyph)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Aligned to the top so that the icon stays beside the first line when the text wraps.
    layout->addWidget(new ui::GlyphIcon(glyph, 20, &ui::ColorScheme::primary, row), 0, Qt::AlignTop);
    auto *text = new ui::Label({}, &ui::TextTheme::bodyMedium, &ui::ColorScheme::primary, row);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    panel.addFieldWidget(row);
    return text;
}

// Shows or hides an icon line with its icon.
void showIconLine(ui::Label *line, bool shown)
{
    // The label's parent is the row made by addIconLine(), which holds the icon too; hiding the
    // label alone would leave the icon standing.
    line->parentWidget()->setVisible(shown);
}

// The form: its widgets, redrawn from the state after every change of a control or a list.
class TransactionFormPanel : public ui::FormPanel {
public:
    // The member order matters here: `_clock` is declared before `_state` because the starting
    // state needs today's date from it. The watcher's callback runs after a provider changed, and
    // reads the lists before redrawing so that refresh() works on the new ones.
    TransactionFormPanel(app::AppContext &context, const TransactionFormArgs &args, ui::FormCloser<bool> close)
        : ui::FormPanel(args.existing ? QStringLiteral("Editar lançamento") : QStringLiteral("Novo lançamento"),
                        args.existing ? QStringLiteral("Salvar alterações") : QStringLiteral("Salvar")),
          _context(context), _clock(context.container.read(app::clockProvider)),
          _state(TransactionFormState::start(args, todayIso(*_clock))), _close(std::move(close)),
          _services{context.container.read(app::transactionsRepoProvider), context.container.read(app::recurrencesRepoProvider),
                    context.container.read(app::cardsRepoProvider)},
          _watcher(new app::ProviderWatcher(
              context.container,
              [this] {
                  readLists();
                  refresh();
              },
              this))
    {
        setObjectName(QStringLiteral("transactionForm"));
        // Read before anything is built, so that the refresh() at the end of the constructor
        // already has the lists.
        readLists();
        // A card payment can't be edited here, so this way sets no submit action. `_type` stays
        // null, which is how refresh() later tells the two layouts apart.
        if (_state.existing && _state.existing->type == TransactionType::cardPayment) {
            buildSummary();
        } else {
            buildFields();
            setSubmit([this](FlowGuard guard) { return save(guard); });
        }
        refresh();
    }

    TransactionFormState &state() { return _state; }

private:
    // Watched, not read once: a list or the entry's series that loads or changes while the form
    // is open redraws it.
    void readLists()
    {
        // Starts from no watches, so the set always matches the entry and doesn't grow with each
        // change.
        _watcher->clear();
        // A list without a value yet is taken as empty; the watch brings this method back when it
        // loads.
        _lists.accounts = _watcher->watch(app::accountsProvider).latest().value_or(QList<Account>());
        _lists.categories = _watcher->watch(app::categoriesProvider).latest().value_or(QList<Category>());
        _lists.cards = _watcher->watch(app::cardsProvider).latest().value_or(QList<CreditCard>());
        const auto &preferences = _watcher->watch(app::preferencesProvider).latest();
        // Without loaded preferences the cards module counts as off.
        _lists.cardsModule = preferences && preferences->has(AppModule::cards);
        // Cleared first, so a series that is gone from the provider doesn't linger. With none
        // found, refresh() falls back to a general text for the occurrence line.
        _series.reset();
        if (_state.existing && _state.existing->recurrenceId) {
            const auto &series = _watcher->watch(app::recurrencesByIdProvider);
            if (const auto found = series.constFind(*_state.existing->recurrenceId); found != series.cend()) {
                _series = *found;
            }
        }
    }

    // Built from the stored entry once: the title, amount, date and account shown here are not
    // redrawn when the lists change.
    void buildSummary()
    {
        const TransactionRecord &entry = *_state.existing;
        setTitle(entry.description.isEmpty() ? QStringLiteral("Pagamento de fatura") : entry.description);
        const auto accounts = _context.container.read(app::accountsByIdProvider);
        // Both ways give an iterator into the same local map, so the comparison with cend() below
        // is valid. An entry without an account, or with one that is no longer listed, ends up as
        // "uma conta".
        const auto account = entry.accountId ? accounts.constFind(*entry.accountId) : accounts.cend();
        addField(new ui::Label(formatCents(entry.amountCents) + QStringLiteral(" pagos em ") + formatIsoDate(entry.date) +
                               QStringLiteral(" com ") + (account != accounts.cend() ? account->name : QStringLiteral("uma conta")) +
                               QStringLiteral(".")))
            ->setWordWrap(true);
        auto *remove = addField(new ui::Button(QStringLiteral("Excluir pagamento"), ui::Button::Variant::outlined));
        remove->setObjectName(QStringLiteral("deletePaymentButton"));
        remove->setGlyph(ui::glyphs::deleteForever);
        remove->setDestructive(true);
        connect(remove, &QAbstractButton::clicked, this, &TransactionFormPanel::startDelete);
        // Hidden rather than removed, because the base panel owns the button and there is nothing
        // to save.
        submitButton()->hide();
        _deleteButton = remove;
    }

    // Adds the controls in the order they appear. Texts and visibility that depend on the state
    // are left blank or unset here, since the constructor calls refresh() right after. The
    // handlers store the new value in `_state` first and redraw second.
    void buildFields()
    {
        if (_state.existing) {
            auto *remove = addField(new ui::Button(QStringLiteral("Excluir"), ui::Button::Variant::text));
            remove->setObjectName(QStringLiteral("deleteButton"));
            remove->setGlyph(ui::glyphs::deleteForever);
            remove->setDestructive(true);
            connect(remove, &QAbstractButton::clicked, this, &TransactionFormPanel::startDelete);
            _deleteButton = remove;
        }
        if (_state.existing && _state.existing->recurrenceId) {
            _occurrenceLine = addIconLine(*this, ui::glyphs::repeat);
            _occurrenceLine->setObjectName(QStringLiteral("occurrenceLine"));
        }
        _type = addField(new ui::SegmentedButton({{.text = QStringLiteral("Despesa")}, {.text = QStringLiteral("Receita")},
                                                  {.text = QStringLiteral("Transf.")}}));
        _type->setObjectName(QStringLiteral("typeSelector"));
        connect(_type, &ui::SegmentedButton::selectionChanged, this, [this](int index) {
            // Must stay in the order of the segments above and agree with the index refresh()
            // selects: 0 expense, 1 income, 2 transfer.
            static constexpr TransactionType types[] = {TransactionType::expense, TransactionType::income, TransactionType::transfer};
            _state.chooseType(types[index]);
            // An error about the former type may no longer apply.
            setFormError({});
            refresh();
        });
        _amount = addField(new ui::CentsField);
        _amount->setObjectName(QStringLiteral("amountField"));
        _amount->setPrefix(QStringLiteral("R$ "));
        // The amount is written to the field only here; refresh() leaves it alone, so redrawing
        // during typing doesn't disturb the text or cursor.
        _amount->setCents(_state.amountCents);
        if (!_state.existing) {
            // Only a new entry starts in the amount, so opening an existing one doesn't invite an
            // edit by accident.
            _amount->setFocus();
        }
        connect(_amount, &ui::CentsField::centsEdited, this, [this](qint64 cents) {
            _state.amountCents = cents;
            refresh();
        });
        _description = addField(new ui::TextField(QStringLiteral("Descrição")));
        _description->setObjectName(QStringLiteral("descriptionField"));
        _description->setMaxLength(80);
        _description->setText(_state.description);
        connect(_description, &ui::TextField::textChanged, this, [this](const QString &text) { _state.description = text; });
        _category = addField(new ui::DropDown(QStringLiteral("Categoria")));
        _category->setObjectName(QStringLiteral("categoryField"));
        connect(_category, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
            _state.categoryId = value.isValid() ? std::optional(value.toString()) : std::nullopt;
            refresh();
        });
        _source = addField(new ui::DropDown);
        _source->setObjectName(QStringLiteral("sourceField"));
        // `_merged` was stored by the refresh() that also filled this list, so the value is
        // interpreted by the same rules under which it was offered. An invalid value is ignored.
        connect(_source, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
            if (value.isValid()) {
                _state.chooseSource(value.toString(), _merged);
                refresh();
            }
        });
        _installments = addField(new ui::DropDown(QStringLiteral("Parcelas")));
        _installments->setObjectName(QStringLiteral("installmentsField"));
        connect(_installments, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
            // No value means a single payment, never zero installments.
            _state.installments = value.isValid() ? value.toLongLong() : 1;
            refresh();
        });
        _installmentNote = addField(new ui::Label({}, &ui::TextTheme::bodySmall));
        _installmentNote->setWordWrap(true);
        _invoiceHint = addIconLine(*this, ui::glyphs::receipt);
        _invoiceHint->setObjectName(QStringLiteral("invoiceHint"));
        _methodHeading = addField(new ui::Label({}, &ui::TextTheme::titleSmall));
        _methods = new QWidget;
        auto *methodRow = new ui::FlowLayout(_methods, 8, 8);
        methodRow->setContentsMargins(0, 0, 0, 0);
        for (const PaymentMethod method : enumValues<PaymentMethod>()) {
            auto *chip = new ui::ChoiceChip(label(method), _methods);
            chip->setObjectName(QStringLiteral("method_") + enumName(method));
            methodRow->addWidget(chip);
            // Pressing the chosen method again clears it, since the method is optional; pressing
            // another replaces it. The chip may have toggled itself, so refresh() sets the checks
            // from the state.
            connect(chip, &QAbstractButton::clicked, this, [this, method] {
                _state.paymentMethod = _state.paymentMethod == method ? std::nullopt : std::optional(method);
                refresh();
            });
            _methodChips.append({method, chip});
        }
        addFieldWidget(_methods);
        _destination = addField(new ui::DropDown(QStringLiteral("Para (conta de destino)")));
        _destination->setObjectName(QStringLiteral("destinationField"));
        // Redraws even when nothing valid was picked, which puts the field back on the destination
        // held in the state.
        connect(_destination, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
            if (value.isValid()) {
                _state.toAccountId = value.toString();
            }
            refresh();
        });
        _dateHeading = addField(new ui::Label({}, &ui::TextTheme::titleSmall));
        _date = addField(new EntryDateChips(_clock));
        _date->setObjectName(QStringLiteral("dateChips"));
        connect(_date, &EntryDateChips::dateChosen, this, [this](const QString &iso) {
            _state.date = iso;
            refresh();
        });
        connect(_date, &EntryDateChips::pickRequested, this, [this] {
            // The picker is awaited, so the handler only starts a guarded coroutine and returns at
            // once.
            ui::runGuarded(this, [this](FlowGuard guard) { return pickDate(guard); });
        });
        _paid = addField(new ui::SwitchTile({}));
        _paid->setObjectName(QStringLiteral("paidSwitch"));
        _paid->setChecked(_state.paid);
        connect(_paid, &ui::SwitchTile::toggled, this, [this](bool on) {
            _state.paid = on;
            refresh();
        });
        // Repetition is set up only for new entries. When editing, these widgets don't exist, and
        // refresh() tests `_repeat` on behalf of them all, so they must be created together.
        if (!_state.existing) {
            _repeat = addField(new ui::SwitchTile(QStringLiteral("Repetir")));
            _repeat->setObjectName(QStringLiteral("repeatSwitch"));
            _repeat->setLeadingGlyph(ui::glyphs::repeat);
            connect(_repeat, &ui::SwitchTile::toggled, this, [this](bool on) {
                _state.repeat = on;
                refresh();
            });
            _frequency = addField(new ui::DropDown(QStringLiteral("Frequência")));
            _frequency->setObjectName(QStringLiteral("frequencyField"));
            std::vector<ui::DropDownItem> frequencies;
            for (const RecurrenceFrequency frequency : enumValues<RecurrenceFrequency>()) {
                // The enum name is the item's value; the handler below turns it back into the
                // enum, and refresh() selects by it.
                frequencies.push_back({.text = label(frequency), .value = enumName(frequency)});
            }
            _frequency->setItems(frequencies);
            connect(_frequency, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
                if (value.isValid()) {
                    _state.chooseFrequency(enumFromName<RecurrenceFrequency>(value.toString()));
                    // Choosing a frequency can change the interval text in the state. refresh()
                    // doesn't write this field, so it is copied here. `_interval` is created just
                    // below, before the user can trigger this handler.
                    _interval->setText(_state.intervalText);
                }
                refresh();
            });
            _interval = addField(new ui::TextField(QStringLiteral("A cada")));
            _interval->setObjectName(QStringLiteral("intervalField"));
            _interval->setText(_state.intervalText);
            // The text is stored as typed, valid or not, so that half-finished input isn't
            // rewritten under the cursor.
            connect(_interval, &ui::TextField::textChanged, this, [this](const QString &text) {
                _state.intervalText = text;
                refresh();
            });
            buildSeriesEnd();
            _repeatNote = addField(new ui::Label(QStringLiteral("As próximas ocorrências aparecem como pendentes em Contas a pagar."),
                                                 &ui::TextTheme::bodySmall));
            _repeatNote->setWordWrap(true);
        }
        // Goes by the stored status, not by the "paid" switch: flipping the switch without saving
        // neither adds nor removes this button.
        if (_state.existing && _state.existing->status == TransactionStatus::pending) {
            auto *settle = addField(new ui::Button(_state.existing->type == TransactionType::income ? QStringLiteral("Marcar como recebido")
                                                                                                    : QStringLiteral("Marcar como pago"),
                                                   ui::Button::Variant::outlined));
            settle->setObjectName(QStringLiteral("settleButton"));
            settle->setGlyph(ui::glyphs::check);
            connect(settle, &QAbstractButton::clicked, this, &TransactionFormPanel::settle);
            _settleButton = settle;
        }
        _notes = addField(new ui::TextField(QStringLiteral("Observação")));
        _notes->setObjectName(QStringLiteral("notesField"));
        _notes->setMaxLength(500, true);
        _notes->setText(_state.notes);
        connect(_notes, &ui::TextField::textChanged, this, [this](const QString &text) { _state.notes = text; });
        _addNotes = addField(new ui::Button(QStringLiteral("Adicionar observação"), ui::Button::Variant::text));
        _addNotes->setObjectName(QStringLiteral("addNotesButton"));
        connect(_addNotes, &QAbstractButton::clicked, this, [this] {
            _state.showNotes = true;
            // Makes the notes field visible before the focus is moved into it.
            refresh();
            _notes->setFocus();
        });
        // Busy state changes outside the field handlers, when a write starts or fails; this keeps
        // the delete and settle buttons in step with it.
        connect(this, &ui::FormPanel::busyChanged, this, [this] { refresh(); });
    }

    // "Sem data de término" or the chosen last day of the series.
    void buildSeriesEnd()
    {
        _seriesEnd = new QWidget;
        _seriesEnd->setObjectName(QStringLiteral("seriesEnd"));
        auto *row = new ui::FlowLayout(_seriesEnd, 8, 8);
        row->setContentsMargins(0, 0, 0, 0);
        _noEnd = new ui::ChoiceChip(QStringLiteral("Sem data de término"), _seriesEnd);
        _noEnd->setObjectName(QStringLiteral("noEndChip"));
        _endChip = new ui::ActionChip(QStringLiteral("Termina em…"), ui::glyphs::event, _seriesEnd);
        _endChip->setObjectName(QStringLiteral("endDateChip"));
        row->addWidget(_noEnd);
        row->addWidget(_endChip);
        addFieldWidget(_seriesEnd);
        // The chip stays selected when pressed again: the end date, not the chip, is the state.
        connect(_noEnd, &QAbstractButton::clicked, this, [this] {
            // An empty end date is what marks a series without end, so clearing it is all that
            // this chip does; refresh() then checks the chip from that.
            _state.endDate.reset();
            refresh();
        });
        connect(_endChip, &QAbstractButton::clicked, this, [this] {
            ui::runGuarded(this, [this](FlowGuard guard) { return pickEndDate(guard); });
        });
    }

    // Brings the widgets in line with `_state` and the lists. It can run at any time after the
    // build, also from provider changes and busy changes, so it must only display and not alter
    // what was entered.
    void refresh()
    {
        const bool busy = isBusy();
        // The buttons come before the `_type` test because the card payment summary has a delete
        // button as well.
        if (_deleteButton != nullptr) {
            _deleteButton->setEnabled(!busy);
        }
        if (_settleButton != nullptr) {
            _settleButton->setEnabled(!busy);
        }
        // The summary has none of the widgets below; going on would dereference null pointers.
        if (_type == nullptr) {
            return;
        }
        const TransactionFormView view = _state.view(_lists, todayIso(*_clock));
        // Remembered for the source handler, which needs to know how the list now on show was
        // made.
        _merged = view.merged;
        if (_occurrenceLine != nullptr) {
            // The series may still be loading or not be found; the general text stands in until a
            // later refresh() finds it.
            _occurrenceLine->setText(_series ? QStringLiteral("Repete: ") +
                                                   describeRecurrence(_series->frequency, _series->interval, _series->startDate).toLower()
                                             : QStringLiteral("Lançamento recorrente"));
        }
        _type->setSelected(_state.type == TransactionType::income ? 1 : _state.type == TransactionType::transfer ? 2 : 0);
        // Transfers have no category field; hiding it here leaves any category in the state alone.
        _category->setVisible(_state.type != TransactionType::transfer);
        applyItems(_category, view.categories, _state.categoryId ? QVariant(*_state.categoryId) : QVariant());
        _source->setLabel(view.sourceLabel);
        applyItems(_source, view.sources, view.sourceValue);
        // Paying by card switches off several parts below: payment method, "paid" and repetition
        // are hidden, and the invoice line appears instead.
        const bool onCard = view.chosenCard.has_value();
        _installments->setVisible(view.showInstallments);
        // The items are updated only while the field is shown, so a hidden field may keep an old
        // list until it returns.
        if (view.showInstallments) {
            applyItems(_installments, view.installmentItems, _state.installments);
        }
        _installmentNote->setVisible(!view.installmentNote.isEmpty());
        _installmentNote->setText(view.installmentNote);
        showIconLine(_invoiceHint, onCard);
        _invoiceHint->setText(view.invoiceHint);
        const bool methods = !onCard && _state.type != TransactionType::transfer;
        _methodHeading->setVisible(methods);
        _methodHeading->setText(_state.type == TransactionType::income ? QStringLiteral("Como recebeu") : QStringLiteral("Como pagou"));
        _methods->setVisible(methods);
        for (const auto &[method, chip] : _methodChips) {
            // An empty method matches no chip, so none is checked.
            chip->setChecked(_state.paymentMethod == method);
        }
        _destination->setVisible(_state.type == TransactionType::transfer);
        applyItems(_destination, view.destinations, _state.toAccountId ? QVariant(*_state.toAccountId) : QVariant());
        _dateHeading->setText(view.dateHeading);
        _date->setDate(_state.date);
        _paid->setVisible(!onCard);
        _paid->setTitle(view.paidTitle);
        // Follows the switch, not the stored entry, so the effect on the balance is explained
        // before saving.
        _paid->setSubtitle(_state.paid ? QStringLiteral("Efetivado: altera o saldo.") : QStringLiteral("Pendente: não altera o saldo ainda."));
        if (_repeat != nullptr) {
            _repeat->setVisible(!onCard);
            _repeat->setChecked(_state.repeat);
            _repeat->setSubtitle(view.repeatSubtitle);
            // The switch can still be on in the state while a card is chosen; its details are
            // hidden all the same. save() takes the card way before it looks at `repeat`, so the
            // hidden setting has no effect there.
            const bool repeating = _state.repeat && !onCard;
            _frequency->setVisible(repeating);
            // The frequency items are fixed when the form is built, so only the selection needs
            // setting.
            _frequency->setCurrentValue(enumName(_state.frequency));
            _interval->setVisible(repeating);
            _interval->setSuffix(view.intervalSuffix);
            _seriesEnd->setVisible(repeating);
            _noEnd->setChecked(!_state.endDate);
            _endChip->setText(view.endDateChip);
            _repeatNote->setVisible(repeating);
        }
        // Exactly one of the two shows: the field, or the button that reveals it.
        _notes->setVisible(_state.showNotes);
        _addNotes->setVisible(!_state.showNotes);
    }

    // Items are set again only when they changed, so an open list keeps its place.
    static void applyItems(ui::DropDown *field, const std::vector<ui::DropDownItem> &items, const QVariant &current)
    {
        const auto &old = field->items();
        // With both ends given, lists of different length compare as unequal without reading past
        // the shorter one. Text counts as well as value, so a renamed account or category is
        // picked up.
        const bool same = std::equal(old.begin(), old.end(), items.begin(), items.end(), [](const auto &a, const auto &b) {
            return a.text == b.text && a.value == b.value;
        });
        if (!same) {
            field->setItems(items);
        }
        // Set even when the items are the same, because the state may have moved to another of
        // them.
        field->setCurrentValue(current);
    }

    QCoro::Task<void> pickDate(FlowGuard guard)
    {
        const std::optional<QDate> picked =
            co_await ui::pickDate(this, {.initial = parseIsoDate(_state.date), .first = QDate(2000, 1, 1), .last = QDate(2100, 1, 1),
                                         .helpText = QStringLiteral("Data do lançamento")});
        // The form may be gone by the time the picker closes, so the guard comes before any use of
        // members. A dismissed picker leaves the date as it was.
        guard.check();
        if (picked) {
            _state.date = toIsoDate(*picked);
            refresh();
        }
    }

    // An end picked before a later entry date opens the picker on the entry date, its first
    // selectable day; saving such a series is refused by the store.
    QCoro::Task<void> pickEndDate(FlowGuard guard)
    {
        const std::optional<QDate> picked =
            co_await ui::pickDate(this, {.initial = _state.endPickerStart(), .first = parseIsoDate(_state.date),
                                         .last = QDate(2100, 1, 1), .helpText = QStringLiteral("Repetir até")});
        guard.check();
        if (picked) {
            // Stored as text in the same form as the entry date; refresh() then unchecks "Sem data
            // de término".
            _state.endDate = toIsoDate(*picked);
            refresh();
        }
    }

    void closeWith(const QString &message)
    {
        // Taken while the panel is still in place; after `_close` nothing here may rely on it, so
        // the message goes to the window.
        QWidget *const window = this->window();
        // Marked done before closing, so that a late press on delete or settle is turned away by
        // their isDone() test.
        markDone();
        _close(true);
        ui::showMessage(window, message);
    }

    // Writes the entry in one of two ways. A draft with a card goes to the cards repository and
    // ends there; the rest goes by scope, by existing or new, and by repetition. The form closes
    // only after a successful write, and failures handled here leave it open with the input
    // intact.
    QCoro::Task<void> save(FlowGuard guard)
    {
        // A snapshot: the checks and the write see the same values, even if a list changes the
        // form during a wait.
        const TransactionDraft draft = _state.draft();
        // A problem found here is shown before anything is written or the form turns busy.
        if (const auto problem = _state.checkBeforeSave(draft)) {
            setFormError(*problem);
            co_return;
        }
        // Copies held by the coroutine, not members, because the panel may be gone after a wait.
        const Services services = _services;
        const std::optional<TransactionRecord> existing = _state.existing;
        const QString edited = QStringLiteral("Lançamento atualizado.");
        // Decided by the card in the draft, so an entry moved onto a card takes this way too, and
        // no question about the series is asked.
        if (draft.cardId) {
            setBusy(true);
            setFormError({});
            try {
                if (existing) {
                    co_await services.cards->editPurchase(*existing, draft);
                } else {
                    co_await services.cards->createPurchase(draft, *draft.cardId, _state.installments);
                }
            } catch (const ArgumentError &error) {
                guard.check();
                setBusy(false);
                setFormError(error.message());
                co_return;
            }
            guard.check();
            closeWith(existing ? edited : QStringLiteral("Compra lançada no cartão."));
            co_return;
        }
        // Entries outside a series are treated like "Só esta", so they fall through to the plain
        // edit or create below.
        Choice scope = Choice::first;
        if (existing && existing->recurrenceId) {
            // Asked before the form turns busy, so cancelling returns to a form that is still
            // usable.
            scope = co_await askScope(this, false);
            guard.check();
            if (scope == Choice::none) {
                co_return;
            }
        }
        setBusy(true);
        setFormError({});
        try {
            // The order of the tests matters: the series edit first, then any other existing
            // entry, and only new entries reach the `repeat` test. An existing entry is therefore
            // never created a second time.
            if (existing && scope == Choice::second) {
                co_await services.recurrences->editThisAndFollowing(*existing, draft);
            } else if (existing) {
                co_await services.transactions->edit(existing->id, draft);
            } else if (_state.repeat) {
                // Reading `_state` here is sound because a new entry hasn't waited for anything
                // yet; the scope question is asked of existing ones only.
                co_await services.recurrences->createWithFirst(draft, _state.rule());
            } else {
                co_await services.transactions->create(draft);
            }
        } catch (const std::exception &) {
            // The message is made first, while the exception is at hand; the guard then decides
            // whether the panel is still there to show it.
            const QString text = ui::userMessage(std::current_exception());
            guard.check();
            setBusy(false);
            setFormError(QStringLiteral("Não foi possível salvar: ") + text);
            co_return;
        }
        guard.check();
        closeWith(existing ? edited : QStringLiteral("Lançamento salvo."));
    }

    void startDelete()
    {
        // A press during a write, or after the form has closed itself, is dropped, so two
        // operations don't run on one entry.
        if (isBusy() || isDone()) {
            return;
        }
        ui::runGuarded(this, [this](FlowGuard guard) { return remove(guard); });
    }

    // Picks the question by the kind of entry: a series first, then an installment purchase, then
    // a plain confirmation. Nothing is caught here, so a failed write skips closeWith() and its
    // exception goes to runGuarded().
    QCoro::Task<void> remove(FlowGuard guard)
    {
        // Copied because the panel, and `_state` with it, may not survive the waits below.
        const TransactionRecord entry = *_state.existing;
        const Services services = _services;
        // Tested before the installment group, so an entry with both would be asked about its
        // series.
        if (entry.recurrenceId) {
            const Choice scope = co_await askScope(this, true);
            guard.check();
            if (scope == Choice::none) {
                co_return;
            }
            if (scope == Choice::second) {
                co_await services.recurrences->deleteThisAndFollowing(entry);
            } else {
                co_await services.transactions->remove(entry.id);
            }
            guard.check();
            closeWith(QStringLiteral("Lançamento excluído."));
            co_return;
        }
        if (entry.installmentGroupId) {
            // Installment 3 of 12 reads "parcela 3/12"; a missing number or count is shown as 1.
            const Choice all = co_await askTwoWays(
                this, QStringLiteral("Excluir compra parcelada"),
                QStringLiteral("Esta é a parcela %1/%2. O que você quer excluir?").arg(entry.installmentNumber.value_or(1)).arg(entry.installmentCount.value_or(1)),
                QStringLiteral("Só esta parcela"), QStringLiteral("Todas as parcelas"));
            guard.check();
            if (all == Choice::none) {
                co_return;
            }
            // The whole group is deleted by its group id through the cards repository, while a
            // single installment is removed like any other entry by its own id.
            if (all == Choice::second) {
                co_await services.cards->deleteInstallmentGroup(*entry.installmentGroupId);
                guard.check();
                closeWith(QStringLiteral("Compra excluída (todas as parcelas)."));
            } else {
                co_await services.transactions->remove(entry.id);
                guard.check();
                closeWith(QStringLiteral("Parcela excluída."));
            }
            co_return;
        }
        // Only a plain entry needs this extra confirmation; the questions above already offer
        // "Cancelar".
        const bool confirmed = co_await ui::confirm(this, {.title = QStringLiteral("Excluir lançamento?"),
                                                           .message = QStringLiteral("Esta ação não pode ser desfeita."),
                                                           .confirmLabel = QStringLiteral("Excluir"),
                                                           .destructive = true});
        guard.check();
        if (!confirmed) {
            co_return;
        }
        co_await services.transactions->remove(entry.id);
        guard.check();
        closeWith(QStringLiteral("Lançamento excluído."));
    }

    // Replaces this form with the payment form. Edits not yet saved are dropped: the stored entry
    // is passed on, not the draft.
    void settle()
    {
        if (isBusy() || isDone()) {
            return;
        }
        // The entry, window and context are put in locals before `_close`, after which the members
        // may no longer be there.
        const TransactionRecord entry = *_state.existing;
        QWidget *const window = this->window();
        app::AppContext &context = _context;
        markDone();
        // False, unlike closeWith(), since this form has changed nothing itself.
        _close(false);
        // Runs detached because the payment form outlasts this panel; its result is discarded by
        // the empty continuation.
        ui::startDetached(showPayForm(window, context, entry).then([](std::optional<bool>) {}), "settle from the entry form");
    }

    // A reference, so the context must outlive the panel.
    app::AppContext &_context;
    std::shared_ptr<const Clock> _clock;
    TransactionFormState _state;
    ui::FormCloser<bool> _close;
    Services _services;
    app::ProviderWatcher *_watcher;
    FormLists _lists;
    // The series the edited entry belongs to, empty when it has none or when it isn't found in the
    // provider.
    std::optional<Recurrence> _series;
    ui::Label *_occurrenceLine = nullptr;
    // Belongs to the source list last shown; written by refresh() and read when a source is
    // chosen.
    bool _merged = false;
    // Null in the card payment summary, which refresh() uses as its sign to stop early.
    ui::SegmentedButton *_type = nullptr;
    ui::CentsField *_amount = nullptr;
    ui::TextField *_description = nullptr;
    ui::DropDown *_category = nullptr;
    ui::DropDown *_source = nullptr;
    ui::DropDown *_installments = nullptr;
    ui::Label *_installmentNote = nullptr;
    ui::Label *_invoiceHint = nullptr;
    ui::Label *_methodHeading = nullptr;
    QWidget *_methods = nullptr;
    QList<std::pair<PaymentMethod, ui::ChoiceChip *>> _methodChips;
    ui::DropDown *_destination = nullptr;
    ui::Label *_dateHeading = nullptr;
    EntryDateChips *_date = nullptr;
    ui::SwitchTile *_paid = nullptr;
    // Null when editing, along with the frequency, interval, end and note widgets below.
    ui::SwitchTile *_repeat = nullptr;
    ui::DropDown *_frequency = nullptr;
    ui::TextField *_interval = nullptr;
    QWidget *_seriesEnd = nullptr;
    ui::ChoiceChip *_noEnd = nullptr;
    ui::ActionChip *_endChip = nullptr;
    ui::Label *_repeatNote = nullptr;
    // Null for a new entry, which has nothing to delete.
    QWidget *_deleteButton = nullptr;
    // Set only for a stored entry that is pending.
    QWidget *_settleButton = nullptr;
    ui::TextField *_notes = nullptr;
    ui::Button *_addNotes = nullptr;
};

// The form's place when no account exists yet, for the modes that need one.
QWidget *noAccountState()
{
    return new ui::EmptyState(ui::glyphs::accountBalance, QStringLiteral("Crie uma conta primeiro"),
                              QStringLiteral("Os lançamentos precisam de uma conta (banco, carteira ou dinheiro)."));
}

}  // namespace

QCoro::Task<void> showTransactionForm(QWidget *anchor, app::AppContext &context, TransactionFormArgs args)
{
    // The builder keeps this pointer and the panel a reference made from it, so the context must
    // live until the form has closed.
    app::AppContext *const shared = &context;
    const bool noAccounts = context.container.read(app::accountsProvider).latest().value_or(QList<Account>()).isEmpty();
    // Card entries need no account: they stay editable and deletable with none left.
    const bool needsAccount = !args.cardId && !(args.existing && args.existing->cardId);
    // Both flags are settled before the form opens, so an account created later doesn't turn the
    // notice into a form. The result, true after a save or delete and false after settling, isn't
    // used here.
    co_await ui::showAdaptiveForm<bool>(anchor, [shared, args, noAccounts, needsAccount](ui::FormCloser<bool> close) -> QWidget * {
        // With no accounts, a new entry without a card gets the notice, while one opened with a
        // `cardId` still gets the form.
        if (noAccounts && needsAccount) {
            return noAccountState();
        }
        return new TransactionFormPanel(*shared, args, std::move(close));
    });
}

}  // namespace vorlek::features
