/*
 * Gives each record struct its column, JSON, text and hash functions by forwarding to the codec
 * templates, so code that uses the structs need not compile those templates.
 */
#include "data/database/records.h"

#include "data/database/record_codec.h"

namespace vorlek {

// One expansion defines everything a struct declares, so a function added here has to be declared
// in every record too.
#define VORLEK_RECORD_FUNCTIONS(R)                                                        \
    ColumnMap R::toColumns() const { return codec::recordColumns(*this); }                \
    nlohmann::ordered_json R::toJson(JsonDateTimes dateTimes) const                       \
    {                                                                                     \
        return codec::recordToJson(*this, dateTimes);                                     \
    }                                                                                     \
    R R::fromJson(const nlohmann::ordered_json &json) { return codec::recordFromJson<R>(json); } \
    QString R::toString() const { return codec::recordText(*this); }                      \
    size_t qHash(const R &record, size_t seed) { return codec::rowHash<R, RecordTraits<R>>(record, seed); }

// Relies on `RecordTraits<Account>`, whose field list decides what is written, read and hashed.
VORLEK_RECORD_FUNCTIONS(Account)
VORLEK_RECORD_FUNCTIONS(Category)
VORLEK_RECORD_FUNCTIONS(CreditCard)
VORLEK_RECORD_FUNCTIONS(Recurrence)
VORLEK_RECORD_FUNCTIONS(TransactionRecord)
VORLEK_RECORD_FUNCTIONS(Budget)
VORLEK_RECORD_FUNCTIONS(Goal)
VORLEK_RECORD_FUNCTIONS(GoalEntry)
VORLEK_RECORD_FUNCTIONS(AppSetting)

#undef VORLEK_RECORD_FUNCTIONS

}  // namespace vorlek
