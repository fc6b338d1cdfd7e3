#pragma once

#include "core/date_time.h"
#include "data/backup/backup_data.h"
#include "data/backup/import_summary.h"
#include "data/backup/row_checks.h"
#include "data/repositories/app_preferences.h"

#include <QString>

#include <vector>

namespace vorlek::features {

// What the backup screen shows, computed from the preferences and the current time.
struct BackupStatus {
    bool overdue = false;
    QString title;
    QString subtitle;
};
BackupStatus backupStatus(const AppPreferences &preferences, const DateTime &now);

// The second line of the automatic-backup folder tile.
QString autoBackupStatusLine(const AppPreferences &preferences);

// A stored number shown by its drop-down: itself when offered, else the default.
int offeredOr(int stored, const std::vector<int> &offered, int fallback);

QString importSheetLine(const BackupData &data);
QString mergeCardText(const ImportSummary &preview);
QString mergeResultText(const ImportSummary &result);
QString replaceConfirmText(const BackupData &data);
// A message of a saved file, and on a second line the damaged rows that it left out, if any.
QString withLeftOut(const QString &message, const row_checks::LeftOutRows &leftOut,
                    row_checks::RowsNoun noun = row_checks::RowsNoun::records);

}  // namespace vorlek::features
