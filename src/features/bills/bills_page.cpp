#include "features/bills/bills_page.h"

namespace vorlek::features {

BillsPage::BillsPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Contas a pagar"), parent)
{
    setObjectName(QStringLiteral("BillsPage"));
}

}  // namespace vorlek::features
