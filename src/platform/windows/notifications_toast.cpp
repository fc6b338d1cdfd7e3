#include "platform/notifications.h"

#include "core/errors.h"

// The C++/WinRT projection comes with the Windows SDK; mingw-w64 ships none.
#if __has_include(<winrt/Windows.UI.Notifications.h>)

#include <winrt/Windows.Data.Xml.Dom.h>
#include <winrt/Windows.Foundation.Collections.h>
#include <winrt/Windows.UI.Notifications.h>

#include <chrono>
#include <optional>

#pragma comment(lib, "windowsapp")

namespace vorlek::platform {

namespace {

using winrt::Windows::UI::Notifications::NotificationSetting;
using winrt::Windows::UI::Notifications::ScheduledToastNotification;
using winrt::Windows::UI::Notifications::ToastNotificationManager;
using winrt::Windows::UI::Notifications::ToastNotifier;
using winrt::Windows::UI::Notifications::ToastTemplateType;

// The application user model id the installer gives the Start menu shortcut: a deployment setting.
constexpr wchar_t applicationUserModelId[] = L"br.com.vorlek.Vorlek";

// `wchar_t` is 16 bits wide on Windows, so QString's UTF-16 units can be passed as they are. The
// length is given explicitly and counts units, not characters.
winrt::hstring toHString(const QString &text)
{
    return winrt::hstring(reinterpret_cast<const wchar_t *>(text.utf16()), static_cast<uint32_t>(text.size()));
}

// Goes through milliseconds since 1970 in UTC, so the time zone carried by `at` does not shift the
// instant. WinRT counts in 100 ns ticks: 1500 ms become 15,000,000 ticks after the 1970 point.
winrt::Windows::Foundation::DateTime toWinRt(const QDateTime &at)
{
    const std::chrono::system_clock::time_point instant{std::chrono::milliseconds(at.toMSecsSinceEpoch())};
    return winrt::clock::from_sys(instant);
}

// Scheduled toast notifications; ids travel as the toast's own id text.
class ToastNotifications final : public Notifications {
public:
    // Must run before the other calls, since it alone creates the notifier. Any failure counts as
    // "cannot be shown" and is not raised.
    QCoro::Task<bool> initialize() override
    {
        try {
            _notifier = ToastNotificationManager::CreateToastNotifier(applicationUserModelId);
            // False as well when the user or a policy has turned notifications off; the notifier
            // is kept in that case.
            co_return _notifier->Setting() == NotificationSetting::Enabled;
        } catch (...) {
            // Drops a notifier whose setting could not be read, so later calls fail in
            // `notifier()` instead of using it.
            _notifier.reset();
            co_return false;
        }
    }

    // Only the ids are filled in; title, body and time stay empty. Compare the results by `id`,
    // because `==` against a full notification would be false.
    QCoro::Task<QList<ScheduledNotification>> pending() override
    {
        QList<ScheduledNotification> found;
        try {
            for (const ScheduledToastNotification &toast : notifier().GetScheduledToastNotifications()) {
                bool isNumber = false;
                const int id = QString::fromWCharArray(toast.Id().c_str()).toInt(&isNumber);
                // A toast whose id is not a decimal int was not scheduled by this class and is
                // left out.
                if (isNumber) {
                    found.append({id, {}, {}, {}});
                }
            }
        } catch (const winrt::hresult_error &error) {
            throw StateError(QString::fromWCharArray(error.message().c_str()));
        }
        co_return found;
    }

    QCoro::Task<void> cancel(int id) override
    {
        try {
            const winrt::hstring wanted = toHString(QString::number(id));
            // Windows offers no removal by id, so the schedule is searched. Each match is removed,
            // and finding none is not an error.
            for (const ScheduledToastNotification &toast : notifier().GetScheduledToastNotifications()) {
                if (toast.Id() == wanted) {
                    notifier().RemoveFromSchedule(toast);
                }
            }
        } catch (const winrt::hresult_error &error) {
            throw StateError(QString::fromWCharArray(error.message().c_str()));
        }
        co_return;
    }

    QCoro::Task<void> schedule(ScheduledNotification notification) override
    {
        try {
            // This template has two text elements: the first is the heading, the second the body.
            const auto content = ToastNotificationManager::GetTemplateContent(ToastTemplateType::ToastText02);
            const auto texts = content.GetElementsByTagName(L"text");
            // Added as text nodes, so characters such as `<` or `&` in a title stay text and
            // cannot break the XML.
            texts.Item(0).AppendChild(content.CreateTextNode(toHString(notification.title)));
            texts.Item(1).AppendChild(content.CreateTextNode(toHString(notification.body)));
            ScheduledToastNotification toast(content, toWinRt(notification.at));
            // The id must be written exactly as `cancel` and `pending` read it, in plain decimal:
            // 42 becomes "42". An earlier toast with the same id is not looked for here.
            toast.Id(toHString(QString::number(notification.id)));
            notifier().AddToSchedule(toast);
        } catch (const winrt::hresult_error &error) {
            throw StateError(QString::fromWCharArray(error.message().c_str()));
        }
        co_return;
    }

private:
    ToastNotifier &notifier()
    {
        // Reached when `initialize` has not run or has failed. The `StateError` is no
        // `hresult_error`, so it passes the callers' handlers unchanged.
        if (!_notifier) {
            throw StateError(QStringLiteral("Notificações indisponíveis."));
        }
        return *_notifier;
    }

    // Empty until `initialize` succeeds in creating it.
    std::optional<ToastNotifier> _notifier;
};

}  // namespace

std::unique_ptr<Notifications> createSystemNotifications(const QString &, const Clock &)
{
    return std::make_unique<ToastNotifications>();
}

}  // namespace vorlek::platform

#else

namespace vorlek::platform {

namespace {

// A build without the projection cannot schedule toasts: the service is reported unavailable,
// and the reminders are left out as where Windows turned notifications off.
class UnavailableNotifications final : public Notifications {
public:
    QCoro::Task<bool> initialize() override
    {
        // Thrown inside the coroutine, so that the awaiting scheduler logs why.
        throw StateError(QStringLiteral("esta versão do Vorlek não tem acesso às notificações do Windows."));
        // Never reached, but needed: a `co_return` in the body is what makes this function a
        // coroutine. Without it the error would be thrown at the call itself, not at the await.
        co_return false;
    }
    // Nothing is ever scheduled in this build, so the list is always empty.
    QCoro::Task<QList<ScheduledNotification>> pending() override { co_return {}; }
    QCoro::Task<void> cancel(int) override { co_return; }
    QCoro::Task<void> schedule(ScheduledNotification) override { co_return; }
};

}  // namespace

std::unique_ptr<Notifications> createSystemNotifications(const QString &, const Clock &)
{
    return std::make_unique<UnavailableNotifications>();
}

}  // namespace vorlek::platform

#endif
