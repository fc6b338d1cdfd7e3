#pragma once

#include "data/backup/row_checks.h"
#include "domain/records.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace vorlek {

// The spreadsheet and what went into it.
struct TransactionsSpreadsheet {
    QByteArray bytes;
    qsizetype written = 0;
    // The damaged entries left out: those whose values a backup would refuse too (a date that
    // does not exist, an amount beyond its field or its check, ...). Entries that could not be
    // read at all never reach the list; the caller adds them.
    row_checks::LeftOutRows leftOut;
};

// The spreadsheet of a profile's transactions in the Brazilian convention: UTF-8 with a
// byte-order mark, 14 columns separated by ";", every line ended by CR LF, oldest first (by date,
// then creation time). Names come from the maps given; an id missing from its map is an empty
// field. It is not a backup: it cannot be read back.
TransactionsSpreadsheet transactionsCsv(const QHash<QString, Account> &accountsById,
    const QHash<QString, CreditCard> &cardsById, const QHash<QString, Category> &categoriesById,
    const QList<TransactionRecord> &transactions);

// One field made safe for a spreadsheet: a text that a spreadsheet would read as a formula gets
// an apostrophe in front (unless it is a plain number such as "-12,50"), and a text holding ";",
// a double quote or a line break is quoted with its quotes doubled.
QString csvField(const QString &text);

// "vorlek-<name slug, or perfil>-lancamentos-<yyyy-MM-dd>.csv".
QString csvFileName(const QString &profileName, QDate date);

}  // namespace vorlek
