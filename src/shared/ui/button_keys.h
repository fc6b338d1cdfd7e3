#pragma once

class QAbstractButton;

namespace vorlek::ui {

// Qt's buttons answer Space only; this makes Enter and the keypad's Enter click `button` too,
// once per press (a held key does not repeat the click). Every button of the kit calls it.
void clickOnEnter(QAbstractButton &button);

}  // namespace vorlek::ui
