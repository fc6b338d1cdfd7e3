/*
 * Checks how a BackupData turns into its JSON document and back. Writing is pinned by key order
 * and exact texts; reading is tested with small hand-written documents and with the sample backup
 * after one change. Reading passes through stages, each with its own message: the format, then the
 * version, then the content, where a single bad value refuses everything. Many tests reach rows by
 * index, so they depend on the order of rows in sampleRows().
 */
#include "backup_fixtures.h"
#include "qstring_printer.h"

#include "core/errors.h"
#include "data/backup/backup_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlek {
namespace {

using Json = nlohmann::ordered_json;

// Gives the keys in the order they were written, because ordered_json keeps insertion order. With
// the plain nlohmann::json they would come out sorted and the order tests would prove nothing.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// Reduces a read to its error message, so that tables of cases can compare texts. A successful
// read gives a text that matches none of the expected messages.
QString messageOf(const Json &document)
{
    try {
        BackupData::fromJson(document);
    } catch (const BackupException &error) {
        return error.message();
    }
    return QStringLiteral("(read without error)");
}

const QString notABackup = QStringLiteral("Este arquivo não é um backup do Vorlek.");
const QString newerVersion =
    QStringLiteral("Este backup foi feito por uma versão mais nova do app. Atualize o app para importá-lo.");
const QString damaged = QStringLiteral("O backup está corrompido ou incompleto.");

// Holds just enough to be accepted: a missing format or exportedAt is refused, while the version
// may be left out. Tests change one field of it at a time.
Json minimalDocument()
{
    return Json::parse(R"({"format":"tavrino-backup","version":5,"exportedAt":"2025-03-01T14:05:09.120Z"})");
}

TEST(BackupDocument, WritesKeysInTheirFixedOrder)
{
    const Json json = test::sampleBackup().toJson();
    EXPECT_EQ(keysOf(json),
        (std::vector<std::string>{"format", "version", "schemaVersion", "exportedAt", "profileName", "accounts",
            "categories", "cards", "budgets", "goals", "goalEntries", "recurrences", "transactions", "settings"}));
    EXPECT_EQ(json["format"], "tavrino-backup");
    EXPECT_EQ(json["version"], 5);
    EXPECT_EQ(json["schemaVersion"], 5);
    EXPECT_EQ(json["profileName"], "Família Souza");
    EXPECT_EQ(keysOf(json["transactions"][0]),
        (std::vector<std::string>{"id", "createdAt", "updatedAt", "deletedAt", "type", "amountCents", "date",
            "description", "categoryId", "accountId", "toAccountId", "notes", "status", "dueDate", "recurrenceId",
            "recurrenceDate", "cardId", "invoiceMonth", "installmentGroupId", "installmentNumber", "installmentCount",
            "paymentMethod"}));
    EXPECT_EQ(keysOf(json["settings"][0]), (std::vector<std::string>{"key", "value", "updatedAt"}));
    EXPECT_TRUE(json["accounts"][0]["deletedAt"].is_null());
    // The stamp keeps its 457 microseconds; cutting it to milliseconds would give 09.120Z and lose
    // the finer order between edits.
    EXPECT_EQ(json["accounts"][0]["updatedAt"], "2025-03-01T14:05:09.120457Z");
}

TEST(BackupDocument, WritesTheExportMomentInUtcWithMicrosecondsOnlyWhenPresent)
{
    // This moment is a whole number of milliseconds, so three decimals are enough. Seven
    // microseconds more need six: .120 becomes .120007. The moments are made with false, unlike
    // the UTC stamps of the fixtures, and must still be written with a Z.
    const DateTime whole = DateTime::fromMicrosecondsSinceEpoch(1740837909120000LL, false);
    EXPECT_EQ(BackupData(5, whole, {}, {}).toJson()["exportedAt"], "2025-03-01T14:05:09.120Z");
    EXPECT_EQ(BackupData(5, whole.addMicroseconds(7), {}, {}).toJson()["exportedAt"], "2025-03-01T14:05:09.120007Z");
}

TEST(BackupDocument, ReadsBackWhatItWrote)
{
    const BackupData original = test::sampleBackup();
    // Goes through text and not just the tree, so escapes, non-ASCII letters and number forms are
    // part of the round trip.
    const BackupData read = BackupData::fromJson(Json::parse(original.toJson().dump()));
    EXPECT_EQ(read.rows(), original.rows());
    EXPECT_EQ(read.profileName(), original.profileName());
    EXPECT_EQ(read.schemaVersion(), original.schemaVersion());
    EXPECT_EQ(read.exportedAt().microsecondsSinceEpoch(), original.exportedAt().microsecondsSinceEpoch());
    ASSERT_TRUE(read.accounts()[1].deletedAt.has_value());
    EXPECT_EQ(*read.accounts()[1].deletedAt, test::stamp(5));
}

// Soft-deleted rows stay in the lists and are left out of the active counts: a2 is deleted, giving
// 2 accounts and 1 active, and t4 is deleted, giving 4 transactions and 3 active.
TEST(BackupDocument, CountsOnlyLiveAccountsAndTransactions)
{
    const BackupData backup = test::sampleBackup();
    EXPECT_EQ(backup.accounts().size(), 2);
    EXPECT_EQ(backup.activeAccounts(), 1);
    EXPECT_EQ(backup.transactions().size(), 4);
    EXPECT_EQ(backup.activeTransactions(), 3);
}

// Several documents have more than one fault, and the message shows which check came first. The
// first has a foreign format and version 6 and must be called no backup; version 6 without
// exportedAt must be called newer, not damaged.
TEST(BackupDocument, ChecksFormatThenVersionThenContent)
{
    struct Case {
        const char *document;
        const QString &message;
    };
    // 18446744073709551615 is the largest unsigned 64-bit number. Narrowed to a signed one it
    // would become -1 and count as damaged, so it must be compared before any such conversion. 5.0
    // is refused because the JSON parser keeps it as a floating-point number, not an integer. Rows
    // without a version pass that check, so their fault lies in the field that follows.
    const Case cases[] = {
        {R"({"format":"outro","version":6,"exportedAt":"2025-03-01T14:05:09Z"})", notABackup},
        {R"({"version":5,"exportedAt":"2025-03-01T14:05:09Z"})", notABackup},
        {R"({"format":5,"version":5,"exportedAt":"2025-03-01T14:05:09Z"})", notABackup},
        {R"([1,2])", notABackup},
        {R"({"format":"tavrino-backup","version":6})", newerVersion},
        {R"({"format":"tavrino-backup","version":18446744073709551615})", newerVersion},
        {R"({"format":"tavrino-backup","version":"5","exportedAt":"2025-03-01T14:05:09Z"})", damaged},
        {R"({"format":"tavrino-backup","version":5.0,"exportedAt":"2025-03-01T14:05:09Z"})", damaged},
        {R"({"format":"tavrino-backup","version":-1,"exportedAt":"2025-03-01T14:05:09Z"})", damaged},
        {R"({"format":"tavrino-backup","version":5})", damaged},
        {R"({"format":"tavrino-backup","version":5,"exportedAt":1740837909120})", damaged},
        {R"({"format":"tavrino-backup","version":5,"exportedAt":"ontem"})", damaged},
        {R"({"format":"tavrino-backup","version":5,"exportedAt":"+100000-01-01T00:00:00Z"})", damaged},
        {R"({"format":"tavrino-backup","exportedAt":"2025-03-01T14:05:09Z","profileName":7})", damaged},
        {R"({"format":"tavrino-backup","exportedAt":"2025-03-01T14:05:09Z","schemaVersion":"5"})", damaged},
        {R"({"format":"tavrino-backup","exportedAt":"2025-03-01T14:05:09Z","accounts":{}})", damaged},
        {R"({"format":"tavrino-backup","exportedAt":"2025-03-01T14:05:09Z","accounts":[1]})", damaged},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf(Json::parse(c.document)), c.message) << c.document;
    }
}

TEST(BackupDocument, ReadsAMinimalDocumentAsAnEmptyBackup)
{
    // Version 0, null and a missing version are all accepted, like 5. A missing schemaVersion
    // reads as 1, and missing lists read as empty ones.
    for (const char *version : {"0", "5", "null"}) {
        Json document = minimalDocument();
        document["version"] = Json::parse(version);
        const BackupData read = BackupData::fromJson(document);
        EXPECT_EQ(read.profileName(), QString());
        EXPECT_EQ(read.schemaVersion(), 1);
        EXPECT_EQ(read.rows(), BackupRows());
    }
    Json withoutVersion = minimalDocument();
    withoutVersion.erase("version");
    EXPECT_NO_THROW(BackupData::fromJson(withoutVersion));
}

TEST(BackupDocument, ReadsZonedAndZonelessExportMoments)
{
    Json document = minimalDocument();
    // The offset is applied: 11:05:09.120 at -03:00 is 14:05:09.120 in UTC, the same moment as the
    // number below.
    document["exportedAt"] = "2025-03-01T11:05:09.120-03:00";
    EXPECT_EQ(BackupData::fromJson(document).exportedAt().microsecondsSinceEpoch(), 1740837909120000LL);
    // Without a zone the text is taken as local time, so the expected number holds only when the
    // tests run in a zone three hours behind UTC.
    document["exportedAt"] = "2025-03-01T11:05:09.120";
    const DateTime local = BackupData::fromJson(document).exportedAt();
    EXPECT_FALSE(local.isUtc());
    EXPECT_EQ(local.microsecondsSinceEpoch(), 1740837909120000LL);  // TZ=America/Sao_Paulo
}

TEST(BackupDocument, IgnoresUnknownKeysAndAcceptsMissingNullableFields)
{
    Json document = test::sampleBackup().toJson();
    document["extra"] = {{"any", 1}};
    document["transactions"][0]["futureColumn"] = true;
    document["transactions"][0].erase("paymentMethod");
    document["transactions"][0].erase("installmentCount");
    // A date-time may also be a number, which counts milliseconds since the epoch, not the
    // microseconds used elsewhere in these tests.
    document["accounts"][0]["createdAt"] = 0;
    const BackupData read = BackupData::fromJson(document);
    EXPECT_FALSE(read.transactions()[0].paymentMethod.has_value());
    EXPECT_FALSE(read.transactions()[0].installmentCount.has_value());
    EXPECT_EQ(read.accounts()[0].createdAt, DateTime::fromMillisecondsSinceEpoch(0, false));
}

// Any bad row spoils the whole document: no partial backup is ever handed on.
TEST(BackupDocument, RefusesTheWholeDocumentForOneBadRow)
{
    struct Case {
        const char *list;
        int index;
        const char *key;
        Json value;  // null means: remove the key
    };
    // Each entry changes one value of the valid sample, picked by list, row index and key; the
    // index must point to an existing row. Amounts are tested one past the bound: 10000000000000
    // has 14 digits, while 9999999999999 is the largest with 13. Negative amounts are bounded the
    // same way. One goal entry date ends in a full-width zero, which is a digit in Unicode but not
    // in ASCII.
    const Case cases[] = {
        {"accounts", 0, "id", nullptr},
        // A row without identity could never be matched by a merge.
        {"accounts", 0, "id", ""},
        {"goalEntries", 0, "id", ""},
        {"settings", 0, "key", ""},
        {"accounts", 1, "type", "poupanca"},
        {"categories", 0, "kind", "other"},
        {"cards", 0, "brand", nullptr},
        {"settings", 1, "value", 3},
        {"transactions", 3, "updatedAt", true},
        {"transactions", 0, "amountCents", 12.5},
        {"transactions", 0, "paymentMethod", "cheque"},
        {"accounts", 0, "color", -1},
        // Stamps outside the years that their ISO form can write.
        {"settings", 0, "updatedAt", 6411686018427387903LL},
        {"accounts", 0, "createdAt", -9223372036854775807LL},
        {"accounts", 0, "updatedAt", 18446744073709551615ULL},
        {"transactions", 0, "deletedAt", "+275760-01-01T00:00:00Z"},
        // Plain dates must be real year-month-day dates, month keys year-month.
        {"transactions", 0, "date", "2025-2-28"},
        {"transactions", 0, "date", "28/02/2025"},
        {"transactions", 0, "date", "2025-02-30"},
        {"transactions", 0, "date", "2025-0a-28"},
        {"transactions", 2, "dueDate", "2025-03-5 "},
        {"transactions", 2, "recurrenceDate", "20250305xx"},
        {"transactions", 1, "invoiceMonth", "2025-13"},
        {"transactions", 1, "invoiceMonth", "2025-3"},
        {"transactions", 1, "invoiceMonth", "2025-03-01"},
        {"recurrences", 0, "startDate", "2025-01-5"},
        {"recurrences", 0, "endDate", "2025-99-05"},
        {"goals", 0, "deadline", "amanhã"},
        {"goalEntries", 0, "date", "2025-02-1０"},
        // Amounts beyond the 13 digits of an amount field, whose sums could overflow.
        {"transactions", 0, "amountCents", 4600000000000000000LL},
        {"transactions", 0, "amountCents", 10000000000000LL},
        {"recurrences", 0, "amountCents", 10000000000000LL},
        {"accounts", 0, "initialBalanceCents", -10000000000000LL},
        {"cards", 0, "limitCents", 10000000000000LL},
        {"budgets", 0, "amountCents", 10000000000000LL},
        {"goals", 0, "targetCents", 10000000000000LL},
        {"goalEntries", 0, "amountCents", -10000000000000LL},
    };
    const Json valid = test::sampleBackup().toJson();
    // The unchanged sample must be readable first, otherwise every case below could be refused for
    // a reason other than its own change.
    ASSERT_NO_THROW(BackupData::fromJson(valid));
    for (const Case &c : cases) {
        // A fresh copy for each case keeps an earlier change from causing a later refusal.
        Json document = valid;
        Json &row = document[c.list][c.index];
        // Since null stands for removal, this table cannot test a key that is present with a null
        // value; the next test does that for the nullable dates.
        if (c.value.is_null()) {
            row.erase(c.key);
        } else {
            row[c.key] = c.value;
        }
        EXPECT_EQ(messageOf(document), damaged) << c.list << "." << c.key << " = " << c.value.dump();
    }
}

// Null means that there is no date and is accepted, unlike a malformed text in the same field. The
// rows are chosen because the sample has a value in these fields, so each assignment really
// replaces one.
TEST(BackupDocument, AcceptsNullInNullablePlainDates)
{
    Json document = test::sampleBackup().toJson();
    document["transactions"][2]["dueDate"] = nullptr;
    document["recurrences"][0]["endDate"] = nullptr;
    document["goals"][0]["deadline"] = nullptr;
    document["transactions"][1]["invoiceMonth"] = nullptr;
    EXPECT_NO_THROW(BackupData::fromJson(document));
}

}  // namespace
}  // namespace vorlek
