#include "features/backup/backup_page.h"

namespace vorlek::features {

BackupPage::BackupPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Backup"), parent)
{
    setObjectName(QStringLiteral("BackupPage"));
}

}  // namespace vorlek::features
