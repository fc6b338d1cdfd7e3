#include "features/settings/settings_page.h"

namespace vorlek::features {

SettingsPage::SettingsPage(app::AppContext &, QWidget *parent) : app::SectionPage(QStringLiteral("Configurações"), parent)
{
    setObjectName(QStringLiteral("SettingsPage"));
}

}  // namespace vorlek::features
