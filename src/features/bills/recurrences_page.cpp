#include "features/bills/recurrences_page.h"

namespace vorlek::features {

RecurrencesPage::RecurrencesPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Recorrências"), parent)
{
    setObjectName(QStringLiteral("RecurrencesPage"));
}

}  // namespace vorlek::features
