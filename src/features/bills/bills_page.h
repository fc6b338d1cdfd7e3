#pragma once

#include "app/pages/app_context.h"
#include "app/pages/section_page.h"

namespace vorlek::features {

class BillsPage : public app::SectionPage {
    Q_OBJECT
public:
    explicit BillsPage(app::AppContext &context, QWidget *parent = nullptr);
};

}  // namespace vorlek::features
