#include "features/dashboard/dashboard_page.h"

namespace vorlek::features {

DashboardPage::DashboardPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Início"), parent)
{
    setObjectName(QStringLiteral("DashboardPage"));
}

}  // namespace vorlek::features
