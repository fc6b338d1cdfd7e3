#pragma once

#include "app/pages/app_context.h"
#include "features/onboarding/onboarding_session.h"
#include "features/onboarding/onboarding_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace vorlek::ui {
class Button;
class IconButton;
class Label;
class ProgressIndicator;
class TextField;
}  // namespace vorlek::ui

namespace vorlek::features {

// The line of the restore card: the backup's live accounts and transactions.
QString restoreCardLine(const BackupData &data);

// What the wizard needs of the running application.
struct OnboardingServices {
    std::shared_ptr<OnboardingSession> session;
};

// The first-run and new-profile wizard at "/welcome", outside the shell: welcome, profile name,
// PIN, modules and first account, handed to the session in one go.
class OnboardingPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int bodyFadeMs = 250;

    explicit OnboardingPage(app::AppContext &context, QWidget *parent = nullptr);
    explicit OnboardingPage(OnboardingServices services, QWidget *parent = nullptr);

    const OnboardingState &state() const { return _state; }

private:
    void showStep(bool fade);
    QWidget *buildStep();
    QWidget *welcome();
    QWidget *nameStep();
    QWidget *pinStep();
    QWidget *modulesStep();
    QWidget *accountStep();
    QWidget *frame(QWidget *content, QVBoxLayout *buttons);
    QWidget *title(const QString &text, const QString &line);

    void next();
    void back();
    void acceptPin(const QString &pin);
    void refreshModules();
    void refreshFinish();
    QCoro::Task<void> finish();
    QCoro::Task<void> startRestore();
    QCoro::Task<void> finishRestore();

    OnboardingServices _services;
    OnboardingState _state;
    QVBoxLayout *_layout;
    QWidget *_topRow;
    ui::IconButton *_backButton;
    ui::ProgressIndicator *_progress;
    QPointer<QWidget> _body;

    // Controls of the step shown now, gone with it.
    QPointer<QWidget> _moduleControls;
    QPointer<ui::Button> _finishButton;
    QPointer<ui::ProgressIndicator> _finishSpinner;
    QPointer<ui::Label> _accountError;
};

}  // namespace vorlek::features
