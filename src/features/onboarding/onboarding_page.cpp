#include "features/onboarding/onboarding_page.h"

#include <QVBoxLayout>

namespace vorlek::features {

OnboardingPage::OnboardingPage(app::AppContext &, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OnboardingPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addStretch();
}

}  // namespace vorlek::features
