#include "features/more/more_page.h"

namespace vorlek::features {

MorePage::MorePage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Mais"), parent)
{
    setObjectName(QStringLiteral("MorePage"));
}

}  // namespace vorlek::features
