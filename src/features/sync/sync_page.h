#pragma once

#include "app/pages/app_context.h"
#include "app/pages/section_page.h"

namespace vorlek::features {

class SyncPage : public app::SectionPage {
    Q_OBJECT
public:
    explicit SyncPage(app::AppContext &context, QWidget *parent = nullptr);
};

}  // namespace vorlek::features
