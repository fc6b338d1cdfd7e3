#pragma once

#include "app/providers/provider_container.h"

#include <QCoroTask>
#include <QString>

namespace vorlek::app {

// The kinds of file whose dialogs each open where the last one of that kind was chosen.
enum class FileKind { backup, spreadsheet, photo, autoBackupFolder };

// The folder that a dialog for this kind of file last chose on this computer, kept as a
// device-only setting of the open profile (a path of this computer means nothing on another).
// Empty without an open profile or before the first choice; the dialog then opens in Documents.
QCoro::Task<QString> lastFolderFor(ProviderContainer &container, FileKind kind);

// Remembers the folder of a chosen file, or a chosen folder itself. Without an open profile
// nothing is kept; a failed write is not worth failing the flow that chose the file for.
QCoro::Task<void> rememberFolderOf(ProviderContainer &container, FileKind kind, QString chosenPath);

}  // namespace vorlek::app
