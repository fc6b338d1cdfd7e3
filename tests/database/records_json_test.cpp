/*
 * Fixes the JSON form, printed text, equality and partial rows of the stored records. recordToJson
 * writes null fields too, and date-times as ISO text or, by default, as milliseconds;
 * recordFromJson reads them back and throws on a wrong type or a missing required key. Two sample
 * builders give a fresh, filled record on each call, which the tests write, damage and read again.
 * Companions are partial rows in which a column is either absent or holds a value, and that value
 * may be null.
 */
#include "database_fixture.h"

#include "core/errors.h"
#include "data/database/record_codec.h"

namespace vorlek::test {
namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps keys in the order of insertion, so the result shows the order in which the
// codec wrote them; plain json would sort them by name.
std::vector<std::string> keysOf(const Json &json)
{
    std::vector<std::string> keys;
    for (const auto &item : json.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// createdAt ends on a whole millisecond and updatedAt 457 microseconds later, which covers both
// lengths of the fraction. The colour lies above the signed 32-bit range.
Account sampleAccount()
{
    return Account{.id = QStringLiteral("a1"), .createdAt = sampleTime(), .updatedAt = sampleTime(457),
        .deletedAt = std::nullopt, .name = QStringLiteral("Conta"), .type = AccountType::digitalWallet,
        .color = 0xFFF4511E, .icon = QStringLiteral("bank"), .initialBalanceCents = -1500, .archived = true,
        .sortOrder = 2};
}

// deletedAt is a local value and the other two stamps are UTC, so a round trip has to keep the two
// kinds apart. Some nullable fields are set and others empty, so both states are covered.
TransactionRecord sampleTransaction()
{
    return TransactionRecord{.id = QStringLiteral("t1"), .createdAt = sampleTime(), .updatedAt = sampleTime(),
        .deletedAt = sampleTime(1).toLocal(), .type = TransactionType::cardPayment, .amountCents = 12345,
        .date = QStringLiteral("2025-03-01"), .description = QStringLiteral("Fatura Nubank"), .categoryId = {},
        .accountId = QStringLiteral("a1"), .toAccountId = {}, .notes = QString(),
        .status = TransactionStatus::paid, .dueDate = QStringLiteral("2025-02-28"), .recurrenceId = {},
        .recurrenceDate = {}, .cardId = QStringLiteral("c1"), .invoiceMonth = QStringLiteral("2025-03"),
        .installmentGroupId = {}, .installmentNumber = 2, .installmentCount = 10,
        .paymentMethod = PaymentMethod::bankTransfer};
}

TEST(RecordJson, KeysFollowTheColumnOrderAndNullsAreWritten)
{
    const Json account = codec::recordToJson(sampleAccount(), JsonDateTimes::isoText);
    EXPECT_EQ(keysOf(account), (std::vector<std::string>{"id", "createdAt", "updatedAt", "deletedAt", "name", "type",
                                   "color", "icon", "initialBalanceCents", "archived", "sortOrder"}));
    EXPECT_TRUE(account["deletedAt"].is_null());
    EXPECT_EQ(account["createdAt"], "2025-03-01T14:05:09.120Z");
    EXPECT_EQ(account["updatedAt"], "2025-03-01T14:05:09.120457Z");
    EXPECT_EQ(account["type"], "digitalWallet");
    EXPECT_EQ(account["color"], 4294201630LL);
    EXPECT_EQ(account["archived"], true);

    const Category category{.id = QStringLiteral("k"), .name = QStringLiteral("Mercado"), .icon = QStringLiteral("grocery")};
    EXPECT_EQ(keysOf(codec::recordToJson(category)), (std::vector<std::string>{"id", "createdAt", "updatedAt", "deletedAt", "name",
                                             "kind", "icon", "color", "archived", "sortOrder"}));
    // A default date-time is the epoch, and the default JSON form counts milliseconds, which gives
    // 0.
    EXPECT_EQ(codec::recordToJson(category)["createdAt"], 0);

    const Json transaction = codec::recordToJson(TransactionRecord{}, JsonDateTimes::isoText);
    // An empty record still writes all 22 keys: fields without a value appear as null and are not
    // left out.
    EXPECT_EQ(transaction.size(), 22u);
    EXPECT_TRUE(transaction["paymentMethod"].is_null());
    EXPECT_TRUE(transaction.contains("installmentCount"));
}

TEST(RecordJson, EveryRecordReadsBackEqual)
{
    EXPECT_EQ(codec::recordFromJson<Account>(codec::recordToJson(sampleAccount(), JsonDateTimes::isoText)), sampleAccount());
    // The local deletedAt is written without a zone, and the ISO reader takes such text as local,
    // so the flag survives; the UTC stamps keep their Z.
    EXPECT_EQ(codec::recordFromJson<TransactionRecord>(codec::recordToJson(sampleTransaction(), JsonDateTimes::isoText)), sampleTransaction());
    const CreditCard card{.id = QStringLiteral("c"), .name = QStringLiteral("Nu"), .brand = CardBrand::elo,
        .color = 0xFFFFFFFF, .limitCents = 0, .closingDay = 1, .dueDay = 31, .last4 = QStringLiteral("1234")};
    EXPECT_EQ(codec::recordFromJson<CreditCard>(codec::recordToJson(card, JsonDateTimes::isoText)), card);
    const Recurrence series{.id = QStringLiteral("r"), .type = TransactionType::transfer, .amountCents = 5,
        .accountId = QStringLiteral("a"), .toAccountId = QStringLiteral("b"), .frequency = RecurrenceFrequency::days,
        .interval = 3, .startDate = QStringLiteral("2025-01-31")};
    EXPECT_EQ(codec::recordFromJson<Recurrence>(codec::recordToJson(series, JsonDateTimes::isoText)), series);
    const Budget budget{.id = QStringLiteral("b"), .categoryId = QStringLiteral("k"), .amountCents = 100};
    EXPECT_EQ(codec::recordFromJson<Budget>(codec::recordToJson(budget, JsonDateTimes::isoText)), budget);
    const Goal goal{.id = QStringLiteral("g"), .name = QStringLiteral("Viagem"), .targetCents = 1,
        .deadline = QStringLiteral("2026-01-01"), .icon = QStringLiteral("travel")};
    EXPECT_EQ(codec::recordFromJson<Goal>(codec::recordToJson(goal, JsonDateTimes::isoText)), goal);
    const GoalEntry entry{.id = QStringLiteral("e"), .goalId = QStringLiteral("g"), .amountCents = -500,
        .date = QStringLiteral("2024-01-05")};
    EXPECT_EQ(codec::recordFromJson<GoalEntry>(codec::recordToJson(entry, JsonDateTimes::isoText)), entry);
    const AppSetting setting{.key = QStringLiteral("theme"), .value = QString(), .updatedAt = sampleTime()};
    EXPECT_EQ(codec::recordFromJson<AppSetting>(codec::recordToJson(setting, JsonDateTimes::isoText)), setting);
    // Without a serializer date-times travel as milliseconds and read back as local values.
    const Account fromMillis = codec::recordFromJson<Account>(codec::recordToJson(sampleAccount()));
    EXPECT_FALSE(fromMillis.createdAt.isUtc());
    // The instant survives because createdAt is a whole number of milliseconds; the 457
    // microseconds of updatedAt would not fit this form.
    EXPECT_EQ(fromMillis.createdAt.microsecondsSinceEpoch(), sampleTime().microsecondsSinceEpoch());
}

TEST(RecordJson, ReadingIsStrictAboutTypesAndRequiredKeys)
{
    const Json good = codec::recordToJson(sampleAccount(), JsonDateTimes::isoText);
    struct Case {
        const char *what;
        const char *key;
        Json value;  // a discarded value removes the key
    };
    // The type counts, not only the amount: 3.0 is refused for an integer though it has no
    // fraction, and 1 is not taken for true. 4294967296 is one above the largest 32-bit colour,
    // 0xFFFFFFFF. A column default does not make a key optional here.
    const Case refused[] = {
        {"fraction for an integer", "sortOrder", 2.5},
        {"integral fraction for an integer", "initialBalanceCents", 3.0},
        {"number for a boolean", "archived", 1},
        {"number for a text", "name", 7},
        {"missing key with a column default", "initialBalanceCents", Json(Json::value_t::discarded)},
        {"null in a non-nullable key", "name", nullptr},
        {"unknown enumeration name", "type", "Checking"},
        {"negative colour", "color", -1},
        {"colour above 32 bits", "color", 4294967296LL},
        {"date-time of another type", "createdAt", true},
        {"malformed date-time", "createdAt", "ontem"},
    };
    for (const Case &c : refused) {
        Json json = good;
        if (c.value.is_discarded()) {
            json.erase(c.key);
        } else {
            json[c.key] = c.value;
        }
        // The kind of error differs, ArgumentError for an unknown enumeration name and FormatError
        // for a missing required key, so any exception counts.
        EXPECT_ANY_THROW(codec::recordFromJson<Account>(json)) << c.what;
    }
    EXPECT_THROW(codec::recordFromJson<Account>(Json::array()), FormatError);

    // A missing nullable key reads as null, which equals the sample because its deletedAt is
    // empty. A key the record does not know is skipped.
    Json withoutNullables = good;
    withoutNullables.erase("deletedAt");
    withoutNullables["unknown"] = "ignored";
    EXPECT_EQ(codec::recordFromJson<Account>(withoutNullables), sampleAccount());

    Json epoch = good;
    // A number is taken as milliseconds even beside stamps in ISO text, and gives a local value. 0
    // is a real time, the epoch, and not an absent one.
    epoch["createdAt"] = 0;
    EXPECT_EQ(codec::recordFromJson<Account>(epoch).createdAt, DateTime::fromMicrosecondsSinceEpoch(0, false));
}

TEST(RecordJson, NullableKeysOfTransactionsMayBeMissing)
{
    Json json = codec::recordToJson(sampleTransaction(), JsonDateTimes::isoText);
    // paymentMethod, installmentNumber and deletedAt hold values in the sample, so finding them
    // empty afterwards proves that the missing key was read as null.
    for (const char *key : {"paymentMethod", "categoryId", "installmentNumber", "deletedAt", "dueDate"}) {
        json.erase(key);
    }
    const TransactionRecord read = codec::recordFromJson<TransactionRecord>(json);
    EXPECT_FALSE(read.paymentMethod);
    EXPECT_FALSE(read.installmentNumber);
    EXPECT_FALSE(read.deletedAt);
    // Nullable does not mean lenient: the key may be missing, but a name that is present has to be
    // a known one.
    json["paymentMethod"] = "card";
    EXPECT_THROW(codec::recordFromJson<TransactionRecord>(json), ArgumentError);
    Json noDescription = codec::recordToJson(sampleTransaction(), JsonDateTimes::isoText);
    noDescription.erase("description");
    EXPECT_THROW(codec::recordFromJson<TransactionRecord>(noDescription), FormatError);
}

TEST(RecordText, RecordsAndPartialRowsPrintTheirFields)
{
    const AppSetting setting{.key = QStringLiteral("theme"), .value = QStringLiteral("dark"), .updatedAt = sampleTime()};
    EXPECT_EQ(codec::recordText(setting),
        QStringLiteral("AppSetting(key: theme, value: dark, updatedAt: 2025-03-01 14:05:09.120Z)"));
    AppSettingsCompanion partial;
    partial.value = QStringLiteral("light");
    EXPECT_EQ(partial.toString(),
        QStringLiteral("AppSettingsCompanion(key: Value.absent(), value: Value(light), updatedAt: Value.absent(), "
                       "rowid: Value.absent())"));
    BudgetsCompanion budget;
    // Assigning nullopt makes the column present with the value null, which differs from the
    // Value.absent() of an untouched column.
    budget.deletedAt = std::nullopt;
    EXPECT_TRUE(budget.toString().contains(QStringLiteral("deletedAt: Value(null)")));
    EXPECT_TRUE(codec::recordText(sampleAccount()).startsWith(QStringLiteral("Account(id: a1, createdAt: ")));
    EXPECT_TRUE(codec::recordText(sampleAccount()).contains(QStringLiteral("type: AccountType.digitalWallet, color: 4294201630")));
}

TEST(RecordEquality, EveryFieldCountsAndHashesAgree)
{
    Account other = sampleAccount();
    // Two separately built but equal records must hash alike, or a hash lookup would miss them.
    EXPECT_EQ(qHash(other), qHash(sampleAccount()));
    other.sortOrder = 3;
    EXPECT_NE(other, sampleAccount());
    TransactionRecord noMethod = sampleTransaction();
    noMethod.paymentMethod.reset();
    EXPECT_NE(noMethod, sampleTransaction());
    Account local = sampleAccount();
    // The instant stays the same and only the flag changes, yet the records must differ.
    local.createdAt = local.createdAt.toLocal();
    EXPECT_NE(local, sampleAccount());
}

TEST(PartialRows, InsertFormsHoldOnlyTheRequiredColumns)
{
    const auto row = AccountsCompanion::insert(QStringLiteral("a"), sampleTime(), sampleTime(), QStringLiteral("n"),
        AccountType::cash, 1, QStringLiteral("cash"));
    QStringList names;
    for (const auto &column : row.toColumns()) {
        names << column.first;
    }
    // deleted_at, initial_balance_cents, archived and sort_order stay absent, which leaves them to
    // the database's null or default.
    EXPECT_EQ(names, QStringList({"id", "created_at", "updated_at", "name", "type", "color", "icon"}));
    AccountsCompanion same = row;
    EXPECT_EQ(same, row);
    // An explicit 0 makes the column present, and presence counts in the comparison, whatever the
    // column's default is.
    same.sortOrder = 0;
    EXPECT_NE(same, row);
}

}  // namespace
}  // namespace vorlek::test
