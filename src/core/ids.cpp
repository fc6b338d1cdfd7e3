#include "core/ids.h"

#include <QCryptographicHash>
#include <QUuid>

namespace vorlek {

namespace {

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

}  // namespace

QString newId()
{
    return uuidText(QUuid::createUuid());
}

QString occurrenceId(QStringView seriesId, QStringView isoDate)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(seriesId.toUtf8());
    hash.addData("|");
    hash.addData(isoDate.toUtf8());
    QByteArray bytes = hash.result().first(16);
    // Version 4 in the high nibble of byte 6, the RFC 4122 variant in the top bits of byte 8.
    bytes[6] = static_cast<char>((static_cast<quint8>(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((static_cast<quint8>(bytes[8]) & 0x3F) | 0x80);
    return uuidText(QUuid::fromRfc4122(bytes));
}

}  // namespace vorlek
