#pragma once

// A generated household over an open profile: accounts, cards, categories, series, budgets and
// goals, then transactions up to a count, all chosen by a seed so one seed always gives the same
// profile. The developer tool, the benchmarks' profiles and the screen walk share it.

#include "data/database/app_database.h"

#include <QDate>

#include <QCoroTask>

namespace vorlek::dev {

struct HouseholdCounts {
    qint64 transactions = 0;
    int accounts = 0;
    int cards = 0;
    int categories = 0;
    int series = 0;
};

// Fills `db` around `today` until it holds `transactions` transactions.
QCoro::Task<HouseholdCounts> generateHousehold(AppDatabase &db, quint64 seed, QDate today, qint64 transactions);

}  // namespace vorlek::dev
