#pragma once

#include "data/vault/profile_info.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorlek {

// A registry entry this version cannot read, kept as it was: it may belong to a newer version
// or be damaged, and dropping it would orphan that profile's database file and keys.
struct UnreadProfileEntry {
    // The readable profile it follows in the file; none when it comes before all of them.
    std::optional<QString> after;
    nlohmann::ordered_json entry;

    friend bool operator==(const UnreadProfileEntry &, const UnreadProfileEntry &) = default;
};

// The registry content: the profiles in registry order and the last opened one.
struct ProfileList {
    QList<ProfileInfo> profiles;
    std::optional<QString> last;
    // Written back unchanged, each in its place among `profiles`; never shown.
    QList<UnreadProfileEntry> unread;

    bool isEmpty() const { return profiles.isEmpty(); }
    std::optional<ProfileInfo> byId(const QString &id) const;
    // Replaces the profile with the same id in place, or appends a new one.
    ProfileList withProfile(const ProfileInfo &profile) const;
    ProfileList withLastUsed(const QString &id) const;
    ProfileList without(const QString &id) const;

    // {"version":1,"last":...,"profiles":[...]} without any white space.
    QString encode() const;
    // Raises FormatError for text that is not a JSON object with a "profiles" array. An entry
    // that is not a readable profile goes to `unread` (and is reported on the debug output),
    // so that one damaged entry neither hides every other profile nor is lost by a save.
    static ProfileList decode(const QString &text);

    friend bool operator==(const ProfileList &, const ProfileList &) = default;
};

}  // namespace vorlek
