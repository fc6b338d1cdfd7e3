/*
 * Turns form fields into encoded bytes and back, and wipes secrets from memory. Encoding escapes
 * names and values before joining them, and decoding splits at the raw separators before
 * unescaping, so a "&" or "=" inside a value survives the round trip. Order and repeated names are
 * kept.
 */
#include "data/sync/form_encoding.h"

#include <openssl/crypto.h>

namespace vorlek {

namespace {

QByteArray encodeComponent(const QString &text)
{
    // A blank stays raw here and becomes "+" in the next step; a real plus is already %2B by then,
    // so "a b+c" gives "a+b%2Bc".
    QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral(" "));
    encoded.replace(' ', '+');
    return encoded;
}

QString decodeComponent(QByteArrayView text)
{
    QByteArray bytes = text.toByteArray();
    // Must come before the percent-decoding, or a plus sent as %2B would end up as a blank.
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

}  // namespace

QByteArray formEncode(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty()) {
            out.append('&');
        }
        out.append(encodeComponent(name));
        out.append('=');
        out.append(encodeComponent(value));
    }
    return out;
}

FormFields formDecode(QByteArrayView query)
{
    FormFields fields;
    for (const QByteArrayView piece : QByteArray(query.toByteArray()).split('&')) {
        if (piece.isEmpty()) {
            continue;
        }
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0) {
            fields.append({decodeComponent(piece), QString()});
        } else {
            fields.append({decodeComponent(piece.first(equals)), decodeComponent(piece.sliced(equals + 1))});
        }
    }
    return fields;
}

std::optional<QString> formValue(const FormFields &fields, const QString &name)
{
    for (const auto &[key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

void wipeBytes(QByteArray &bytes)
{
    // Calling data() on a shared buffer would detach it and wipe a fresh copy, so a shared one is
    // only let go.
    if (!bytes.isEmpty() && !bytes.isDetached()) {
        bytes.clear();
        return;
    }
    if (!bytes.isEmpty()) {
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
    bytes.clear();
}

void wipeText(QString &text)
{
    if (!text.isEmpty() && text.isDetached()) {
        OPENSSL_cleanse(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    }
    text.clear();
}

}  // namespace vorlek
