/*
 * Chooses between a dialog and a sheet by window width, and asks yes-or-no questions. confirm()
 * builds its frame, wires both buttons to finish the overlay, opens it and then suspends until it
 * is finished, so the button's true or false becomes the task's result.
 */
#include "shared/ui/dialogs.h"

#include "shared/ui/button.h"
#include "shared/ui/dialog_frame.h"
#include "shared/ui/label.h"

#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

constexpr QSize confirmMaximum{460, 560};

}  // namespace

bool isWideWidth(qreal logicalWidth)
{
    return logicalWidth >= wideWindowWidth;
}

bool isWide(const QWidget *context)
{
    return isWideWidth(context->window()->width());
}

ModalOverlay *openAdaptiveSurface(QWidget *context, QWidget *content)
{
    QWidget *host = overlayHost(context);
    ModalOverlay *overlay = nullptr;
    // The width is that of the overlay host's window, not of the content: 839 gives a sheet, 840 a
    // dialog.
    if (isWideWidth(host->window()->width())) {
        overlay = new DialogOverlay(host, content, adaptiveDialogMaximum);
    } else {
        overlay = new SheetOverlay(host, content);
    }
    overlay->open();
    return overlay;
}

QCoro::Task<bool> confirm(QWidget *context, ConfirmRequest request)
{
    auto *frame = new DialogFrame(request.title);
    auto *message = new Label(request.message, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
    message->setWordWrap(true);
    frame->body()->addWidget(message);
    auto *cancel = new Button(QStringLiteral("Cancelar"), Button::Variant::text);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *accept = new Button(request.confirmLabel, Button::Variant::filled);
    accept->setObjectName(QStringLiteral("confirmButton"));
    accept->setDestructive(request.destructive);
    frame->addAction(cancel);
    frame->addAction(accept);

    const QPointer<ModalOverlay> overlay = new DialogOverlay(overlayHost(context), frame, confirmMaximum);
    // The overlay is the connection's context, so a click cannot reach it once destroyed; both
    // buttons are wired before it opens.
    QObject::connect(cancel, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(false); });
    QObject::connect(accept, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(true); });
    overlay->open();
    const bool confirmed = co_await untilFinished(overlay);
    co_return confirmed;
}

}  // namespace vorlek::ui
