#pragma once

#include "core/clock.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace vorlek::ui {
class ActionChip;
class ChoiceChip;
}  // namespace vorlek::ui

namespace vorlek::features {

// The calendar day before today: a day of 23 or 25 hours still gives yesterday's date.
QString yesterdayIso(const Clock &clock);

// "Hoje", "Ontem" and a calendar chip reading "Outra data" or the chosen date, over an ISO date
// the owner keeps. The calendar chip asks the owner to pick; `setDate` relabels the chips.
class EntryDateChips : public QWidget {
    Q_OBJECT

public:
    EntryDateChips(std::shared_ptr<const Clock> clock, QWidget *parent = nullptr);

    void setDate(const QString &iso);
    QString date() const { return _date; }

signals:
    void dateChosen(const QString &iso);
    void pickRequested();

private:
    std::shared_ptr<const Clock> _clock;
    QString _date;
    ui::ChoiceChip *_today;
    ui::ChoiceChip *_yesterday;
    ui::ActionChip *_other;
};

}  // namespace vorlek::features
