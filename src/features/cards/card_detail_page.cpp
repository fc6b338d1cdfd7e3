#include "features/cards/card_detail_page.h"

#include <utility>

namespace vorlek::features {

CardDetailPage::CardDetailPage(app::AppContext &, QString id, QWidget *parent)
    : app::SectionPage(QStringLiteral("Cartão"), parent), _id(std::move(id))
{
    setObjectName(QStringLiteral("CardDetailPage"));
}

}  // namespace vorlek::features
