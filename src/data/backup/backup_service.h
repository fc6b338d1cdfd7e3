#pragma once

#include "data/backup/backup_data.h"
#include "data/backup/import_summary.h"
#include "data/backup/unsealed_backup.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace vorlek {

class AppDatabase;

// A sealed backup file, and the rows of the profile it left out because its restore would
// refuse them (none in a healthy profile).
struct SealedBackup {
    QByteArray bytes;
    row_checks::LeftOutRows leftOut;
};

// Moves a whole profile between its database and a BackupData: the snapshot, the merge row by
// row and the replacement of everything. Holds the open database and nothing else; the database
// must outlive every task it starts. Device-only settings never leave or enter through here.
class BackupService {
public:
    explicit BackupService(AppDatabase &database) : _database(database) {}

    // Every row of every table as one consistent picture: all reads share one transaction, so a
    // write between two of them cannot leave a row whose parent is missing. A row that its own
    // restore would refuse (row_checks.h) stays out, and so do the rows that name it: a damaged
    // row costs the backup that row, never the whole profile.
    QCoro::Task<BackupData> snapshot() const;
    // The document of a fresh snapshot, written from the rows of one read transaction into the
    // buffer it will be sealed in (read and written on two threads, see DocumentPipeline): no
    // list of records, no second copy of the text. Its bytes are writeBackupDocument(snapshot())'s;
    // it counts the rows it left out (UnsealedBackup::leftOut).
    QCoro::Task<UnsealedBackup> document() const;
    // A fresh document sealed with the password.
    QCoro::Task<SealedBackup> exportBackup(QString password) const;

    // What merge would change, without writing.
    QCoro::Task<ImportSummary> previewMerge(BackupData data) const;
    // An incoming row is written when there is no local row with its id or its updatedAt is
    // strictly later; local rows the backup lacks stay. One transaction: all or nothing.
    QCoro::Task<ImportSummary> merge(BackupData data);
    // Empties the data tables and the profile's settings and writes every row of the backup,
    // in one transaction that leaves the database as it was on any error. A document that lacks
    // one of its lists is refused before anything is touched.
    //
    // Merge and replace report a row that the database refuses (a missing parent, a broken
    // check, a repeated id) as BackupException "O backup está corrompido ou incompleto.".
    QCoro::Task<void> replace(BackupData data);
    // Notes the current time as the moment of the last backup.
    QCoro::Task<void> markBackupDone();

private:
    QCoro::Task<ImportSummary> runMerge(BackupData data, bool apply) const;

    AppDatabase &_database;
};

}  // namespace vorlek
