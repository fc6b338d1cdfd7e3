#include "features/transactions/transactions_page.h"

namespace vorlek::features {

TransactionsPage::TransactionsPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Lançamentos"), parent)
{
    setObjectName(QStringLiteral("TransactionsPage"));
}

}  // namespace vorlek::features
