#pragma once

#include "app/shell/shell_destinations.h"
#include "data/repositories/app_preferences.h"
#include "domain/records.h"
#include "shared/icons/glyph.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vorlek::features {

// What one row of the "more" menu does when tapped.
enum class MoreAction { go, lock };

struct MoreItem {
    QString id;
    QString title;
    QString subtitle;
    ui::Glyph glyph;
    MoreAction action = MoreAction::go;
    // Where a tap goes; empty for the lock row.
    QString path;
    // The count on the icon's badge; none hides it.
    std::optional<int> badge;
    bool chevron = true;

    bool operator==(const MoreItem &) const = default;
};

// The pending entries dated before `todayIso`, whatever their kind: a pending income or
// transfer is as overdue as a bill.
int overdueCount(const QList<TransactionRecord> &pending, const QString &todayIso);

// The first panel: the screens the narrow bar does not reach, from the navigation entries placed
// in it. Preferences still loading count as every module off.
std::vector<MoreItem> moreScreenItems(const app::ShellNavigation &navigation, const std::optional<AppPreferences> &preferences,
                                      int overdue);
// The second panel: the data screens the entries place there (sync, backup), then locking at once.
std::vector<MoreItem> moreDataItems(const app::ShellNavigation &navigation);

}  // namespace vorlek::features
