/*
 * Offers today, yesterday or another date as chips and reports the choice by signal. A click
 * changes no date here: the owner receives `dateChosen` or `pickRequested` and answers with
 * `setDate`, which sets the chips to match.
 */
#include "features/transactions/entry_date_chips.h"

#include "core/dates.h"
#include "shared/ui/chips.h"
#include "shared/ui/flow_layout.h"

namespace vorlek::features {

QString yesterdayIso(const Clock &clock)
{
    return toIsoDate(clock.today().addDays(-1));
}

EntryDateChips::EntryDateChips(std::shared_ptr<const Clock> clock, QWidget *parent)
    : QWidget(parent), _clock(std::move(clock)), _today(new ui::ChoiceChip(QStringLiteral("Hoje"), this)),
      _yesterday(new ui::ChoiceChip(QStringLiteral("Ontem"), this)),
      _other(new ui::ActionChip(QStringLiteral("Outra data"), ui::glyphs::calendarToday, this))
{
    auto *row = new ui::FlowLayout(this, 8, 8);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_today);
    row->addWidget(_yesterday);
    row->addWidget(_other);
    // A choice chip stays selected when pressed again; the date, not the chip, is the state.
    connect(_today, &QAbstractButton::clicked, this, [this] { emit dateChosen(todayIso(*_clock)); });
    // The date is worked out at the click, so a form left open past midnight still gives the right
    // day.
    connect(_yesterday, &QAbstractButton::clicked, this, [this] { emit dateChosen(yesterdayIso(*_clock)); });
    connect(_other, &QAbstractButton::clicked, this, &EntryDateChips::pickRequested);
}

// Emits neither of this class's signals, since `setChecked` does not raise `clicked`; an owner may
// therefore call it from its `dateChosen` handler.
void EntryDateChips::setDate(const QString &iso)
{
    _date = iso;
    const bool today = iso == todayIso(*_clock);
    const bool yesterday = iso == yesterdayIso(*_clock);
    _today->setChecked(today);
    _yesterday->setChecked(yesterday);
    // The date itself is shown only when neither of the other chips stands for it.
    _other->setText(today || yesterday ? QStringLiteral("Outra data") : formatIsoDate(iso));
}

}  // namespace vorlek::features
