#include "platform/windows/system_theme_registry.h"

#include "platform/windows/personalize_registry.h"

#include <QWinEventNotifier>

#include <windows.h>

namespace vorlek::platform {

namespace {

constexpr wchar_t personalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

}  // namespace

// The open Personalize key, the event the registry sets when one of its values is written,
// and the notifier that turns that event into a signal on the UI thread.
struct RegistrySystemTheme::KeyWatch {
    HKEY key = nullptr;
    HANDLE changed = nullptr;
    std::unique_ptr<QWinEventNotifier> notifier;

    KeyWatch() = default;
    KeyWatch(const KeyWatch &) = delete;
    KeyWatch &operator=(const KeyWatch &) = delete;
    ~KeyWatch()
    {
        notifier.reset();  // stops waiting before the event goes
        if (changed != nullptr) {
            CloseHandle(changed);
        }
        if (key != nullptr) {
            RegCloseKey(key);
        }
    }

    // A registration reports one change only, so it is renewed after each.
    bool arm() const
    {
        return RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed, TRUE) == ERROR_SUCCESS;
    }
};

RegistrySystemTheme::RegistrySystemTheme(QObject *parent) : SystemTheme(parent)
{
    followChanges();
}

RegistrySystemTheme::~RegistrySystemTheme() = default;

QCoro::Task<void> RegistrySystemTheme::refresh()
{
    readScheme();
    co_return;
}

void RegistrySystemTheme::readScheme()
{
    const auto appsUseLightTheme = readAppsUseLightTheme();
    setColorScheme(appsUseLightTheme && *appsUseLightTheme == 0 ? ColorScheme::dark : ColorScheme::light);
}

// Without the key (or without a registration) the scheme stays as last read.
void RegistrySystemTheme::followChanges()
{
    auto watch = std::make_unique<KeyWatch>();
    if (RegOpenKeyExW(HKEY_CURRENT_USER, personalizeKey, 0, KEY_NOTIFY, &watch->key) != ERROR_SUCCESS) {
        watch->key = nullptr;
        return;
    }
    watch->changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (watch->changed == nullptr || !watch->arm()) {
        return;
    }
    watch->notifier = std::make_unique<QWinEventNotifier>(watch->changed);
    connect(watch->notifier.get(), &QWinEventNotifier::activated, this, [this] {
        // Renew first, so that a change written while this one is read is not missed.
        if (!_watch->arm()) {
            _watch->notifier->setEnabled(false);
        }
        readScheme();
    });
    _watch = std::move(watch);
}

std::unique_ptr<SystemTheme> createSystemTheme()
{
    return std::make_unique<RegistrySystemTheme>();
}

}  // namespace vorlek::platform
