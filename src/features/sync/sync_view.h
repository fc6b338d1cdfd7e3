#pragma once

#include "app/sync/sync_controller.h"
#include "core/date_time.h"
#include "data/sync/cloud_store.h"
#include "data/sync/sync_link.h"

#include <QString>

#include <optional>

namespace vorlek::features {

// The text of the last sync time, as of `now` (both read in local time).
QString describeSyncTime(const std::optional<DateTime> &lastAt, const DateTime &now);

// How the status card's first row looks.
enum class SyncStatusSign { progress, cloudOffError, keyOffError, cloudDone };
// Which button the status card offers below its lines.
enum class SyncStatusAction { none, signIn, newPassword };

struct SyncStatusView {
    SyncStatusSign sign = SyncStatusSign::cloudDone;
    QString text;
    // Each line only when it applies.
    std::optional<QString> account;
    std::optional<QString> error;
    std::optional<QString> notice;
    SyncStatusAction action = SyncStatusAction::none;

    friend bool operator==(const SyncStatusView &, const SyncStatusView &) = default;
};

SyncStatusView syncStatusView(const SyncLink &link, const app::SyncActivity &activity, const DateTime &now);

// The dashboard's sync button.
enum class SyncIndicatorKind { hidden, progress, signIn, stopped, synced };

struct SyncIndicatorView {
    SyncIndicatorKind kind = SyncIndicatorKind::hidden;
    QString tooltip;

    friend bool operator==(const SyncIndicatorView &, const SyncIndicatorView &) = default;
};

SyncIndicatorView syncIndicatorView(const std::optional<SyncLink> &link, const app::SyncActivity &activity,
                                    const DateTime &now);

// The name a cloud copy is listed under.
QString cloudProfileTitle(const CloudFile &file);

}  // namespace vorlek::features
