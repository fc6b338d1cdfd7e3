#pragma once

#include "data/vault/profile_info.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorlek {

// The registry content: the profiles in registry order and the last opened one.
struct ProfileList {
    QList<ProfileInfo> profiles;
    std::optional<QString> last;

    bool isEmpty() const { return profiles.isEmpty(); }
    std::optional<ProfileInfo> byId(const QString &id) const;
    // Replaces the profile with the same id in place, or appends a new one.
    ProfileList withProfile(const ProfileInfo &profile) const;
    ProfileList withLastUsed(const QString &id) const;
    ProfileList without(const QString &id) const;

    // {"version":1,"last":...,"profiles":[...]} without any white space.
    QString encode() const;
    // Raises FormatError for text that is not a JSON object with a "profiles" array. A single
    // malformed profile is skipped (and reported on the debug output), so that one damaged
    // entry does not hide every other profile.
    static ProfileList decode(const QString &text);

    friend bool operator==(const ProfileList &, const ProfileList &) = default;
};

}  // namespace vorlek
