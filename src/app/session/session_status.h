#pragma once

namespace vorlek::app {

// Where the session stands; never stored. The router redirects on it.
enum class SessionStatus { loading, needsSetup, locked, unlocked };

}  // namespace vorlek::app
