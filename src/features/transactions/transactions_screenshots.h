#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the transactions screen over every date, its filter sheet, and the
// entry form in each of its modes: new expense, transfer, repeating with an end date, editing, a
// card purchase (also in installments) and an invoice payment's summary.
std::vector<ScreenshotState> transactionsScreenshots();

}  // namespace vorlek::features
