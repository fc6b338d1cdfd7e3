#include "features/cards/cards_page.h"

namespace vorlek::features {

CardsPage::CardsPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Cartões"), parent)
{
    setObjectName(QStringLiteral("CardsPage"));
}

}  // namespace vorlek::features
