#pragma once

#include "domain/enums.h"

#include <QString>

#include <optional>

namespace vorlek {

// The repetition chosen in the transaction form for a new series.
struct RecurrenceRule {
    RecurrenceFrequency frequency = RecurrenceFrequency::monthly;
    // Every how many periods; stored as 1 when below 1.
    qint64 interval = 1;
    // The last business date an occurrence may have; none for no end.
    std::optional<QString> endDate;

    friend bool operator==(const RecurrenceRule &, const RecurrenceRule &) = default;
};

}  // namespace vorlek
