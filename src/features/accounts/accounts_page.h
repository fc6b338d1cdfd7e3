#pragma once

#include "app/pages/app_context.h"
#include "app/pages/section_page.h"

namespace vorlek::features {

class AccountsPage : public app::SectionPage {
    Q_OBJECT
public:
    explicit AccountsPage(app::AppContext &context, QWidget *parent = nullptr);
};

}  // namespace vorlek::features
