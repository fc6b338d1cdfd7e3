#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace vorlek {

// Which invoice a card entry joins and when that invoice closes and falls due. Closing and
// due days are the card's stored days, 1 to 31; a day beyond the month's length means its
// last day. A card whose closing day is on or after its due day closes in one month and
// charges in the next, which moves both the key and the closing date one month on.

// The key of the invoice a purchase on this business date joins: the purchase month when the
// date is before that month's closing date, else the month after (plus one more month when
// the closing day is on or after the due day).
QString invoiceMonthFor(QStringView isoDate, qint64 closingDay, qint64 dueDay);
QString invoiceMonthFor(QDate purchase, qint64 closingDay, qint64 dueDay);

// The closing date of the invoice with this key.
QDate closingDateOf(QStringView key, qint64 closingDay, qint64 dueDay);

// The due date of the invoice with this key.
QDate dueDateOf(QStringView key, qint64 dueDay);

}  // namespace vorlek
