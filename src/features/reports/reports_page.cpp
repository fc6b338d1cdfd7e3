#include "features/reports/reports_page.h"

namespace vorlek::features {

ReportsPage::ReportsPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Relatórios"), parent)
{
    setObjectName(QStringLiteral("ReportsPage"));
}

}  // namespace vorlek::features
