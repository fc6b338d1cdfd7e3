#pragma once

#include <QString>
#include <QStringView>

namespace vorlek {

// A new random UUID version 4: 36 lower-case characters, groups of 8-4-4-4-12.
QString newId();

// The id of the occurrence of a recurring series on one date: the SHA-256 of the series id,
// "|" and the date, laid out as a version-4 UUID text. Every computer that generates the same
// occurrence gives it the same id, so a merge by id keeps one row, not two.
QString occurrenceId(QStringView seriesId, QStringView isoDate);

}  // namespace vorlek
