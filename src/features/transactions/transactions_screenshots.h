#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The transactions screen over every date, its filter sheet, and the entry form in each of its
// modes: new expense, transfer, repeating with an end date, editing, a card purchase (also in
// installments) and an invoice payment's summary.
QCoro::Task<int> shootTransactionScreens(ScreenshotSession &shots);

}  // namespace vorlek::features
