#pragma once

namespace vorlek::runner {

// Names the process as its desktop entry does: application and organisation, version, the
// window class (StartupWMClass), the Wayland app id and the multi-size window icon.
void applyProgramIdentity();

}  // namespace vorlek::runner
