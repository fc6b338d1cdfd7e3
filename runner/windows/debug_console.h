#pragma once

namespace vorlek::runner {

// A console of the program's own, with standard output and standard error on it; used when
// the program runs under a debugger and has no console to attach to.
void AttachDebugConsole();

}  // namespace vorlek::runner
