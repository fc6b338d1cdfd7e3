#pragma once

#include "core/date_time.h"
#include "domain/records.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace vorlek {

// Every row of the eight data tables (soft-deleted ones included, so that deletions travel)
// and the settings rows that belong to the profile.
struct BackupRows {
    QList<Account> accounts;
    QList<Category> categories;
    QList<CreditCard> cards;
    QList<Budget> budgets;
    QList<Goal> goals;
    QList<GoalEntry> goalEntries;
    QList<Recurrence> recurrences;
    QList<TransactionRecord> transactions;
    QList<AppSetting> settings;

    friend bool operator==(const BackupRows &, const BackupRows &) = default;
};

// The whole content of one profile as it travels outside its database: the plaintext of every
// backup file, automatic backup and cloud copy. Built by the backup service's snapshot and by
// fromJson; the lists share their data, so copies are cheap.
class BackupData {
public:
    static constexpr const char *format = "tavrino-backup";
    static constexpr int formatVersion = 5;
    static constexpr qint64 currentSchemaVersion = 5;

    // An empty backup; there because task results must be default-constructible.
    BackupData() = default;
    BackupData(qint64 schemaVersion, DateTime exportedAt, QString profileName, BackupRows rows);

    qint64 schemaVersion() const { return _schemaVersion; }
    DateTime exportedAt() const { return _exportedAt; }
    const QString &profileName() const { return _profileName; }
    // A temporary gives its rows away, so a loop over a returned backup's rows is safe.
    const BackupRows &rows() const & { return _rows; }
    BackupRows rows() && { return std::move(_rows); }
    const QList<Account> &accounts() const { return _rows.accounts; }
    const QList<Category> &categories() const { return _rows.categories; }
    const QList<CreditCard> &cards() const { return _rows.cards; }
    const QList<Budget> &budgets() const { return _rows.budgets; }
    const QList<Goal> &goals() const { return _rows.goals; }
    const QList<GoalEntry> &goalEntries() const { return _rows.goalEntries; }
    const QList<Recurrence> &recurrences() const { return _rows.recurrences; }
    const QList<TransactionRecord> &transactions() const { return _rows.transactions; }
    const QList<AppSetting> &settings() const { return _rows.settings; }

    // Whether the document held the lists it must hold: all nine in the current format, the
    // four that every earlier version wrote too (accounts, categories, transactions, settings)
    // in an older one. A replace needs them, or an absent list would empty its table. A
    // BackupData built from parts always has them.
    bool hasEveryList() const { return _hasEveryList; }

    // What the screens show for a backup: rows that are not soft-deleted.
    qsizetype activeAccounts() const;
    qsizetype activeTransactions() const;

    // The document, keys in their fixed order.
    nlohmann::ordered_json toJson() const;
    // Throws BackupException with the message of the first failing check; nothing is half read.
    static BackupData fromJson(const nlohmann::ordered_json &json);

    friend bool operator==(const BackupData &, const BackupData &) = default;

private:
    qint64 _schemaVersion = 1;
    DateTime _exportedAt;
    QString _profileName;
    BackupRows _rows;
    bool _hasEveryList = true;
};

}  // namespace vorlek
