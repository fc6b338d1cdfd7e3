#include "features/system_texts.h"

namespace vorlek::features {

SystemTexts systemTexts()
{
#ifdef Q_OS_WIN
    return {
        .deviceUnlockTitle = QStringLiteral("Desbloquear com o Windows Hello"),
        .deviceUnlockSubtitle = QStringLiteral("Rosto, digital ou PIN do Windows. O PIN do app continua funcionando."),
        .deviceUnlockRefused = QStringLiteral("O Windows Hello não confirmou. Nada foi alterado."),
        .remindersSubtitle = QStringLiteral("Aviso do Windows às 9h no dia anterior e no dia do vencimento, mesmo com o app fechado. O aviso não mostra valores."),
        .deviceUnlockButton = QStringLiteral("Usar o Windows Hello"),
        .deviceUnlockNotConfirmed = QStringLiteral("Windows Hello não confirmou. Use o PIN."),
    };
#else
    // The system asks for the account's own password (or what its login accepts), and the
    // desktop shows reminders only while Vorlek runs: missed ones are not shown later.
    return {
        .deviceUnlockTitle = QStringLiteral("Desbloquear com a verificação do sistema"),
        .deviceUnlockSubtitle = QStringLiteral("Senha da sua conta no computador ou outro meio que o sistema aceite. O PIN do app continua funcionando."),
        .deviceUnlockRefused = QStringLiteral("O sistema não confirmou. Nada foi alterado."),
        .remindersSubtitle = QStringLiteral("Notificação na área de trabalho às 9h no dia anterior e no dia do vencimento, enquanto o Vorlek estiver aberto. O aviso não mostra valores."),
        .deviceUnlockButton = QStringLiteral("Usar a verificação do sistema"),
        .deviceUnlockNotConfirmed = QStringLiteral("O sistema não confirmou. Use o PIN."),
    };
#endif
}

}  // namespace vorlek::features
