/*
 * Asks the user to confirm erasing a profile whose PIN is forgotten, and returns the answer. The
 * dialog is assembled under the overlay host, its buttons are wired to finish the overlay, and the
 * coroutine then waits for that result. Nothing is erased here: acting on a true answer is up to
 * the caller.
 */
#include "features/lock/forgot_pin_dialog.h"

#include "shared/icons/glyph.h"
#include "shared/ui/button.h"
#include "shared/ui/check_box.h"
#include "shared/ui/dialog_frame.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/theme_access.h"

#include <QCoroSignal>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr QSize dialogMaximum{468, 640};
constexpr int bodyMaximumWidth = 420;

}  // namespace

// The name is taken by value, so the coroutine keeps its own copy however long the dialog stays
// open.
QCoro::Task<bool> askToEraseForgottenProfile(QWidget *context, QString profileName)
{
    // Built under the host, so that every label reads the host's theme from the start.
    QWidget *host = ui::overlayHost(context);
    auto *frame = new ui::DialogFrame({}, host);
    // Qt shows a parent's children along with it unless they were hidden explicitly, so this keeps
    // the half-built frame out of sight.
    frame->hide();
    frame->setObjectName(QStringLiteral("forgotPinDialog"));
    auto *icon = new ui::GlyphIcon(ui::glyphs::warning, 28, &ui::ColorScheme::error);
    auto *title = new ui::Label(QStringLiteral("Esqueceu o PIN?"), &ui::TextTheme::headlineSmall);
    title->setAlignment(Qt::AlignCenter);
    auto *message = new ui::Label(
        QStringLiteral("Por segurança, o PIN não pode ser recuperado. A única forma de voltar a usar o perfil "
                       "\"%1\" é apagar os dados dele neste aparelho e começar de novo.\n\nOs outros perfis não "
                       "são afetados. Se você tiver um arquivo de backup deste perfil, poderá restaurá-lo em "
                       "seguida.")
            .arg(profileName),
        &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
    message->setWordWrap(true);
    message->setMaximumWidth(bodyMaximumWidth);
    auto *understood =
        new CheckRow(QStringLiteral("Entendo que os dados do perfil \"%1\" serão apagados.").arg(profileName), frame);
    understood->setObjectName(QStringLiteral("understoodRow"));
    understood->setMaximumWidth(bodyMaximumWidth);
    frame->body()->addWidget(icon, 0, Qt::AlignHCenter);
    frame->body()->addWidget(title);
    frame->body()->addWidget(message);
    frame->body()->addWidget(understood);

    auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *erase = new ui::Button(QStringLiteral("Apagar e recomeçar"), ui::Button::Variant::filled);
    erase->setObjectName(QStringLiteral("eraseButton"));
    erase->setDestructive(true);
    // Starts disabled to match the unticked row; the toggled connection below then enables it on a
    // tick and disables it again when the tick is removed.
    erase->setEnabled(false);
    frame->addAction(cancel);
    frame->addAction(erase);

    const QPointer<ui::ModalOverlay> overlay = new ui::DialogOverlay(host, frame, dialogMaximum);
    QObject::connect(understood, &CheckRow::toggled, erase, &QWidget::setEnabled);
    // The overlay is also the context object of both click connections, so they end with it and
    // cannot call into a destroyed overlay.
    QObject::connect(cancel, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(false); });
    // The result is read from the row itself, so true always means the box was ticked at the
    // moment of the click.
    QObject::connect(erase, &QAbstractButton::clicked, overlay, [overlay, understood] {
        overlay->finish(understood->isChecked());
    });
    overlay->open();
    const bool erased = co_await qCoro(overlay.data(), &ui::ModalOverlay::finished);
    co_return erased;
}

}  // namespace vorlek::features
