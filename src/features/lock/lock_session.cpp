/*
 * Finds the face that belongs to the selected id, and yields nothing when no id is set or none of
 * the profiles has it.
 */
#include "features/lock/lock_session.h"

#include <algorithm>

namespace vorlek::features {

std::optional<ui::ProfileFace> LockProfiles::selected() const
{
    if (!selectedId) {
        return std::nullopt;
    }
    const auto found = std::find_if(profiles.cbegin(), profiles.cend(),
                                    [this](const ui::ProfileFace &face) { return face.id == *selectedId; });
    return found == profiles.cend() ? std::nullopt : std::optional(*found);
}

}  // namespace vorlek::features
