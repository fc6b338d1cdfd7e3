/*
 * Stores a changed scheme before emitting, so slots read the new one; repeats emit nothing.
 */
#include "platform/system_theme.h"

namespace vorlek::platform {

void SystemTheme::setColorScheme(ColorScheme scheme)
{
    if (scheme != _scheme) {
        _scheme = scheme;
        emit colorSchemeChanged(scheme);
    }
}

}  // namespace vorlek::platform
