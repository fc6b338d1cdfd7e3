/*
 * Runs the profile wizard: a welcome step, then name, PIN, modules and first account, or a backup
 * restored under a new PIN. The state object holds the answers and decides which step follows;
 * showStep() drops the current body and builds another from that state, so the widgets write their
 * input back as it changes. Creating, restoring and opening the cloud run as coroutines that may
 * outlast the page: they copy what they need before awaiting, and ask the guard before they touch
 * the page again.
 */
#include "features/onboarding/onboarding_page.h"

#include "shared/theme/theme.h"
#include "shared/theme/theme_controller.h"
#include "shared/icons/glyph.h"
#include "features/onboarding/onboarding_services.h"
#include "features/onboarding/onboarding_widgets.h"
#include "features/sync/sync_flows.h"
#include "app/sync/sync_providers.h"
#include "features/onboarding/pin_entry.h"
#include "shared/brand/vorlek_mark.h"
#include "shared/display/content_width.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/card.h"
#include "shared/ui/chips.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "core/errors.h"
#include "features/backup/backup_dialogs.h"
#include "shared/ui/progress.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"
#include "shared/ui/theme_access.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr int columnWidth = 460;
constexpr int columnMargin = 24;
constexpr int buttonsGap = 32;
constexpr int spinnerSide = 18;

// The PIN pad's callback has to return a task, while acceptPin() does its work synchronously; this
// gives the callback a task with no wait in it.
QCoro::Task<void> nothingToAwait()
{
    co_return;
}

// The brand mark on the header colour of the theme on show.
class HeaderMark : public QWidget {
public:
    HeaderMark(int size, QWidget *parent) : QWidget(parent) { setFixedSize(size, size); }

protected:
    // The colour is looked up at each paint and not stored, so a repaint after a theme change is
    // enough to bring the mark up to date.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        ui::paintVorlekMark(painter, QRectF(rect()), ui::themeOf(this).finance.header);
    }
};

// The person-add picture of a further profile: the icon in a primary-container circle.
class NewProfileBadge : public QWidget {
public:
    explicit NewProfileBadge(QWidget *parent) : QWidget(parent) { setFixedSize(104, 104); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::ColorScheme &colors = ui::themeOf(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.primaryContainer);
        // The widget is a fixed square, so the ellipse comes out as a circle. The glyph is painted
        // after it, or the fill would cover it.
        painter.drawEllipse(QRectF(rect()));
        ui::paintGlyph(painter, QRectF(rect()), ui::glyphs::personAdd, colors.onPrimaryContainer, 56);
    }
};

ui::Label *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new ui::Label(text, &ui::TextTheme::bodyLarge, &ui::ColorScheme::onSurfaceVariant, parent);
    label->setWordWrap(true);
    return label;
}

ui::Button *mainButton(const QString &text, QWidget *parent)
{
    auto *button = new ui::Button(text, ui::Button::Variant::filled, parent);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace

namespace {

// The run's cloud sync behind the wizard's cloud branch; the container outlives every page.
OnboardingServices withCloud(OnboardingServices services, app::ProviderContainer &container)
{
    // Only missing callbacks are filled in, so services that bring their own keep them. openCloud
    // holds a reference to the container and therefore relies on it outliving the page;
    // linkNewProfile reads the controller right away and captures the result.
    if (!services.openCloud) {
        services.openCloud = [&container](QWidget *screen) { return openCloudForNewProfile(screen, container); };
    }
    if (!services.linkNewProfile) {
        services.linkNewProfile = [controller = container.read(app::syncControllerProvider)](SyncLink link) {
            return controller->attachToNewProfile(std::move(link));
        };
    }
    return services;
}

// Runs after the profile exists, whether or not the wizard is still there: the route change to
// the home page removes it. A failure cannot be retried from the wizard, which would make a
// second profile, so it is told on the window instead.
QCoro::Task<void> linkRestoredProfile(std::function<QCoro::Task<void>(SyncLink)> linkNewProfile, SyncLink link,
                                      QPointer<QWidget> window)
{
    QString failure;
    try {
        // Calling an empty std::function would throw too, but with no text meant for the user.
        // This error goes through the same catch and ends in the message on the window.
        if (!linkNewProfile) {
            throw StateError(QStringLiteral("sincronização indisponível"));
        }
        co_await linkNewProfile(std::move(link));
        co_return;
    } catch (const std::exception &) {
        // current_exception() refers to the error only inside the handler, so the text is taken
        // here and used after the block.
        failure = ui::userMessage(std::current_exception());
    }
    // The QPointer becomes null when the window is destroyed, and a failure that comes later than
    // that is dropped.
    if (window != nullptr) {
        ui::showMessage(window, cloudLinkFailedMessage(failure));
    }
}

}  // namespace

QString cloudLinkFailedMessage(const QString &reason)
{
    return QStringLiteral("O perfil foi restaurado, mas a sincronização não foi ligada: ") + reason
        + QStringLiteral(" Ligue de novo em Configurações > Sincronização.");
}

// Reads the services, completes them and delegates, so the widgets are built in one place that
// needs no application context.
OnboardingPage::OnboardingPage(app::AppContext &context, QWidget *parent)
    : OnboardingPage(withCloud(context.container.read(onboardingServicesProvider), context.container), parent)
{
}

// The arrow and the progress bar are created as children of _topRow, so that member has to be
// declared before both: members initialise in declaration order, whatever the order of this list.
// The row is built once and stays, while showStep() replaces only the body beneath it.
OnboardingPage::OnboardingPage(OnboardingServices services, QWidget *parent)
    : QWidget(parent),
      _services(std::move(services)),
      _layout(new QVBoxLayout(this)),
      _topRow(new QWidget(this)),
      _backButton(new ui::IconButton(ui::glyphs::arrowBack, QStringLiteral("Voltar"), _topRow)),
      _progress(new ui::ProgressIndicator(ui::ProgressIndicator::Shape::linear, _topRow))
{
    setObjectName(QStringLiteral("OnboardingPage"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    auto *row = new QHBoxLayout(_topRow);
    row->setContentsMargins(8, 8, 24, 0);
    row->setSpacing(12);
    _backButton->setObjectName(QStringLiteral("backButton"));
    _backButton->setAccessibleName(QStringLiteral("Voltar"));
    row->addWidget(_backButton);
    row->addWidget(_progress, 1, Qt::AlignVCenter);
    _layout->addWidget(_topRow);
    connect(_backButton, &QAbstractButton::clicked, this, &OnboardingPage::back);
    showStep(false);
}

// Rebuilds the visible step from the state, so the state has to be changed before the call. It
// serves a new step as well as a new phase of the same one, such as confirming the PIN or a
// restore that has begun.
void OnboardingPage::showStep(bool fade)
{
    const int step = _state.step();
    _topRow->setVisible(step > 0);
    _backButton->setEnabled(!_state.isBusy());
    // Dividing by a double keeps the fraction; in integer arithmetic each step below lastStep
    // would give 0.
    _progress->setValue(step / double(lastStep));
    _progress->setAccessibleName(QStringLiteral("Etapa %1 de %2").arg(step).arg(lastStep));
    if (_body != nullptr) {
        // Hidden at once because deleteLater() keeps the old body until control is back in the
        // event loop. Deleting it directly could destroy the very button whose click is being
        // handled.
        _body->hide();
        _body->deleteLater();
    }
    // These point into the body just given up. They are cleared before buildStep(), which sets
    // them again for the steps that have such controls, so refreshModules() and refreshFinish()
    // can tell by null what is on show.
    _moduleControls = nullptr;
    _finishButton = nullptr;
    _finishSpinner = nullptr;
    _accountError = nullptr;
    _body = buildStep();
    _layout->addWidget(_body, 1);
    // Kit rows that build their labels before they have a parent start in the default theme;
    // one theme notice brings the new step in line with the page's.
    ui::sendThemeNotice(_body);
    if (fade) {
        // The body owns the effect and the effect owns the animation, so a step replaced in the
        // middle of its fade takes both along. The finished handler captures this body by value
        // and cannot strip the effect of the one that follows.
        auto *effect = new QGraphicsOpacityEffect(_body);
        effect->setOpacity(0);
        _body->setGraphicsEffect(effect);
        auto *animation = new QPropertyAnimation(effect, "opacity", effect);
        animation->setDuration(bodyFadeMs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        // The effect goes with the fade: an opacity effect would keep the body rendered offscreen.
        connect(animation, &QPropertyAnimation::finished, _body, [body = _body] {
            if (body != nullptr) {
                body->setGraphicsEffect(nullptr);
            }
        });
        animation->start();
    }
}

// Steps 0 to 3 have a builder each, and any other number lands on the account step. Each builder
// returns a complete body that showStep() puts into the layout.
QWidget *OnboardingPage::buildStep()
{
    switch (_state.step()) {
    case 0: return welcome();
    case 1: return nameStep();
    case 2: return pinStep();
    case 3: return modulesStep();
    default: return accountStep();
    }
}

// Nests the step as scroll area, canvas, width limit and column. The equal stretches above and
// below centre a short step in the window, and a tall one scrolls. The content and the button
// layout both pass to the column, so a caller must not place them elsewhere.
QWidget *OnboardingPage::frame(QWidget *content, QVBoxLayout *buttons)
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page scrolls; the area itself is no stop of the Tab key.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The canvas follows the viewport's width, so wrapped labels reflow when the window narrows;
    // the horizontal bar is switched off to match.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centred = new QVBoxLayout(canvas);
    centred->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(columnMargin, columnMargin, columnMargin, columnMargin);
    stack->setSpacing(0);
    content->setParent(column);
    stack->addWidget(content);
    stack->addSpacing(buttonsGap);
    // Adding the layout also moves its buttons from the content widget, where the steps create
    // them, to the column. The layout has no parent widget until this call.
    stack->addLayout(buttons);
    centred->addStretch(1);
    centred->addWidget(new ui::ContentWidth(column, columnWidth, canvas));
    centred->addStretch(1);
    scroll->setWidget(canvas);
    return scroll;
}

QWidget *OnboardingPage::title(const QString &text, const QString &line)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new ui::Label(text, &ui::TextTheme::headlineSmall, &ui::ColorScheme::onSurface, box);
    heading->setFontRole(&ui::TextTheme::headlineSmall, QFont::Bold);
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(paragraph(line, box));
    return box;
}

QWidget *OnboardingPage::welcome()
{
    // Being able to cancel marks a further profile. That one flag picks the picture, the texts and
    // the start button's label, and adds the cancel button; a missing session counts as a first
    // profile.
    const bool further = _services.session != nullptr && _services.session->canCancelSetup();
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (further) {
        column->addWidget(new NewProfileBadge(content), 0, Qt::AlignLeft);
    } else {
        column->addWidget(new HeaderMark(104, content), 0, Qt::AlignLeft);
    }
    column->addSpacing(8);
    column->addWidget(further
                          ? title(QStringLiteral("Novo perfil"),
                                  QStringLiteral("Um perfil separado, com contas, lançamentos e PIN próprios. Ideal "
                                                 "para uma empresa ou outra pessoa. Os perfis não se misturam."))
                          : title(QStringLiteral("Bem-vindo ao Vorlek"),
                                  QStringLiteral("Seu dinheiro organizado em um só lugar: saldos, lançamentos e muito "
                                                 "mais.")));
    column->addSpacing(8);
    column->addWidget(new Bullet(ui::glyphs::phonelinkLock,
                                 QStringLiteral("Seus dados ficam só neste aparelho, criptografados."), content));
    column->addWidget(new Bullet(ui::glyphs::wifiOff, QStringLiteral("Funciona sem internet e sem cadastro."),
                                 content));
    column->addWidget(new Bullet(ui::glyphs::pin, QStringLiteral("Protegido por um PIN de 6 dígitos."), content));
    column->addWidget(new Bullet(ui::glyphs::cloudSync,
                                 QStringLiteral("Se quiser, sincronize seus aparelhos pelo seu Google Drive."), content));

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    auto *start = mainButton(further ? QStringLiteral("Criar perfil") : QStringLiteral("Começar"), content);
    connect(start, &QAbstractButton::clicked, this, &OnboardingPage::next);
    buttons->addWidget(start);
    if (further) {
        auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text, content);
        cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(cancel, &QAbstractButton::clicked, this, [this] {
            // Only the session is told. The page changes none of its own state here and does not
            // remove itself.
            if (_services.session != nullptr) {
                _services.session->cancelNewProfile();
            }
        });
        buttons->addWidget(cancel);
    }
    auto *cloud = new ui::Button(QStringLiteral("Já uso o Vorlek: entrar com Google"), ui::Button::Variant::outlined, content);
    cloud->setObjectName(QStringLiteral("cloudButton"));
    cloud->setGlyph(ui::glyphs::cloudDownload);
    cloud->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cloud, &QAbstractButton::clicked, this, &OnboardingPage::startCloudBranch);
    buttons->addWidget(cloud);
    auto *restore = new ui::Button(QStringLiteral("Restaurar de um arquivo de backup"), ui::Button::Variant::text, content);
    restore->setObjectName(QStringLiteral("restoreButton"));
    restore->setGlyph(ui::glyphs::restore);
    restore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(restore, &QAbstractButton::clicked, this, [this] {
        // The lambda is an ordinary function that passes the page on as an argument. A coroutine
        // keeps its parameters in its own frame, so the running flow does not depend on the
        // lambda's captures.
        ui::runGuarded(this, [page = this](ui::FlowGuard guard) { return startRestore(guard, page); });
    });
    buttons->addWidget(restore);
    // The button is not in the window yet: frame() and showStep() still have to place it, so the
    // focus waits for the next turn of the event loop. With the button as context, the call is
    // dropped if the button is destroyed first. The other steps set their focus the same way.
    QTimer::singleShot(0, start, [start] { start->setFocus(Qt::OtherFocusReason); });
    return frame(content, buttons);
}

QWidget *OnboardingPage::nameStep()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(title(QStringLiteral("Nome do perfil"),
                            QStringLiteral("Pode ser o seu nome ou o de uma empresa. Ele aparece na tela inicial e na "
                                           "escolha de perfil.")));

    auto *field = new ui::TextField(QStringLiteral("Nome do perfil"), content);
    field->setObjectName(QStringLiteral("profileNameField"));
    field->setPlaceholder(QStringLiteral("Seu nome / Minha Empresa"));
    field->setMaxLength(profileNameMaxLength, true);
    field->setText(_state.profileName());
    column->addWidget(field);

    auto *buttons = new QVBoxLayout;
    auto *proceed = mainButton(QStringLiteral("Continuar"), content);
    // The text above was set before textChanged was connected, so the button takes its first state
    // from here. After that the handler updates it on each edit.
    proceed->setEnabled(_state.canLeaveName());
    buttons->addWidget(proceed);
    connect(field, &ui::TextField::textChanged, this, [this, proceed](const QString &text) {
        _state.setProfileName(text);
        proceed->setEnabled(_state.canLeaveName());
    });
    // Enter in the field arrives here even while the button is disabled, so the name is checked
    // again instead of relying on the button.
    const auto advance = [this] {
        if (_state.canLeaveName()) {
            next();
        }
    };
    connect(field, &ui::TextField::returnPressed, this, advance);
    connect(proceed, &QAbstractButton::clicked, this, advance);
    QTimer::singleShot(0, field, [field] { field->lineEdit()->setFocus(Qt::OtherFocusReason); });
    return frame(content, buttons);
}

QWidget *OnboardingPage::pinStep()
{
    // The same step is built for creating and for confirming the PIN. The phase comes from the
    // state, and acceptPin() has the step rebuilt in between.
    const bool confirming = _state.isConfirmingPin();
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(confirming ? title(QStringLiteral("Confirme seu PIN"),
                                         QStringLiteral("Digite os mesmos 6 dígitos de novo."))
                                 : title(QStringLiteral("Crie seu PIN"),
                                         QStringLiteral("Ele será pedido sempre que você abrir o app.")));
    // Both phases hold the card's room, so the pad stays where it is when the phase changes;
    // the confirm phase shows no card.
    auto *card = new ui::Card(content);
    card->setObjectName(QStringLiteral("pinWarning"));
    card->setColor(&ui::ColorScheme::tertiaryContainer);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new ui::GlyphIcon(ui::glyphs::info, 22, &ui::ColorScheme::onTertiaryContainer, card), 0, Qt::AlignTop);
    auto *text = new ui::Label(
        QStringLiteral("Importante: se você esquecer o PIN, não há como recuperá-lo. A única saída será apagar os "
                       "dados deste aparelho e restaurar um backup. Por isso, faça backups com frequência."),
        &ui::TextTheme::bodyMedium, &ui::ColorScheme::onTertiaryContainer, card);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    card->body()->addLayout(row);
    // A layout gives a hidden widget no space by default. The policy is copied, changed and set
    // back, so the card's other size rules stay as they were.
    QSizePolicy keepRoom = card->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    card->setSizePolicy(keepRoom);
    card->setVisible(!confirming);
    // Only a restore has data here, so a new profile gets neither this card nor the bar below it.
    // The bar appears in the rebuild that startFinishRestore() queues once the state has accepted
    // the restore.
    if (const auto &restoring = _state.restoreData()) {
        auto *restoreCard = new ui::Card(content);
        restoreCard->setObjectName(QStringLiteral("restoreCard"));
        restoreCard->setColor(&ui::ColorScheme::secondaryContainer);
        auto *restoreRow = new QHBoxLayout;
        restoreRow->setSpacing(12);
        restoreRow->addWidget(new ui::GlyphIcon(ui::glyphs::restore, 22, &ui::ColorScheme::onSecondaryContainer, restoreCard), 0, Qt::AlignTop);
        auto *restoreTexts = new QVBoxLayout;
        restoreTexts->addWidget(new ui::Label(QStringLiteral("Restaurando \"") + restoring->profileName() + u'"',
            &ui::TextTheme::titleSmall, &ui::ColorScheme::onSecondaryContainer, restoreCard));
        auto *restoreLine = new ui::Label(restoreCardLine(*restoring), &ui::TextTheme::bodyMedium,
            &ui::ColorScheme::onSecondaryContainer, restoreCard);
        restoreLine->setWordWrap(true);
        restoreTexts->addWidget(restoreLine);
        restoreRow->addLayout(restoreTexts, 1);
        restoreCard->body()->addLayout(restoreRow);
        column->addWidget(restoreCard);
        if (_state.isBusy()) {
            auto *busy = new ui::ProgressIndicator(ui::ProgressIndicator::Shape::linear, content);
            busy->setObjectName(QStringLiteral("restoreBusy"));
            busy->setFixedHeight(4);
            column->addWidget(busy);
        }
    }
    column->addWidget(card);
    // The pad receives the error text when it is created, which is why a rejected PIN is shown by
    // rebuilding the step and not by changing the pad.
    QWidget *pad = createPinEntry([this](QString pin) {
        acceptPin(pin);
        return nothingToAwait();
    }, _state.pinError(), content);
    pad->setObjectName(QStringLiteral("pinPad"));
    column->addWidget(pad, 0, Qt::AlignHCenter);
    QTimer::singleShot(0, pad, [pad] { pad->setFocus(Qt::OtherFocusReason); });
    // The pad submits the PIN by itself, so this step passes an empty layout where the others pass
    // their buttons.
    return frame(content, new QVBoxLayout);
}

void OnboardingPage::acceptPin(const QString &pin)
{
    // Read before submitPin(), which may move the state on. Comparing the two fades only a real
    // change of step: 2 to 3 fades, while 2 to 2, from creating to confirming, swaps the body at
    // once.
    const int stepBefore = _state.step();
    if (_state.isBusy()) {
        return;
    }
    const auto outcome = _state.submitPin(pin);
    // For a restore the confirmed PIN is the last answer needed, so the module and account steps
    // are skipped. startFinishRestore() queues its own rebuild, hence the return.
    if (outcome == OnboardingState::PinOutcome::confirmed && _state.isRestoring()) {
        startFinishRestore();
        return;
    }
    const bool fade = _state.step() != stepBefore;
    // The pad is still finishing its own call; it is replaced once that has returned.
    QTimer::singleShot(0, this, [this, fade] { showStep(fade); });
}

QWidget *OnboardingPage::modulesStep()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        title(QStringLiteral("O que você quer controlar?"), QStringLiteral("Dá para mudar quando quiser em Configurações.")));
    column->addSpacing(8);
    auto *controls = new QWidget(content);
    // Kept as the root under which refreshModules() looks for the cards and chips.
    _moduleControls = controls;
    auto *cards = new QVBoxLayout(controls);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    auto *cardBox = new QWidget(controls);
    auto *cardColumn = new QVBoxLayout(cardBox);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(12);
    for (const UsageProfileInfo &info : usageProfiles()) {
        auto *card = new ChoiceCard(info.glyph, QString::fromUtf8(info.title), QString::fromUtf8(info.description), cardBox);
        // The enum value travels with the card as a dynamic property, so refreshModules() can
        // match the card against the state without a separate list.
        card->setProperty("usage", static_cast<int>(info.value));
        cardColumn->addWidget(card);
        // The state decides what is checked, not the card that was clicked, so every click ends in
        // a refresh of both the cards and the chips.
        connect(card, &QAbstractButton::clicked, this, [this, usage = info.value] {
            _state.chooseUsage(usage);
            refreshModules();
        });
    }
    cards->addWidget(cardBox);
    cards->addSpacing(12);
    cards->addWidget(new ui::Label(QStringLiteral("Módulos ativos"), &ui::TextTheme::titleSmall,
                                   &ui::ColorScheme::onSurfaceVariant, controls));
    auto *chipBox = new QWidget(controls);
    auto *chips = new ui::FlowLayout(chipBox);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const auto &entry : EnumInfo<AppModule>::entries) {
        auto *chip = new ui::ChoiceChip(QString::fromUtf8(entry.label), chipBox);
        chip->setProperty("module", static_cast<int>(entry.value));
        chips->addWidget(chip);
        // setChecked() emits toggled but not clicked. Listening to clicked keeps refreshModules()
        // from calling back into this handler when it sets the chips.
        connect(chip, &QAbstractButton::clicked, this, [this, module = entry.value](bool on) {
            _state.setModule(module, on);
            refreshModules();
        });
    }
    cards->addWidget(chipBox);
    column->addWidget(controls);
    // Has to run after the loops, because it finds the controls by searching the finished tree; it
    // gives them their first checked state.
    refreshModules();
    // The step's first field takes the focus, or it would fall on "Voltar" when the pad goes.
    if (auto *first = cardBox->findChild<ChoiceCard *>()) {
        QTimer::singleShot(0, first, [first] { first->setFocus(Qt::OtherFocusReason); });
    }

    auto *buttons = new QVBoxLayout;
    auto *proceed = mainButton(QStringLiteral("Continuar"), content);
    connect(proceed, &QAbstractButton::clicked, this, &OnboardingPage::next);
    buttons->addWidget(proceed);
    return frame(content, buttons);
}

void OnboardingPage::refreshModules()
{
    if (_moduleControls == nullptr) {
        return;
    }
    // Every card is compared with the one usage in the state, so checking one clears the rest.
    // Each chip asks for its own module, and several can be on together.
    for (auto *card : _moduleControls->findChildren<ChoiceCard *>()) {
        card->setChecked(card->property("usage").toInt() == static_cast<int>(_state.usageProfile()));
    }
    for (auto *chip : _moduleControls->findChildren<ui::ChoiceChip *>()) {
        chip->setChecked(_state.hasModule(static_cast<AppModule>(chip->property("module").toInt())));
    }
}

QWidget *OnboardingPage::accountStep()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(title(QStringLiteral("Sua primeira conta"),
                            QStringLiteral("Pode ser sua conta do banco, a carteira ou uma reserva. Depois você cria "
                                           "outras.")));
    column->addSpacing(4);

    auto *name = new ui::TextField(QStringLiteral("Nome da conta"), content);
    name->setObjectName(QStringLiteral("accountNameField"));
    name->setMaxLength(accountNameMaxLength);
    // The fields of this step are filled from the state before their signals are connected, so
    // showing earlier answers again does not write them back.
    name->setText(_state.accountName());
    connect(name, &ui::TextField::textChanged, this, [this](const QString &text) { _state.setAccountName(text); });
    column->addWidget(name);

    auto *type = new ui::DropDown(QStringLiteral("Tipo"), content);
    type->setObjectName(QStringLiteral("accountTypeField"));
    std::vector<ui::DropDownItem> items;
    for (const auto &entry : EnumInfo<AccountType>::entries) {
        items.push_back({QString::fromUtf8(entry.label), static_cast<int>(entry.value), {}});
    }
    type->setItems(std::move(items));
    type->setCurrentValue(static_cast<int>(_state.accountType()));
    connect(type, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
        // An item that carries no value leaves the account type unchanged; toInt() on an invalid
        // variant would give 0 and be taken for a type.
        if (value.isValid()) {
            _state.setAccountType(static_cast<AccountType>(value.toInt()));
        }
    });
    column->addWidget(type);

    auto *balance = new ui::TextField(QStringLiteral("Saldo atual"), content);
    balance->setObjectName(QStringLiteral("balanceField"));
    balance->setPrefix(QStringLiteral("R$ "));
    balance->setText(_state.balanceText());
    // The state's handler is connected after this, so neither the initial text nor anything the
    // binding does to it while attaching reaches the state.
    ui::bindCentsInput(*balance);
    connect(balance, &ui::TextField::textChanged, this, [this](const QString &text) { _state.setBalanceText(text); });
    column->addWidget(balance);

    auto *negative = new ui::SwitchTile(QStringLiteral("Saldo negativo"),
                                        QStringLiteral("Marque se a conta está no cheque especial."), content);
    negative->setObjectName(QStringLiteral("negativeSwitch"));
    negative->setChecked(_state.negativeBalance());
    connect(negative, &ui::SwitchTile::toggled, this, [this](bool on) { _state.setNegativeBalance(on); });
    column->addWidget(negative);

    // Created empty on purpose: refreshFinish() sets the text and shows the label only while the
    // state holds an error.
    auto *error = new ui::Label(QString(), &ui::TextTheme::bodyMedium, &ui::ColorScheme::error, content);
    error->setObjectName(QStringLiteral("accountError"));
    error->setWordWrap(true);
    column->addWidget(error);
    _accountError = error;

    auto *buttons = new QVBoxLayout;
    auto *done = mainButton(QStringLiteral("Concluir"), content);
    done->setObjectName(QStringLiteral("finishButton"));
    // The spinner is a child of the button and belongs to no layout, so refreshFinish() has to
    // place it by hand. Mouse events pass through it to the button.
    auto *spinner = new ui::ProgressIndicator(ui::ProgressIndicator::Shape::circular, done);
    spinner->setDiameter(spinnerSide);
    spinner->setFixedSize(spinnerSide, spinnerSide);
    spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttons->addWidget(done);
    _finishButton = done;
    _finishSpinner = spinner;
    connect(done, &QAbstractButton::clicked, this, &OnboardingPage::startFinish);
    // Called once the error label, the button and the spinner are all stored, since it works
    // through those pointers. It also gives the spinner its first visibility.
    refreshFinish();
    QTimer::singleShot(0, name, [name] { name->lineEdit()->setFocus(Qt::OtherFocusReason); });
    return frame(content, buttons);
}

// Updates the account step in place, so the fields keep their content and cursor, which a rebuild
// through showStep() would not. The back arrow sits outside the step and is set before the null
// checks.
void OnboardingPage::refreshFinish()
{
    _backButton->setEnabled(!_state.isBusy());
    if (_accountError != nullptr) {
        _accountError->setText(_state.accountError().value_or(QString()));
        _accountError->setVisible(_state.accountError().has_value());
    }
    // The spinner pointer is set and cleared together with the button's, so this one check covers
    // both.
    if (_finishButton == nullptr) {
        return;
    }
    const bool busy = _state.isBusy();
    _finishButton->setEnabled(!busy);
    _finishButton->setText(busy ? QStringLiteral("Criando seu cofre criptografado…") : QStringLiteral("Concluir"));
    _finishSpinner->setVisible(busy);
    if (busy) {
        // Just before the centred label, in the filled button's label font.
        const QFontMetrics metrics(ui::styled(ui::themeOf(this).text.labelLarge, 600, 16));
        const int textWidth = metrics.horizontalAdvance(_finishButton->text());
        // With a button 412 wide and a label of 240, the spinner goes to 86 - 18 - 10 = 58. At a
        // width of 280 the sum is 20 - 28 = -8, and the floor of 8 keeps the spinner inside the
        // button. The label has to be set before this, as its text is what gets measured.
        const int left = std::max(8, (_finishButton->width() - textWidth) / 2 - spinnerSide - 10);
        _finishSpinner->move(left, (_finishButton->height() - spinnerSide) / 2);
        _finishSpinner->raise();
    }
}

void OnboardingPage::next()
{
    // The state moves first, because showStep() reads the step from it.
    _state.next();
    showStep(true);
}

void OnboardingPage::back()
{
    // The arrow is disabled while busy and hidden on step 0; the same rule is kept here, where the
    // state changes, so that a running creation or restore keeps its step.
    if (_state.isBusy() || _state.step() == 0) {
        return;
    }
    _state.back();
    showStep(true);
}

void OnboardingPage::startFinish()
{
    if (_state.isBusy()) {
        return;
    }
    std::optional<OnboardingData> data = _state.beginFinish();
    // Refreshed for both results. Without data the wizard stays on this step and shows the error
    // the state holds; with data the button shows the busy label before the work starts.
    refreshFinish();
    if (!data) {
        return;
    }
    // The captures of a lambda that is not mutable are const, so finish() receives a copy of the
    // data, which then lives in the coroutine's frame.
    ui::runGuarded(this, [page = this, data = std::move(*data)](ui::FlowGuard guard) { return finish(guard, page, data); });
}

QCoro::Task<void> OnboardingPage::finish(ui::FlowGuard guard, OnboardingPage *page, OnboardingData data)
{
    // Held here, so the creation runs to its end even when the route change removes the page.
    const std::shared_ptr<OnboardingSession> session = page->_services.session;
    QString failure;
    try {
        // A missing session becomes an ordinary failure and is shown in the step like an error
        // from the creation itself.
        if (session == nullptr) {
            throw StateError(QStringLiteral("sessão indisponível"));
        }
        co_await session->createProfile(std::move(data));
        // Success leaves the page untouched and does not report back to the state; the route
        // change is what takes the wizard away.
        co_return;
    } catch (const std::exception &) {
        failure = ui::userMessage(std::current_exception());
    }
    // The page may have been destroyed during the await, so the guard comes before the first use
    // of it. After that the failure goes into the state, and refreshFinish() shows it beside the
    // answers already given.
    guard.check();
    page->_state.finishFailed(failure);
    page->refreshFinish();
}

QCoro::Task<void> OnboardingPage::startRestore(ui::FlowGuard guard, OnboardingPage *page)
{
    std::optional<BackupData> data = co_await openBackupInteractive(page);
    guard.check();
    // The wizard may have moved on while the backup was being opened. Only a page still on the
    // welcome step takes the data, so answers given in the meantime are not replaced; an empty
    // result leaves the step as it is.
    if (!data || page->_state.step() != 0) {
        co_return;
    }
    page->_state.startRestore(std::move(*data));
    page->showStep(true);
}

void OnboardingPage::startCloudBranch()
{
    // The flag stays set from the click until startCloud() has its result or its error, so further
    // clicks do not open a second branch. Without an openCloud callback the click does nothing.
    if (_openingBranch || !_services.openCloud) {
        return;
    }
    _openingBranch = true;
    ui::runGuarded(this, [page = this](ui::FlowGuard guard) { return startCloud(guard, page); });
}

QCoro::Task<void> OnboardingPage::startCloud(ui::FlowGuard guard, OnboardingPage *page)
{
    // Copied into the coroutine's frame, so the function object and its captures last through the
    // await even if the page and its services are destroyed.
    const auto openCloud = page->_services.openCloud;
    std::optional<OpenedCloud> opened;
    try {
        opened = co_await openCloud(page);
    } catch (...) {
        // The branch can be tried again; the error itself is told by the flow.
        if (guard.alive()) {
            // alive() only answers whether the page can be used, so the original error still gets
            // to the rethrow below.
            page->_openingBranch = false;
        }
        throw;
    }
    guard.check();
    // Cleared ahead of the early return, so a branch closed without a result can be opened again.
    page->_openingBranch = false;
    if (!opened || page->_state.step() != 0) {
        co_return;
    }
    // The link goes into the state together with the data and waits there until finishRestore()
    // reads it; it is used only once the profile exists.
    page->_state.startRestore(std::move(opened->data), std::move(opened->link));
    page->showStep(true);
}

void OnboardingPage::startFinishRestore()
{
    // Goes on only when the state accepts the restore; otherwise neither the rebuild nor the
    // coroutine is started.
    if (!_state.beginRestore()) {
        return;
    }
    // The pad is still finishing its own call; the busy step replaces it afterwards.
    QTimer::singleShot(0, this, [this] { showStep(false); });
    ui::runGuarded(this, [page = this](ui::FlowGuard guard) { return finishRestore(guard, page); });
}

QCoro::Task<void> OnboardingPage::finishRestore(ui::FlowGuard guard, OnboardingPage *page)
{
    // Held here, so the restore runs to its end even when the route change removes the page.
    const std::shared_ptr<OnboardingSession> session = page->_services.session;
    // Data, PIN, link, callback and window are taken from the page before the first await, because
    // the page and its state may be gone afterwards. The dereference relies on the caller having
    // begun a restore, which is what puts the data there.
    const BackupData data = *page->_state.restoreData();
    const QString pin = page->_state.confirmedPin().value_or(QString());
    const std::optional<SyncLink> link = page->_state.syncLink();
    const auto linkNewProfile = page->_services.linkNewProfile;
    const QPointer<QWidget> window = page->window();
    QString failure;
    // Separates a failed restore from a failed link. Linking inside the try block would let its
    // error pass for a failed restore and send the user back to the PIN step, although the profile
    // already exists.
    bool restored = false;
    try {
        if (session == nullptr) {
            throw StateError(QStringLiteral("sessão indisponível"));
        }
        co_await session->restoreProfile(data, pin);
        restored = true;
    } catch (const std::exception &) {
        failure = ui::userMessage(std::current_exception());
    }
    // The profile exists now: its link is made whether or not the wizard is still there.
    if (restored) {
        // Only the cloud branch gives the state a link, so a restore from a file is finished at
        // this point.
        if (link) {
            co_await linkRestoredProfile(linkNewProfile, *link, window);
        }
        co_return;
    }
    // Only a failed restore gets this far, and it needs the page again, so the guard is asked
    // first. The PIN step has no update in place: it is built anew from the state, without a fade
    // because the step is the same.
    guard.check();
    page->_state.restoreFailed(failure);
    page->showStep(false);
}

QString restoreCardLine(const BackupData &data)
{
    // Accounts come first, then entries: 3 and 120 give "3 contas e 120 lançamentos." ahead of the
    // request for a PIN.
    return QString::number(data.activeAccounts()) + QStringLiteral(" contas e ") + QString::number(data.activeTransactions())
        + QStringLiteral(" lançamentos. Crie um PIN para este perfil neste aparelho.");
}

}  // namespace vorlek::features
