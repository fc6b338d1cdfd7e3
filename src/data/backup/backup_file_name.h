#pragma once

#include <QDate>
#include <QString>

namespace vorlek {

// "financas-<name slug>-<yyyy-MM-dd>.fbak"; the slug keeps a to z and 0 to 9 of the lower-cased
// name with the Portuguese accents taken off, and is left out when nothing remains of it.
QString backupFileName(const QString &profileName, QDate date);

// The name's part of file names: lower case, Portuguese accents off, every run of anything but a
// to z and 0 to 9 one "-", none at either end; empty when nothing remains.
QString fileNameSlug(const QString &name);

}  // namespace vorlek
