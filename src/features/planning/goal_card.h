#pragma once

#include "domain/goal_progress.h"
#include "shared/ui/card.h"

#include <functional>

namespace vorlek::app {
class ProviderContainer;
class ProviderWatcher;
}  // namespace vorlek::app

namespace vorlek::ui {
class Button;
class EntityAvatar;
class HideValuesFollower;
class Label;
class LevelBar;
class MoneyText;
}  // namespace vorlek::ui

class QHBoxLayout;
class QVBoxLayout;

namespace vorlek::features {

// One savings goal: avatar, name, saved of target, percentage, bar and status line; outside
// the compact form an active goal also offers "Guardar" and "Retirar". A tap opens its detail.
class GoalCard : public ui::Card {
    Q_OBJECT
public:
    GoalCard(GoalProgress progress, bool compact, QWidget *parent = nullptr);

    const GoalProgress &progress() const { return _progress; }
    // Shows the goal's new figures in the widgets it has. The buttons depend on the archived
    // flag: a goal archived or reactivated needs a new card (`fits` says so).
    void setProgress(GoalProgress progress);
    bool fits(const GoalProgress &progress) const { return progress.goal.archived == _progress.goal.archived; }

private:
    void refreshFigures();
    void refreshStatus();
    void placeColouredParts();

    GoalProgress _progress;
    QHBoxLayout *_top;
    QVBoxLayout *_layout;
    ui::EntityAvatar *_avatar = nullptr;
    ui::Label *_name;
    ui::MoneyText *_saved;
    ui::MoneyText *_target;
    ui::Label *_percent;
    ui::LevelBar *_bar;
    ui::Label *_status;
    ui::Button *_withdraw = nullptr;
    ui::HideValuesFollower *_follower;
};

// The goal's card, where its money is kept, its history and its edit, archive and delete actions.
// Follows the providers, so an entry saved or deleted shows at once.
class GoalDetail : public QWidget {
    Q_OBJECT
public:
    GoalDetail(app::ProviderContainer &container, QString goalId, std::function<void(bool)> close,
               QWidget *parent = nullptr);

private:
    void render();

    app::ProviderWatcher *_watcher;
    QString _goalId;
    std::function<void(bool)> _close;
    QWidget *_content = nullptr;
    QVBoxLayout *_layout;
};

void openGoalDetail(QWidget *from, QString goalId);

}  // namespace vorlek::features
