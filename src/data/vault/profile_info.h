#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace vorlek {

// The public data of one profile, readable while every profile is locked.
struct ProfileInfo {
    QString id;
    QString name;
    quint32 color = 0;
    std::optional<quint32> themeColor;
    std::optional<QString> photo;

    // "id", "name", "color", then "themeColor" and "photo" only when set.
    nlohmann::ordered_json toJson() const;
    // Raises FormatError for a value of another type or an id that is not a profile id.
    static ProfileInfo fromJson(const nlohmann::ordered_json &json);

    ProfileInfo copyWith(const QString &newName) const;
    // First letters of the first and last words in upper case; "?" for a blank name.
    QString initials() const;

    friend bool operator==(const ProfileInfo &, const ProfileInfo &) = default;
};

}  // namespace vorlek
