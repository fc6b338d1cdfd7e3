#pragma once

#include "shared/ui/modal_overlay.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vorlek::ui {

inline constexpr int wideWindowWidth = 840;
inline constexpr QSize adaptiveDialogMaximum{520, 760};

bool isWideWidth(qreal logicalWidth);
// Whether the window holding `context` is wide: at least 840 logical pixels.
bool isWide(const QWidget *context);

// Shows `content` as a centred dialog on a wide window and as a bottom sheet on a narrow one.
ModalOverlay *openAdaptiveSurface(QWidget *context, QWidget *content);

// Handed to a form by `showAdaptiveForm`: calling it closes the form with that value.
template<typename T>
using FormCloser = std::function<void(T)>;

template<typename T>
using FormBuilder = std::function<QWidget *(FormCloser<T>)>;

// Opens the form the builder makes (dialog or sheet by width) and completes with the value the
// form closed with, or none when it was dismissed.
template<typename T>
QCoro::Task<std::optional<T>> showAdaptiveForm(QWidget *context, FormBuilder<T> builder)
{
    auto result = std::make_shared<std::optional<T>>();
    auto surface = std::make_shared<QPointer<ModalOverlay>>();
    FormCloser<T> close = [result, surface](T value) {
        if (*surface != nullptr && !(*surface)->isFinished()) {
            *result = std::move(value);
            (*surface)->finish(true);
        }
    };
    const QPointer<ModalOverlay> overlay = openAdaptiveSurface(context, builder(std::move(close)));
    *surface = overlay;
    co_await untilFinished(overlay);
    co_return *result;
}

// Named fields, so that callers cannot swap the three texts by position.
struct ConfirmRequest {
    QString title = {};
    QString message = {};
    QString confirmLabel = {};
    bool destructive = false;
};

// A dialog with "Cancelar" and a filled confirming button: true only for the confirming button.
QCoro::Task<bool> confirm(QWidget *context, ConfirmRequest request);

}  // namespace vorlek::ui
