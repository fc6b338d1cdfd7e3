#pragma once

#include <QString>

namespace vorlek::features {

// Texts naming what the operating system does, which differ between Windows and Linux; the
// settings screen and the lock screen say the same thing in the same words.
struct SystemTexts {
    QString deviceUnlockTitle;
    QString deviceUnlockSubtitle;
    QString deviceUnlockRefused;
    QString remindersSubtitle;
    // The lock screen's button and its line when the system did not confirm the person.
    QString deviceUnlockButton;
    QString deviceUnlockNotConfirmed;
};
SystemTexts systemTexts();

}  // namespace vorlek::features
