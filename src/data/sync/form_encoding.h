#pragma once

#include <QByteArray>
#include <QUrl>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vorlek {

using FormFields = QList<std::pair<QString, QString>>;

// application/x-www-form-urlencoded in the given order: UTF-8, letters, digits and "-._~"
// as they are, a blank as "+", everything else percent-encoded.
QByteArray formEncode(const FormFields &fields);

// The fields of an encoded query, "+" read as a blank; a field without "=" has an empty value.
FormFields formDecode(QByteArrayView query);

// The first value of a field, or none.
std::optional<QString> formValue(const FormFields &fields, const QString &name);

// Overwrites the bytes of a secret before they are dropped (where the buffer is not shared).
void wipeBytes(QByteArray &bytes);
void wipeText(QString &text);

}  // namespace vorlek
