#pragma once

#include "domain/records.h"

#include <functional>

namespace vorlek {

// Entries handed one at a time to `visit`, each with the number of entries it stands for: a rule
// that takes such a walk folds a list of sums (entry_buckets.h) as it folds the entries summed,
// through the same steps, without a list of records of them.
using EntryVisit = std::function<void(const TransactionRecord &entry, qint64 entries)>;
using EntryWalk = std::function<void(const EntryVisit &visit)>;

}  // namespace vorlek
