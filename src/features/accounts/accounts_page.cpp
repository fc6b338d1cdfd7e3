#include "features/accounts/accounts_page.h"

namespace vorlek::features {

AccountsPage::AccountsPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Contas"), parent)
{
    setObjectName(QStringLiteral("AccountsPage"));
}

}  // namespace vorlek::features
