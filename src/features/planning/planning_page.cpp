#include "features/planning/planning_page.h"

namespace vorlek::features {

PlanningPage::PlanningPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Planejamento"), parent)
{
    setObjectName(QStringLiteral("PlanningPage"));
}

}  // namespace vorlek::features
