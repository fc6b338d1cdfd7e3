/*
 * Walks the user through signing in to Google Drive, choosing a profile's encrypted copy, and
 * opening, joining, creating or deleting it. The flows for a new and for an open profile both
 * start with signInAndList; the controller does the cloud work, and the dialogs come from
 * syncDialogsProvider. A screen may be destroyed during any wait, so it is held in a QPointer and
 * tested before the flow goes on. The container is held by reference across those waits and must
 * outlive the flow. Expected failures become messages, and the rest pass to the caller.
 */
#include "features/sync/sync_flows.h"

#include "app/sync/sync_providers.h"
#include "core/errors.h"
#include "shared/icons/glyph.h"
#include "features/sync/sync_view.h"
#include "features/sync/sync_widgets.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/snack_bar.h"

#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace vorlek::features {

// The flows read their dialogs from the container instead of calling windowSyncDialogs, which is
// what allows other answers to be put in their place.
const app::Provider<SyncDialogs> syncDialogsProvider{
    "syncDialogs", [](app::Ref<SyncDialogs> &) { return windowSyncDialogs(); }, true};

namespace {

const QString syncPasswordTitle = QStringLiteral("Senha da sincronização");
const QString wrongPassword = QStringLiteral("Senha incorreta. Tente de novo.");
const QString openingCopy = QStringLiteral("Abrindo a cópia da nuvem…");

// Starts a form and hands its layout back through `column`, so the caller can append choices below
// the heading. The body has no parent yet; whoever shows the form takes it over. An empty text
// adds no line, as in joinChoiceForm.
QWidget *formBody(const QString &heading, const QString &text, QVBoxLayout *&column)
{
    auto *body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    auto *title = new ui::Label(heading, &ui::TextTheme::titleLarge, &ui::ColorScheme::onSurface, body);
    title->setWordWrap(true);
    column->addWidget(title);
    if (!text.isEmpty()) {
        auto *line = new ui::Label(text, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant, body);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return body;
}

// A card holding one choice; a tap closes the form with `value`.
template<typename T>
void addChoice(QVBoxLayout *column, ui::ListTile *tile, const ui::FormCloser<T> &close, T value)
{
    auto *card = new ui::Card(column->parentWidget());
    card->body()->addWidget(tile);
    // The caller made the tile a child of the form body; it moves to the card so that both are
    // shown and destroyed together.
    tile->setParent(card);
    // The closer and the value are copied, because the tap comes long after this function has
    // returned. With the card as context, the connection ends when the card does.
    QObject::connect(tile, &ui::ListTile::clicked, card, [close, value] { close(value); });
    column->addWidget(card);
}

// "Cancelar" closes with no choice, as a dismissal does.
template<typename T>
void addCancel(QVBoxLayout *column, const ui::FormCloser<std::optional<T>> &close)
{
    auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text, column->parentWidget());
    QObject::connect(cancel, &QAbstractButton::clicked, cancel, [close] { close(std::nullopt); });
    column->addWidget(cancel, 0, Qt::AlignRight);
}

// Merges two ways of not choosing: the outer optional is empty when the form was dismissed, the
// inner one when "Cancelar" closed it. A CloudChoice without a file is still a choice and comes
// through intact.
template<typename T>
std::optional<T> flatten(std::optional<std::optional<T>> value)
{
    return value ? std::move(*value) : std::nullopt;
}

std::shared_ptr<app::SyncController> controllerOf(app::ProviderContainer &container)
{
    return container.read(app::syncControllerProvider);
}

QString messageOf(const VorlekError &error)
{
    return error.message();
}

// The progress dialog's action yields no value, so the result goes into an object shared with the
// caller. Taking both pointers by value keeps them alive in the coroutine while it is suspended.
// The tokens must already be in the listing.
QCoro::Task<void> listInto(std::shared_ptr<app::SyncController> controller, std::shared_ptr<CloudListing> listing)
{
    listing->files = co_await controller->listCloud(listing->tokens);
}

// Hands the result over through shared state as listInto does. When openCloud throws, `opened`
// stays empty.
QCoro::Task<void> openInto(std::shared_ptr<app::SyncController> controller, GoogleTokens tokens, CloudFile file,
                           QString password, std::shared_ptr<std::optional<OpenedCloud>> opened)
{
    *opened = co_await controller->openCloud(std::move(tokens), std::move(file), std::move(password));
}

using CloudStep = std::function<QCoro::Task<void>(std::shared_ptr<app::SyncController> controller)>;

// Runs `step` under a progress dialog showing `progress`, then tells how it went: the message of
// a failure of one of the kinds Told, else `done`. A failure of any other kind passes through.
template<typename... Told>
QCoro::Task<void> runThenTell(QPointer<QWidget> screen, app::ProviderContainer &container, QString progress,
                              CloudStep step, QString done)
{
    const auto controller = controllerOf(container);
    // Copied out of the container, so the dialog function stays valid for the whole wait.
    const SyncDialogs dialogs = container.read(syncDialogsProvider);
    std::optional<QString> failure;
    try {
        co_await dialogs.runWithProgress(screen, std::move(progress),
                                         [controller, step = std::move(step)]() { return step(controller); });
    } catch (const VorlekError &error) {
        // Expands to one test per kind joined by "or": for CloudException and GoogleAuthException,
        // an error matching either, or derived from either, is told. With no kinds given the test
        // is false and each VorlekError is rethrown.
        if (!((dynamic_cast<const Told *>(&error) != nullptr) || ...)) {
            throw;
        }
        failure = messageOf(error);
    }
    // By now the work has ended either way; a vanished screen costs only the message.
    if (screen == nullptr) {
        co_return;
    }
    ui::showMessage(screen, failure.value_or(done));
}

// runThenTell once the user confirmed `question`.
template<typename... Told>
QCoro::Task<void> confirmThenRun(QPointer<QWidget> screen, app::ProviderContainer &container,
                                 ui::ConfirmRequest question, QString progress, CloudStep step, QString done)
{
    // The screen is tested along with the answer: if it is gone, the step does not start, even
    // after a yes.
    const bool sure = co_await ui::confirm(screen, std::move(question));
    if (!sure || screen == nullptr) {
        co_return;
    }
    // The kinds appear in no argument, so they cannot be deduced and have to be passed on
    // explicitly.
    co_await runThenTell<Told...>(screen, container, std::move(progress), std::move(step), std::move(done));
}

// How joinCopy combines the device's data with the cloud's; it becomes the `replace` flag given to
// attach.
enum class JoinChoice { merge, replace };

// Lists one card per cloud profile and, with `offerCreate`, one more for a new copy.
// connectOpenProfile offers creation because a profile is open to copy from;
// openCloudForNewProfile has none and does not.
QWidget *cloudChoiceForm(const QList<CloudFile> &files, bool offerCreate,
                         const ui::FormCloser<std::optional<CloudChoice>> &close)
{
    QVBoxLayout *column = nullptr;
    QWidget *body = formBody(
        QStringLiteral("Perfis no seu Google Drive"),
        offerCreate ? QStringLiteral("Escolha o perfil que este aparelho vai sincronizar, ou crie uma cópia nova a "
                                     "partir deste perfil.")
                    : QStringLiteral("Escolha o perfil que você quer usar neste aparelho."),
        column);
    for (const CloudFile &file : files) {
        // The type is spelled out because deduction would find CloudChoice in the value but an
        // optional of it in the closer, and fail.
        addChoice<std::optional<CloudChoice>>(
            column,
            choiceTile(ui::glyphs::cloud, cloudProfileTitle(file), QStringLiteral("Cópia criptografada na nuvem"),
                       std::nullopt, true, body),
            close, CloudChoice{file});
    }
    if (offerCreate) {
        addChoice<std::optional<CloudChoice>>(
            column,
            choiceTile(ui::glyphs::add, QStringLiteral("Criar uma cópia nova deste perfil"),
                       QStringLiteral("Para quando este perfil ainda não está na nuvem."), std::nullopt, false, body),
            close, CloudChoice{std::nullopt});
    }
    addCancel<CloudChoice>(column, close);
    return body;
}

// Only reports the choice; nothing is changed here. The replacing option is drawn in the error
// colour, and joinCopy asks for a further confirmation before acting on it.
QWidget *joinChoiceForm(const ui::FormCloser<std::optional<JoinChoice>> &close)
{
    QVBoxLayout *column = nullptr;
    QWidget *body = formBody(QStringLiteral("O que fazer com os dados deste aparelho?"), {}, column);
    addChoice<std::optional<JoinChoice>>(
        column,
        choiceTile(ui::glyphs::merge, QStringLiteral("Juntar com os da nuvem"),
                   QStringLiteral("Nada se perde. Se os dois lados foram criados separadamente, algumas categorias "
                                  "ou contas podem aparecer repetidas; dá para arquivar depois."),
                   std::nullopt, false, body),
        close, JoinChoice::merge);
    addChoice<std::optional<JoinChoice>>(
        column,
        choiceTile(ui::glyphs::cloudDownload, QStringLiteral("Usar só os dados da nuvem"),
                   QStringLiteral("Os dados atuais deste aparelho são trocados pelos da nuvem. Use quando este "
                                  "aparelho não tem nada que precise ser guardado."),
                   &ui::ColorScheme::error, false, body),
        close, JoinChoice::replace);
    addCancel<JoinChoice>(column, close);
    return body;
}

// Asks for a new password and creates the encrypted copy of the open profile with it. Dismissing
// the password dialog leaves everything as it was. A CloudException is shown as a message; other
// failures reach the caller.
QCoro::Task<void> createCopy(QPointer<QWidget> screen, app::ProviderContainer &container, GoogleTokens tokens)
{
    const SyncDialogs dialogs = container.read(syncDialogsProvider);
    std::optional<QString> password = co_await dialogs.askNewPassword(
        screen, PasswordPrompt{syncPasswordTitle,
                               QStringLiteral("Esta senha tranca a cópia dos seus dados no Google Drive. Ela é pedida "
                                              "uma vez em cada aparelho que você ligar. Sem ela, ninguém abre a "
                                              "cópia, nem você. Anote em um lugar seguro (pode ser a mesma do "
                                              "backup).")});
    if (!password || screen == nullptr) {
        co_return;
    }
    co_await runThenTell<CloudException>(
        screen, container, QStringLiteral("Criando a cópia criptografada no Google Drive…"),
        [tokens, secret = *password](std::shared_ptr<app::SyncController> controller) {
            return controller->createCloud(tokens, secret);
        },
        QStringLiteral("Sincronização ligada. Agora entre com o Google nos outros aparelhos."));
    password->fill(QChar(0));
}

// Links the open profile to an existing copy. The copy is opened first, so the password is known
// to be right before the user decides about the data; until attach runs, cancelling at any prompt
// leaves this device's data alone.
QCoro::Task<void> joinCopy(QPointer<QWidget> screen, app::ProviderContainer &container, GoogleTokens tokens,
                           CloudFile file)
{
    std::optional<OpenedCloud> opened = co_await openWithPassword(screen, container, tokens, file);
    if (!opened || screen == nullptr) {
        co_return;
    }
    const std::optional<JoinChoice> choice = flatten(co_await ui::showAdaptiveForm<std::optional<JoinChoice>>(
        screen, [](ui::FormCloser<std::optional<JoinChoice>> close) { return joinChoiceForm(close); }));
    if (!choice || screen == nullptr) {
        co_return;
    }
    const bool replace = *choice == JoinChoice::replace;
    // One step serves both choices and differs only in the flag. The opened copy moves into it, so
    // attaching needs no second password prompt.
    CloudStep attach = [opened = std::move(*opened), replace](std::shared_ptr<app::SyncController> controller) {
        return controller->attach(opened, replace);
    };
    const QString progress = QStringLiteral("Sincronizando…");
    const QString done = QStringLiteral("Sincronização ligada.");
    // Merging starts at once, while replacing erases what exists only on this device and therefore
    // goes through confirmThenRun.
    if (!replace) {
        co_await runThenTell<CloudException>(screen, container, progress, std::move(attach), done);
        co_return;
    }
    co_await confirmThenRun<CloudException>(
        screen, container,
        ui::ConfirmRequest{.title = QStringLiteral("Trocar os dados deste aparelho?"),
                           .message = QStringLiteral("Tudo o que existe só neste aparelho, neste perfil, será apagado e "
                                                     "trocado pelos dados da nuvem. Se tiver dúvida, cancele e faça um "
                                                     "backup antes, em Backup e dados."),
                           .confirmLabel = QStringLiteral("Trocar pelos da nuvem"),
                           .destructive = true},
        progress, std::move(attach), done);
}

}  // namespace

// Signs in and lists the profiles in the user's Drive. The result is empty when sync is
// unavailable, sign-in or listing fails with a told error, or the screen goes away; the user has
// then been told where a screen remains. An account without profiles still gives a listing, with
// no files, so callers must test for that separately.
QCoro::Task<std::optional<CloudListing>> signInAndList(QWidget *screenWidget, app::ProviderContainer &container)
{
    const QPointer<QWidget> screen = screenWidget;
    const auto controller = controllerOf(container);
    // Tested before sign-in, so the user is not sent through it when sync cannot work here.
    if (const std::optional<QString> reason = controller->unavailableReason()) {
        ui::showMessage(screen, *reason);
        co_return std::nullopt;
    }
    const SyncDialogs dialogs = container.read(syncDialogsProvider);
    std::optional<QString> failure;
    // Shared with the action below: the tokens are filled in first, and listInto reads them and
    // adds the files.
    auto listing = std::make_shared<CloudListing>();
    try {
        listing->tokens = co_await controller->signIn();
        // Signing in can take as long as the user likes, so the screen is tested before a progress
        // dialog is opened on it.
        if (screen == nullptr) {
            co_return std::nullopt;
        }
        co_await dialogs.runWithProgress(screen, QStringLiteral("Procurando seus perfis no Google Drive…"),
                                         [controller, listing]() { return listInto(controller, listing); });
    } catch (const GoogleAuthException &error) {
        // Kept until after the handlers, so that one screen test covers both kinds of failure and
        // success alike.
        failure = messageOf(error);
    } catch (const CloudException &error) {
        failure = messageOf(error);
    }
    if (screen == nullptr) {
        co_return std::nullopt;
    }
    if (failure) {
        ui::showMessage(screen, *failure);
        co_return std::nullopt;
    }
    CloudListing result = *listing;
    co_return result;
}

// Gives nothing when the user backs out, a choice with a file for an existing profile, and a
// choice without one for a new copy. The files are captured by value because the form is built
// from them inside the awaited call.
QCoro::Task<std::optional<CloudChoice>> chooseCloudProfile(QWidget *screen, QList<CloudFile> files, bool offerCreate)
{
    co_return flatten(co_await ui::showAdaptiveForm<std::optional<CloudChoice>>(
        screen, [files, offerCreate](ui::FormCloser<std::optional<CloudChoice>> close) {
            return cloudChoiceForm(files, offerCreate, close);
        }));
}

// Repeats the password prompt until the copy opens, the user dismisses it, the screen goes away or
// an error other than a wrong password occurs. Each of the last three gives an empty result. For
// example, one wrong password and then the right one means two prompts, the second with the error
// line, and then the opened copy.
QCoro::Task<std::optional<OpenedCloud>> openWithPassword(QWidget *screenWidget, app::ProviderContainer &container,
                                                         GoogleTokens tokens, CloudFile file)
{
    const QPointer<QWidget> screen = screenWidget;
    const auto controller = controllerOf(container);
    const SyncDialogs dialogs = container.read(syncDialogsProvider);
    const QString message = QStringLiteral("Digite a senha da sincronização do perfil \"%1\", a mesma criada no "
                                           "primeiro aparelho.")
                                .arg(file.profileName);
    // Empty for the first prompt, which therefore shows no error line.
    QString errorLine;
    while (true) {
        std::optional<QString> password =
            co_await dialogs.askPassword(screen, PasswordPrompt{syncPasswordTitle, message, errorLine});
        if (!password || screen == nullptr) {
            co_return std::nullopt;
        }
        // Made afresh for each attempt, so a result can only come from the password just typed.
        auto opened = std::make_shared<std::optional<OpenedCloud>>();
        std::optional<QString> failure;
        bool wrong = false;
        try {
            co_await dialogs.runWithProgress(screen, openingCopy,
                                             [controller, tokens, file, secret = *password, opened]() {
                                                 return openInto(controller, tokens, file, secret, opened);
                                             });
        } catch (const WrongSecretException &) {
            wrong = true;
        } catch (const BackupException &error) {
            failure = messageOf(error);
        } catch (const CloudException &error) {
            failure = messageOf(error);
        }
        password->fill(QChar(0));
        if (screen == nullptr) {
            co_return std::nullopt;
        }
        if (wrong) {
            errorLine = wrongPassword;
            continue;
        }
        if (failure) {
            ui::showMessage(screen, *failure);
            co_return std::nullopt;
        }
        // Reached only when nothing was thrown, so openInto has filled the inner optional.
        std::optional<OpenedCloud> result = *opened;
        co_return result;
    }
}

// Lets a profile that does not exist yet begin from a cloud copy: sign in, choose, open with the
// password. It attaches nothing; the opened copy goes to the caller, and an empty result means the
// user stopped or was told why.
QCoro::Task<std::optional<OpenedCloud>> openCloudForNewProfile(QWidget *screenWidget, app::ProviderContainer &container)
{
    const QPointer<QWidget> screen = screenWidget;
    const std::optional<CloudListing> listing = co_await signInAndList(screen, container);
    if (!listing || screen == nullptr) {
        co_return std::nullopt;
    }
    // Without files the chooser would have no choice to show, since creation is not offered in
    // this flow.
    if (listing->files.isEmpty()) {
        ui::showMessage(screen, QStringLiteral("Esta conta do Google ainda não tem perfis do Vorlek. Crie o perfil "
                                               "normalmente e depois ligue a sincronização em Configurações."));
        co_return std::nullopt;
    }
    const std::optional<CloudChoice> choice = co_await chooseCloudProfile(screen, listing->files, false);
    // The form without the create card always returns a file with a choice; the test still guards
    // the dereference below.
    if (!choice || !choice->file || screen == nullptr) {
        co_return std::nullopt;
    }
    co_return co_await openWithPassword(screen, container, listing->tokens, *choice->file);
}

// Turns sync on for the open profile, either by joining a copy already in the cloud or by creating
// one. Both branches reuse the tokens from the one sign-in.
QCoro::Task<void> connectOpenProfile(QWidget *screenWidget, app::ProviderContainer &container)
{
    const QPointer<QWidget> screen = screenWidget;
    const std::optional<CloudListing> listing = co_await signInAndList(screen, container);
    if (!listing || screen == nullptr) {
        co_return;
    }
    // Starts without a file, which means "create a copy". With an empty Drive the chooser is
    // skipped and the flow goes straight to createCopy.
    CloudChoice choice;
    if (!listing->files.isEmpty()) {
        const std::optional<CloudChoice> chosen = co_await chooseCloudProfile(screen, listing->files, true);
        if (!chosen || screen == nullptr) {
            co_return;
        }
        choice = *chosen;
    }
    if (choice.file) {
        co_await joinCopy(screen, container, listing->tokens, *choice.file);
    } else {
        co_await createCopy(screen, container, listing->tokens);
    }
}

// Asks for the password set on another device until reenterPassword accepts it. It follows the
// loop of openWithPassword but has no result to hand back: success ends silently, and a cloud or
// sign-in error is shown once and ends the flow without another prompt.
QCoro::Task<void> askNewSyncPassword(QWidget *screenWidget, app::ProviderContainer &container)
{
    const QPointer<QWidget> screen = screenWidget;
    const auto controller = controllerOf(container);
    const SyncDialogs dialogs = container.read(syncDialogsProvider);
    QString errorLine;
    while (true) {
        std::optional<QString> password = co_await dialogs.askPassword(
            screen, PasswordPrompt{syncPasswordTitle,
                                   QStringLiteral("A senha foi trocada em outro aparelho. Digite a senha nova."),
                                   errorLine});
        if (!password || screen == nullptr) {
            co_return;
        }
        std::optional<QString> failure;
        bool wrong = false;
        try {
            co_await dialogs.runWithProgress(screen, openingCopy, [controller, secret = *password]() {
                return controller->reenterPassword(secret);
            });
        } catch (const WrongSecretException &) {
            wrong = true;
        } catch (const CloudException &error) {
            failure = messageOf(error);
        } catch (const GoogleAuthException &error) {
            failure = messageOf(error);
        }
        password->fill(QChar(0));
        if (screen == nullptr) {
            co_return;
        }
        // Only a wrong password goes round again, with the error line set below for the next
        // prompt.
        if (!wrong) {
            if (failure) {
                ui::showMessage(screen, *failure);
            }
            co_return;
        }
        errorLine = wrongPassword;
    }
}

// Turns sync off for this device after a confirmation. No progress or closing message is shown,
// and a failure of disconnect goes to the caller.
QCoro::Task<void> disconnectThisComputer(QWidget *screenWidget, app::ProviderContainer &container)
{
    const QPointer<QWidget> screen = screenWidget;
    const bool sure = co_await ui::confirm(
        screen, ui::ConfirmRequest{
                    .title = QStringLiteral("Desligar a sincronização neste aparelho?"),
                    .message = QStringLiteral("Este aparelho para de enviar e receber alterações. Para ligar de novo, "
                                              "você vai precisar da senha da sincronização."),
                    .confirmLabel = QStringLiteral("Desligar")});
    if (!sure || screen == nullptr) {
        co_return;
    }
    const auto controller = controllerOf(container);
    co_await controller->disconnect();
}

// Deletes the profile's cloud copy once the user confirms. Both cloud and sign-in errors are shown
// as messages in place of the success text; other failures pass through.
QCoro::Task<void> deleteCloudCopy(QWidget *screenWidget, app::ProviderContainer &container)
{
    co_await confirmThenRun<CloudException, GoogleAuthException>(
        screenWidget, container,
        ui::ConfirmRequest{.title = QStringLiteral("Apagar a cópia da nuvem?"),
                           .message = QStringLiteral("A cópia criptografada deste perfil será apagada do seu Google "
                                                     "Drive. Os dados deste e dos outros aparelhos não são apagados, "
                                                     "mas eles deixam de sincronizar. Não dá para desfazer."),
                           .confirmLabel = QStringLiteral("Apagar da nuvem"),
                           .destructive = true},
        QStringLiteral("Apagando…"), [](std::shared_ptr<app::SyncController> controller) { return controller->deleteCloud(); },
        QStringLiteral("Cópia da nuvem apagada."));
}

}  // namespace vorlek::features
