/*
 * Reads one theme value from the current user's registry and reports any failure as no value,
 * leaving the default to the caller.
 */
#include "platform/windows/personalize_registry.h"

#include <windows.h>

namespace vorlek::platform {

std::optional<unsigned long> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // The type flag makes the call fail for anything but a DWORD.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vorlek::platform
