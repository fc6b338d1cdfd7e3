/*
 * Turns the backup preferences, import counts and backup contents into the Portuguese texts of the
 * backup screen. The functions hold no state and touch no widget: the current time comes in as an
 * argument, and times are converted to local time only for display. The two merge texts are a
 * pair, one for the preview and one for the result, and both use isNothing to replace a row of
 * zeros with a plain sentence.
 */
#include "features/backup/backup_texts.h"

#include "core/dates.h"

#include <algorithm>

namespace vorlek::features {

namespace {

bool isNothing(const ImportSummary &summary)
{
    return summary.added() == 0 && summary.updated() == 0 && summary.removed() == 0;
}

}  // namespace

BackupStatus backupStatus(const AppPreferences &preferences, const DateTime &now)
{
    BackupStatus status;
    // Set before the early return, so a profile without a backup also carries its overdue flag.
    status.overdue = preferences.backupOverdue(now);
    const auto days = preferences.daysSinceBackup(now);
    // Also guards the two dereferences below, which need both the time and the day count.
    if (!preferences.lastBackupAt() || !days) {
        status.title = QStringLiteral("Nenhum backup deste perfil ainda");
        status.subtitle = QStringLiteral("Seus dados existem só neste aparelho. Faça um backup para não perdê-los.");
        return status;
    }
    // Zero days reads "hoje", 1 gives "há 1 dia" and 5 gives "há 5 dias".
    status.title = *days == 0 ? QStringLiteral("Último backup: hoje")
                              : QStringLiteral("Último backup: há %1 %2").arg(*days).arg(*days == 1 ? QStringLiteral("dia") : QStringLiteral("dias"));
    status.subtitle = QStringLiteral("Em ") + formatDate(preferences.lastBackupAt()->toLocal());
    return status;
}

QString autoBackupStatusLine(const AppPreferences &preferences)
{
    // An error comes first, so it hides the time of an earlier successful save.
    if (preferences.autoBackupError()) {
        return *preferences.autoBackupError();
    }
    if (!preferences.autoBackupLastAt()) {
        return QStringLiteral("Ainda não salvou nenhum arquivo.");
    }
    const DateTime local = preferences.autoBackupLastAt()->toLocal();
    return QStringLiteral("Último: ") + formatDate(local) + QStringLiteral(" às ") + local.time().toString(u"HH:mm");
}

int offeredOr(int stored, const std::vector<int> &offered, int fallback)
{
    // With 3, 5 and 10 offered and a fallback of 5, a stored 10 stays 10 and a stored 7 becomes 5.
    // The fallback itself is not looked up.
    return std::find(offered.begin(), offered.end(), stored) != offered.end() ? stored : fallback;
}

QString importSheetLine(const BackupData &data)
{
    // Concatenated: a profile name may hold "%1" itself.
    return QStringLiteral("Perfil \"") + data.profileName() + QStringLiteral("\", feito em ")
        + formatDate(data.exportedAt().toLocal()) + QStringLiteral(": ") + QString::number(data.activeAccounts())
        + QStringLiteral(" contas e ") + QString::number(data.activeTransactions()) + QStringLiteral(" lançamentos.");
}

QString mergeCardText(const ImportSummary &preview)
{
    if (isNothing(preview)) {
        return QStringLiteral("Nada a mudar: este aparelho já tem tudo o que está no backup.");
    }
    return QStringLiteral("Junta os dados. Vai adicionar %1, atualizar %2 e remover %3 registros. Em conflitos, vale a alteração mais recente.")
        .arg(preview.added())
        .arg(preview.updated())
        .arg(preview.removed());
}

QString mergeResultText(const ImportSummary &result)
{
    if (isNothing(result)) {
        return QStringLiteral("Nada novo: este aparelho já tinha tudo o que está no backup.");
    }
    return QStringLiteral("Mesclado: %1 adicionados, %2 atualizados, %3 removidos.")
        .arg(result.added())
        .arg(result.updated())
        .arg(result.removed());
}

QString replaceConfirmText(const BackupData &data)
{
    // Both counts describe the backup that comes in, not the data about to be erased.
    return QStringLiteral("Os dados atuais deste perfil serão apagados e trocados pelos do backup (%1 contas, %2 lançamentos).\n\nAntes disso, vamos salvar um backup de segurança do estado atual.")
        .arg(data.activeAccounts())
        .arg(data.activeTransactions());
}

QString withLeftOut(const QString &message, const row_checks::LeftOutRows &leftOut, row_checks::RowsNoun noun)
{
    const QString left = row_checks::leftOutText(leftOut, noun);
    return left.isEmpty() ? message : message + QLatin1Char('\n') + left;
}

}  // namespace vorlek::features
