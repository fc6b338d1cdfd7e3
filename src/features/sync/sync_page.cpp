#include "features/sync/sync_page.h"

namespace vorlek::features {

SyncPage::SyncPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Sincronização"), parent)
{
    setObjectName(QStringLiteral("SyncPage"));
}

}  // namespace vorlek::features
