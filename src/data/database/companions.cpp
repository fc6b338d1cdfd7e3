/*
 * Defines the column, text and hash functions of the companion structs by forwarding to the codec
 * templates, which keeps record_codec.h out of the companions' header.
 */
#include "data/database/companions.h"

#include "data/database/record_codec.h"

namespace vorlek {

#define VORLEK_COMPANION_FUNCTIONS(C)                                                  \
    ColumnMap C::toColumns() const { return codec::companionColumns(*this); }          \
    QString C::toString() const { return codec::companionText(*this); }               \
    size_t qHash(const C &row, size_t seed) { return codec::rowHash<C, CompanionTraits<C>>(row, seed); }

// A companion declared in the header but not listed here compiles, then fails to link once one of
// these functions is used.
VORLEK_COMPANION_FUNCTIONS(AccountsCompanion)
VORLEK_COMPANION_FUNCTIONS(CategoriesCompanion)
VORLEK_COMPANION_FUNCTIONS(CardsCompanion)
VORLEK_COMPANION_FUNCTIONS(RecurrencesCompanion)
VORLEK_COMPANION_FUNCTIONS(TransactionsCompanion)
VORLEK_COMPANION_FUNCTIONS(BudgetsCompanion)
VORLEK_COMPANION_FUNCTIONS(GoalsCompanion)
VORLEK_COMPANION_FUNCTIONS(GoalEntriesCompanion)
VORLEK_COMPANION_FUNCTIONS(AppSettingsCompanion)

#undef VORLEK_COMPANION_FUNCTIONS

}  // namespace vorlek
