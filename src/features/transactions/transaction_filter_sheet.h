#pragma once

#include "app/pages/app_context.h"
#include "features/transactions/transactions_view.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace vorlek::features {

// The filter sheet, opened with `filter`: the filter it was closed with ("Aplicar" or "Limpar"),
// none when it was dismissed.
QCoro::Task<std::optional<TransactionFilter>> showFilterSheet(QWidget *anchor, app::AppContext &context,
                                                              TransactionFilter filter);

}  // namespace vorlek::features
