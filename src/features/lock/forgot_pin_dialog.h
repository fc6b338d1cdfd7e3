#pragma once

#include "shared/ui/check_box.h"

#include <QCoroTask>
#include <QWidget>

namespace vorlek::features {

// The check row moved to the kit; the old name stays for the lock screen's callers.
using CheckRow = ui::CheckRow;

// Warns that a forgotten PIN can only be replaced by erasing the profile named `profileName`;
// true when the user ticked that they understand and chose to erase.
QCoro::Task<bool> askToEraseForgottenProfile(QWidget *context, QString profileName);

}  // namespace vorlek::features
