#include "features/accounts/account_detail_page.h"

#include <utility>

namespace vorlek::features {

AccountDetailPage::AccountDetailPage(app::AppContext &, QString id, QWidget *parent)
    : app::SectionPage(QStringLiteral("Conta"), parent), _id(std::move(id))
{
    setObjectName(QStringLiteral("AccountDetailPage"));
}

}  // namespace vorlek::features
