#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace vorlek::features {

// Creates an account, or edits `account`. Completes when the form closes.
QCoro::Task<void> showAccountForm(QWidget *anchor, app::AppContext &context, std::optional<Account> account = std::nullopt);

}  // namespace vorlek::features
