#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId accountsRoute{"accounts"};
inline constexpr app::RouteId accountDetailRoute{"accounts.detail"};

// The account list and, pushed above it, one account's detail.
Feature accountsFeature();

// The location of an account's detail page; any id comes back to the page unchanged.
QString accountDetail(const QString &accountId);

}  // namespace vorlek::features
