#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace vorlek::features {

// Creates a category of `kind`, or edits the name, colour and icon of `category`. Completes when
// the form closes.
QCoro::Task<void> showCategoryForm(QWidget *anchor, app::AppContext &context, CategoryKind kind,
                                   std::optional<Category> category = std::nullopt);

}  // namespace vorlek::features
