/*
 * Replaces a profile's block of scheduled notifications, once the system's service has been
 * initialised. Each rewrite first waits for the one shared initialisation result, then cancels
 * what is pending in the block and schedules the new notices. Failures of the service end in the
 * debug log and do not reach the caller.
 */
#include "app/reminders/reminder_scheduler.h"

#include <QCoroSignal>
#include <QDebug>

#include <exception>
#include <utility>

namespace vorlek::app {

namespace {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

}  // namespace

ReminderScheduler::ReminderScheduler(std::shared_ptr<platform::Notifications> notifications)
    : _notifications(std::move(notifications))
{
}

QCoro::Task<void> ReminderScheduler::initialize()
{
    co_await usable();
}

QCoro::Task<bool> ReminderScheduler::usable()
{
    // The flag is set before the first suspension, so a caller arriving during the attempt waits
    // for the signal instead of starting a second one.
    if (!_usable && _initializing) {
        co_await qCoro(this, &ReminderScheduler::initializationSettled);
    } else if (!_usable) {
        _initializing = true;
        _usable = co_await askService();
        _initializing = false;
        // Emitted only after the result is stored, because the waiting callers read it as soon as
        // they resume.
        emit initializationSettled();
    }
    const bool result = *_usable;
    co_return result;
}

QCoro::Task<bool> ReminderScheduler::askService()
{
    bool usable = false;
    std::exception_ptr failure;
    // No failure may leave this method: it would skip the signal in `usable` and keep the waiting
    // callers suspended.
    try {
        usable = co_await _notifications->initialize();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qDebug().noquote() << QStringLiteral("Notificações indisponíveis: ") + describe(failure);
        usable = false;
    }
    co_return usable;
}

QCoro::Task<void> ReminderScheduler::reschedule(QString profileId, std::vector<ReminderNotice> notices, std::optional<QString> title)
{
    if (!co_await usable()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await replace(reminderSlot(profileId), std::move(notices), title.value_or(QStringLiteral("Vorlek")));
    } catch (...) {
        failure = std::current_exception();
    }
    // What was cancelled or scheduled before a failure stays so.
    if (failure) {
        qDebug().noquote() << QStringLiteral("Falha ao agendar lembretes: ") + describe(failure);
    }
}

QCoro::Task<void> ReminderScheduler::replace(int slot, std::vector<ReminderNotice> notices, QString title)
{
    // Cancelling comes before scheduling because the new notices reuse the block's ids.
    const QList<platform::ScheduledNotification> pending = co_await _notifications->pending();
    for (const auto &notification : pending) {
        // Integer division finds the owner: slot 3 holds ids 300 to 399, so 312 / 100 gives 3.
        if (notification.id / 100 == slot) {
            co_await _notifications->cancel(notification.id);
        }
    }
    // The cap has to stay within 100, or the ids would run into the next slot's block.
    const auto count = std::min<size_t>(notices.size(), maxNoticesPerProfile);
    for (size_t index = 0; index < count; ++index) {
        const ReminderNotice &notice = notices[index];
        platform::ScheduledNotification notification{slot * 100 + static_cast<int>(index), title,
                                                     reminderText(notice.dueToday, notice.dueTomorrow), notice.at.toUTC()};
        co_await _notifications->schedule(std::move(notification));
    }
}

QCoro::Task<void> ReminderScheduler::clear(QString profileId)
{
    // An empty list makes `replace` cancel the block and schedule nothing.
    std::vector<ReminderNotice> none;
    co_await reschedule(std::move(profileId), std::move(none), std::nullopt);
}

}  // namespace vorlek::app
