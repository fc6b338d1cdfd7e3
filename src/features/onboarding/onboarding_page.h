#pragma once

#include "app/pages/app_context.h"
#include "data/sync/sync_engine.h"
#include "features/onboarding/onboarding_session.h"
#include "features/onboarding/onboarding_state.h"
#include "shared/ui/guarded_flow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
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
    // The cloud branch: signs in and opens a cloud copy over `screen` (none when the user gave
    // up, its own messages shown), then links the profile made from it. Without them the
    // branch offers nothing.
    std::function<QCoro::Task<std::optional<OpenedCloud>>(QWidget *screen)> openCloud = {};
    std::function<QCoro::Task<void>(SyncLink link)> linkNewProfile = {};
};

// The message on the window when the profile made from a cloud copy exists but its link could
// not be stored.
QString cloudLinkFailedMessage(const QString &reason);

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
    void startFinish();
    void startCloudBranch();
    void startFinishRestore();

    // The wizard's flows: each checks its guard, whose owner is `page`, after every await it
    // needs the page for.
    static QCoro::Task<void> finish(ui::FlowGuard guard, OnboardingPage *page, OnboardingData data);
    static QCoro::Task<void> startRestore(ui::FlowGuard guard, OnboardingPage *page);
    static QCoro::Task<void> startCloud(ui::FlowGuard guard, OnboardingPage *page);
    static QCoro::Task<void> finishRestore(ui::FlowGuard guard, OnboardingPage *page);

    OnboardingServices _services;
    OnboardingState _state;
    QVBoxLayout *_layout;
    QWidget *_topRow;
    ui::IconButton *_backButton;
    ui::ProgressIndicator *_progress;
    QPointer<QWidget> _body;
    // A branch's sign-in or file choice is under way; a second tap starts nothing.
    bool _openingBranch = false;

    // Controls of the step shown now, gone with it.
    QPointer<QWidget> _moduleControls;
    QPointer<ui::Button> _finishButton;
    QPointer<ui::ProgressIndicator> _finishSpinner;
    QPointer<ui::Label> _accountError;
};

}  // namespace vorlek::features
