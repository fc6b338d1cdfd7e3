/*
 * Turns the stored link, the controller's activity and the current time into the words and signs
 * of the sync screen and the dashboard button. These are pure functions without widgets or state,
 * and the time is passed in, so equal input gives equal output. The activity's phase decides
 * first; the link's error and last sync time fill in what an idle phase leaves open.
 */
#include "features/sync/sync_view.h"

#include "core/dates.h"

namespace vorlek::features {

namespace {

constexpr qint64 microsPerMinute = 60LL * 1'000'000;

QString clockText(const DateTime &local)
{
    return local.time().toString(QStringLiteral("HH:mm"));
}

// An error that is present but empty counts as no error, so no blank line is shown.
bool hasError(const SyncLink &link)
{
    return link.error.has_value() && !link.error->isEmpty();
}

}  // namespace

QString describeSyncTime(const std::optional<DateTime> &lastAt, const DateTime &now)
{
    if (!lastAt) {
        return QStringLiteral("Ainda não sincronizado");
    }
    const DateTime last = lastAt->toLocal();
    const DateTime today = now.toLocal();
    // Whole minutes, rounded down: 59 seconds give 0 and 90 seconds give 1.
    const qint64 minutes = (today.microsecondsSinceEpoch() - last.microsecondsSinceEpoch()) / microsPerMinute;
    // A last sync later than `now`, as after the clock was set back, gives zero or a negative
    // number and also reads as just now.
    if (minutes < 1) {
        return QStringLiteral("Sincronizado agora mesmo");
    }
    if (minutes < 60) {
        return QStringLiteral("Sincronizado há %1 min").arg(minutes);
    }
    // Reached from 60 minutes on. At 01:00 a sync of 23:30 is 90 minutes old but on another date,
    // so it gets the full date below.
    if (last.date() == today.date()) {
        return QStringLiteral("Sincronizado hoje às ") + clockText(last);
    }
    return QStringLiteral("Sincronizado em ") + formatDate(last.date()) + QStringLiteral(" às ") + clockText(last);
}

SyncStatusView syncStatusView(const SyncLink &link, const app::SyncActivity &activity, const DateTime &now)
{
    using app::SyncPhase;
    SyncStatusView view;
    switch (activity.phase) {
    case SyncPhase::syncing:
        view.sign = SyncStatusSign::progress;
        view.text = QStringLiteral("Sincronizando…");
        break;
    case SyncPhase::needsSignIn:
        view.sign = SyncStatusSign::cloudOffError;
        view.text = QStringLiteral("Entre de novo no Google para continuar");
        view.action = SyncStatusAction::signIn;
        break;
    case SyncPhase::needsPassword:
        view.sign = SyncStatusSign::keyOffError;
        view.text = QStringLiteral("Falta a senha nova da sincronização");
        view.action = SyncStatusAction::newPassword;
        break;
    case SyncPhase::idle:
        // Only the idle phase looks at the stored error; the other phases have a more pressing
        // text of their own.
        if (hasError(link)) {
            view.sign = SyncStatusSign::cloudOffError;
            view.text = QStringLiteral("A última sincronização não deu certo");
        } else {
            view.sign = SyncStatusSign::cloudDone;
            view.text = describeSyncTime(link.lastAt, now);
        }
        break;
    }
    if (!link.email.isEmpty()) {
        view.account = QStringLiteral("Conta Google: ") + link.email;
    }
    // While a new attempt runs, the error of the last one is held back; it returns if the link
    // still has it afterwards.
    if (hasError(link) && activity.phase != SyncPhase::syncing) {
        view.error = link.error;
    }
    if (activity.notice && !activity.notice->isEmpty()) {
        view.notice = activity.notice;
    }
    return view;
}

SyncIndicatorView syncIndicatorView(const std::optional<SyncLink> &link, const app::SyncActivity &activity,
                                    const DateTime &now)
{
    using app::SyncPhase;
    // The default view is the hidden kind, so the button disappears for a profile without a link.
    if (!link) {
        return {};
    }
    if (activity.phase == SyncPhase::syncing) {
        return {SyncIndicatorKind::progress, {}};
    }
    if (activity.phase == SyncPhase::needsSignIn) {
        return {SyncIndicatorKind::signIn, QStringLiteral("Toque para entrar no Google e sincronizar")};
    }
    // Comes after the checks for syncing and sign-in, so a link with an old error still shows
    // progress while it syncs.
    if (activity.phase == SyncPhase::needsPassword || hasError(*link)) {
        return {SyncIndicatorKind::stopped, QStringLiteral("Sincronização parada: toque para ver")};
    }
    return {SyncIndicatorKind::synced, describeSyncTime(link->lastAt, now)};
}

QString cloudProfileTitle(const CloudFile &file)
{
    return file.profileName.isEmpty() ? QStringLiteral("Perfil sem nome") : file.profileName;
}

}  // namespace vorlek::features
