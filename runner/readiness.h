#pragma once

namespace vorlek::runner {

// Tells whoever started the program that its window is up and its event loop turns, through the
// service-manager notification socket named by NOTIFY_SOCKET (systemd's "READY=1"), as a unit
// of type "notify" and the runner's own tests wait for it. Without NOTIFY_SOCKET it does nothing;
// the variable is dropped afterwards, so that programs started later do not speak for this one.
void announceReady();

}  // namespace vorlek::runner
