/*
 * Checks the spreadsheet export from a single field up to the whole file. Text fields are guarded
 * against being read as formulas and then quoted, rows are sorted by date and creation time, and
 * ids are turned into names through the maps passed in. The full export is compared byte for byte,
 * so a change to the column order, separators, line ends or number format shows up here.
 */
#include "backup_fixtures.h"
#include "qstring_printer.h"

#include "data/export/csv_export.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

using test::stamp;

struct FieldCase {
    const char *input;
    const char *expected;
};

TEST(CsvField, GuardsFormulasAndQuotesSeparators)
{
    // A leading =, +, @, tab or carriage return gets an apostrophe, and so does a minus unless a
    // complete number follows: "-1234,56" stays, "-12," does not. The first character decides, so
    // "12=3" is left alone. The apostrophe goes in before quoting and ends up inside the quotes,
    // as in "=a;b". Inner quotes are doubled.
    const FieldCase cases[] = {
        {"", ""},
        {"Mercado", "Mercado"},
        {"=SOMA(A1)", "'=SOMA(A1)"},
        {"+1", "'+1"},
        {"-1", "-1"},
        {"-1234,56", "-1234,56"},
        {"-12,", "'-12,"},
        {"-Taxa", "'-Taxa"},
        {"@conta", "'@conta"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"a;b", "\"a;b\""},
        {"diz \"oi\"", "\"diz \"\"oi\"\"\""},
        {"linha\nnova", "\"linha\nnova\""},
        {"=a;b", "\"'=a;b\""},
        {"12=3", "12=3"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(csvField(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    }
}

TEST(CsvFileName, SlugsTheProfileName)
{
    const QDate day(2024, 3, 5);
    // Accents are dropped, letters lowered and spaces become hyphens. A name that leaves nothing,
    // such as " -- ", falls back to "perfil".
    EXPECT_EQ(csvFileName(QStringLiteral("Família Souza"), day), QStringLiteral("vorlek-familia-souza-lancamentos-2024-03-05.csv"));
    EXPECT_EQ(csvFileName(QStringLiteral("ÁGUA VIVA"), day), QStringLiteral("vorlek-agua-viva-lancamentos-2024-03-05.csv"));
    EXPECT_EQ(csvFileName(QString(), day), QStringLiteral("vorlek-perfil-lancamentos-2024-03-05.csv"));
    EXPECT_EQ(csvFileName(QStringLiteral(" -- "), day), QStringLiteral("vorlek-perfil-lancamentos-2024-03-05.csv"));
}

TEST(TransactionsCsv, WritesTheExactBytesOldestFirst)
{
    QHash<QString, Account> accounts{{QStringLiteral("a1"), test::account(QStringLiteral("a1"))},
        {QStringLiteral("a2"), test::account(QStringLiteral("a2"))}};
    QHash<QString, Category> categories{{QStringLiteral("c1"), test::category(QStringLiteral("c1"))}};
    QHash<QString, CreditCard> cards{{QStringLiteral("k1"), test::card(QStringLiteral("k1"), QStringLiteral("a1"))}};

    TransactionRecord purchase = test::transaction(QStringLiteral("t1"), QStringLiteral("a1"), QStringLiteral("c1"));
    // A card purchase has no account of its own, so its Conta column stays empty and Cartão and
    // Fatura are filled instead.
    purchase.accountId.reset();
    purchase.cardId = QStringLiteral("k1");
    purchase.invoiceMonth = QStringLiteral("2024-04");
    purchase.installmentNumber = 3;
    purchase.installmentCount = 10;
    // Amounts are stored as positive cents and the sign comes from the type: this expense is
    // written as -1234,56, while the transfer below stays 10,00.
    purchase.amountCents = 123456;
    purchase.date = QStringLiteral("2024-03-10");
    purchase.description = QStringLiteral("Geladeira; 3/10");
    purchase.notes = QString();
    purchase.paymentMethod.reset();

    // The category "gone" is not in the map, so its column is left empty and the row is still
    // written. The account "deleted" of the payment below behaves the same.
    TransactionRecord transfer = test::transaction(QStringLiteral("t2"), QStringLiteral("a1"), QStringLiteral("gone"));
    transfer.type = TransactionType::transfer;
    transfer.toAccountId = QStringLiteral("a2");
    transfer.amountCents = 1000;
    transfer.date = QStringLiteral("2024-03-10");
    transfer.createdAt = stamp(-5000);  // created before the purchase of the same day
    transfer.description = QStringLiteral("Reserva");
    transfer.notes = QStringLiteral("linha 1\nlinha 2");
    transfer.status = TransactionStatus::pending;
    transfer.dueDate = QStringLiteral("2024-03-15");
    transfer.paymentMethod = PaymentMethod::bankTransfer;

    TransactionRecord payment = test::transaction(QStringLiteral("t3"), QStringLiteral("deleted"), QStringLiteral("c1"));
    payment.type = TransactionType::cardPayment;
    payment.amountCents = 5;
    payment.date = QStringLiteral("2024-01-31");
    payment.description = QStringLiteral("=HYPERLINK()");
    payment.notes = QString();
    payment.categoryId.reset();

    // The list is passed out of order on purpose: the January payment must come first, then the
    // transfer, which was created five seconds or more before the purchase of the same day.
    const QByteArray bytes = transactionsCsv(accounts, cards, categories, {purchase, transfer, payment}).bytes;
    // The file starts with a UTF-8 byte order mark. Rows end in CRLF, while the line break inside
    // the quoted notes stays a bare LF.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
        + QStringLiteral("Data;Tipo;Descrição;Categoria;Conta;Conta de destino;Cartão;Fatura;Parcela;Valor;"
                         "Forma de pagamento;Situação;Vencimento;Observações\r\n"
                         "31/01/2024;Pagamento de fatura;'=HYPERLINK();;;;;;;-0,05;Pix;Efetivado;;\r\n"
                         "10/03/2024;Transferência;Reserva;;Conta a1;Conta a2;;;;10,00;TED/DOC;Pendente;15/03/2024;\"linha 1\nlinha 2\"\r\n"
                         "10/03/2024;Despesa;\"Geladeira; 3/10\";Categoria c1;;;Cartão k1;04/2024;3 de 10;-1234,56;;Efetivado;;\r\n")
              .toUtf8();
    // The decoded text is compared first for a readable failure. The raw bytes follow, because
    // decoding can hide differences.
    EXPECT_EQ(QString::fromUtf8(bytes), QString::fromUtf8(expected));
    EXPECT_EQ(bytes, expected);
}

TEST(TransactionsCsv, AnEmptyListIsTheHeaderAlone)
{
    const QByteArray bytes = transactionsCsv({}, {}, {}, {}).bytes;
    // The literal is split because D and a are hex digits and would otherwise be read as part of
    // the \xBF escape.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "Data;Tipo;"));
    EXPECT_TRUE(bytes.endsWith("Observações\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 1);
}

}  // namespace
}  // namespace vorlek
