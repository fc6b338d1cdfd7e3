/*
 * Builds a PinPad under `parent`, handing it the callback on creation and the error text right
 * after.
 */
#include "features/onboarding/pin_entry.h"

#include "shared/pin_pad/pin_pad.h"

namespace vorlek::features {

QWidget *createPinEntry(PinEntered onEntered, const std::optional<QString> &error, QWidget *parent)
{
    auto *pad = new ui::PinPad(std::move(onEntered), parent);
    pad->setError(error);
    return pad;
}

}  // namespace vorlek::features
