#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace vorlek::platform {

// DPAPI under the current user's credentials, with no prompt. Nothing on failure (for
// unprotect: data sealed by another user or damaged). Built without Qt.
std::optional<std::vector<unsigned char>> protectForCurrentUser(const unsigned char *data, std::size_t size);
std::optional<std::vector<unsigned char>> unprotectForCurrentUser(const unsigned char *data, std::size_t size);

// Overwrites the bytes so that a secret does not linger in freed memory.
void wipe(std::vector<unsigned char> &bytes);

}  // namespace vorlek::platform
