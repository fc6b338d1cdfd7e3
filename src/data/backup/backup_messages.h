#pragma once

#include <QString>

namespace vorlek::backup_messages {

// The fixed texts of an unusable backup, shown to the user as they stand.
inline QString notABackup() { return QStringLiteral("Este arquivo não é um backup do Vorlek."); }
inline QString madeByNewerVersion()
{
    return QStringLiteral("Este backup foi feito por uma versão mais nova do app. Atualize o app para importá-lo.");
}
inline QString damagedDocument() { return QStringLiteral("O backup está corrompido ou incompleto."); }
inline QString notABackupFile() { return QStringLiteral("Este arquivo não é um backup do Vorlek (.fbak)."); }
inline QString damagedContent() { return QStringLiteral("O backup está corrompido."); }

}  // namespace vorlek::backup_messages
