#pragma once

#include "app/pages/app_context.h"

#include <QWidget>

namespace vorlek::features {

// The first-run and new-profile wizard at "/welcome", outside the shell.
class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPage(app::AppContext &context, QWidget *parent = nullptr);
};

}  // namespace vorlek::features
