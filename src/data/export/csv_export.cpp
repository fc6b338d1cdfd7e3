/*
 * Turns transaction records into the bytes of a semicolon-separated spreadsheet and builds the
 * name to save it under. transactionsCsv leaves out the records that fail recordFits, sorts
 * pointers to the rest and sends each one through small helpers that turn dates, amounts, invoice
 * keys and installments into text. Every cell, headings included, then passes through csvField
 * inside appendLine, so escaping happens in one place and the helpers return plain text.
 */
#include "data/export/csv_export.h"

#include "core/dates.h"
#include "data/backup/backup_file_name.h"
#include "domain/enums.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace vorlek {

namespace {

// Accepts "-12,50" but not "-12,50+A1" or "+5", so only a leading minus followed by digits and an
// optional decimal comma escapes the apostrophe.
bool isPlainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    return number.match(text).hasMatch();
}

bool startsLikeFormula(const QString &text)
{
    if (text.isEmpty()) {
        return false;
    }
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

// Types whose positive stored amount is written with a minus; every other type keeps its stored
// sign.
bool isNegative(TransactionType type)
{
    return type == TransactionType::expense || type == TransactionType::cardPayment;
}

// "-1234,56": no thousands separators, always two cent digits. Works on the magnitude as an
// unsigned number so that the most negative amount still comes out exact.
QString signedAmount(const TransactionRecord &transaction)
{
    // Subtracting from zero in unsigned arithmetic wraps to the exact magnitude, even for the
    // lowest qint64, which has no positive counterpart.
    const quint64 magnitude = transaction.amountCents < 0 ? 0 - quint64(transaction.amountCents)
                                                          : quint64(transaction.amountCents);
    // The stored sign and the sign of the type cancel out: an expense of 1234 cents gives
    // "-12,34", an expense of -1234 gives "12,34". Zero never carries a minus.
    const bool negative = (transaction.amountCents < 0) != isNegative(transaction.type) && magnitude != 0;
    // The cents are padded to two digits, so 5 cents come out as "0,05" and not "0,5".
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u','
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar(u'0'));
}

template<typename Record>
QString nameOf(const QHash<QString, Record> &byId, const std::optional<QString> &id)
{
    if (!id) {
        return {};
    }
    const auto found = byId.constFind(*id);
    return found == byId.constEnd() ? QString() : found->name;
}

QString displayDate(const QString &iso)
{
    return formatDate(parseIsoDate(iso));
}

// "2024-04" as "04/2024".
QString invoiceText(const std::optional<QString> &month)
{
    // A text too short to hold both year and month is written as stored, and no month gives an
    // empty field.
    if (!month || month->size() < 7) {
        return month.value_or(QString());
    }
    return month->mid(5, 2) + u'/' + month->left(4);
}

// "3 de 10": spreadsheets in the Brazilian convention read "3/10" as the date 3 October.
QString installmentText(const TransactionRecord &transaction)
{
    if (!transaction.installmentCount) {
        return {};
    }
    const QString count = QStringLiteral("de ") + QString::number(*transaction.installmentCount);
    // A count without a number still shows the total, as "de 10".
    return transaction.installmentNumber ? QString::number(*transaction.installmentNumber) + u' ' + count : count;
}

// These headings must keep the same order and number as the fields listed in transactionsCsv,
// since nothing ties the two lists together.
QStringList headerRow()
{
    return {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
        QStringLiteral("Conta"), QStringLiteral("Conta de destino"), QStringLiteral("Cartão"), QStringLiteral("Fatura"),
        QStringLiteral("Parcela"), QStringLiteral("Valor"), QStringLiteral("Forma de pagamento"),
        QStringLiteral("Situação"), QStringLiteral("Vencimento"), QStringLiteral("Observações")};
}

void appendLine(QString &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += u';';
        }
        out += csvField(fields[i]);
    }
    out += QStringLiteral("\r\n");
}

}  // namespace

QString csvField(const QString &text)
{
    QString field = text;
    // The formula check has to see the original first character, so it runs before the quoting.
    // The apostrophe ends up inside the quotes: =A1;"x" becomes "'=A1;""x""".
    if (startsLikeFormula(field) && !isPlainNumber(field)) {
        field.prepend(u'\'');
    }
    if (field.contains(u';') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
        // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would
        // be doubled too.
        field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + field + u'"';
    }
    return field;
}

TransactionsSpreadsheet transactionsCsv(const QHash<QString, Account> &accountsById,
    const QHash<QString, CreditCard> &cardsById, const QHash<QString, Category> &categoriesById,
    const QList<TransactionRecord> &transactions)
{
    TransactionsSpreadsheet sheet;
    // The pointers refer to the caller's list, so sorting moves no records and leaves that list in
    // its own order.
    QList<const TransactionRecord *> ordered;
    ordered.reserve(transactions.size());
    for (const TransactionRecord &transaction : transactions) {
        if (row_checks::recordFits(transaction)) {
            ordered.append(&transaction);
        } else {
            sheet.leftOut.add(row_checks::Fault::invalidValue);
        }
    }
    // Entries with the same date and creation time keep the order in which they were given.
    std::stable_sort(ordered.begin(), ordered.end(), [](const TransactionRecord *a, const TransactionRecord *b) {
        if (a->date != b->date) {
            return a->date < b->date;
        }
        return a->createdAt < b->createdAt;
    });

    QString text;
    // About 120 characters a line, plus one line for the headings; this only saves reallocations
    // and does not limit the text.
    text.reserve((transactions.size() + 1) * 120);
    appendLine(text, headerRow());
    for (const TransactionRecord *t : ordered) {
        appendLine(text,
            {displayDate(t->date), label(t->type), t->description, nameOf(categoriesById, t->categoryId),
                nameOf(accountsById, t->accountId), nameOf(accountsById, t->toAccountId), nameOf(cardsById, t->cardId),
                invoiceText(t->invoiceMonth), installmentText(*t), signedAmount(*t),
                t->paymentMethod ? label(*t->paymentMethod) : QString(), label(t->status),
                t->dueDate ? displayDate(*t->dueDate) : QString(), t->notes});
    }
    // The mark goes in front as raw bytes; spreadsheets use it to recognise UTF-8, without which
    // accented letters may be misread.
    sheet.bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    sheet.written = ordered.size();
    return sheet;
}

QString csvFileName(const QString &profileName, QDate date)
{
    const QString slug = fileNameSlug(profileName);
    return QStringLiteral("vorlek-") + (slug.isEmpty() ? QStringLiteral("perfil") : slug)
        + QStringLiteral("-lancamentos-") + date.toString(u"yyyy-MM-dd") + QStringLiteral(".csv");
}

}  // namespace vorlek
