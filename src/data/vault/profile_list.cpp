/*
 * Keeps the list of profiles as a value and converts it to and from JSON text. The methods that
 * change something return a changed copy and leave their own object alone, so a caller has to keep
 * the result and save it. decode() parts readable profiles from unread entries and anchors each
 * unread entry to the id of the profile before it. encode() uses those anchors to put the entries
 * back in place, which is why without() has to move them when a profile goes.
 */
#include "data/vault/profile_list.h"

#include "core/errors.h"
#include "data/vault/profile_id.h"

#include <QDebug>

#include <algorithm>
#include <vector>

namespace vorlek {

namespace {

using Json = nlohmann::ordered_json;

FormatError damagedRegistry()
{
    return FormatError(QStringLiteral("O registro de perfis está danificado."));
}

// A missing or null "last" means none. A value of another type fails the whole registry, but a
// string that is not a profile id is merely dropped. Whether the id belongs to a listed profile is
// not checked.
std::optional<QString> readLast(const Json &document)
{
    const auto found = document.find("last");
    if (found == document.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw damagedRegistry();
    }
    const QString last = QString::fromStdString(found->get<std::string>());
    if (!isValidProfileId(last)) {
        qDebug() << "profile registry: ignoring a last-used id that is not a profile id";
        return std::nullopt;
    }
    return last;
}

}  // namespace

std::optional<ProfileInfo> ProfileList::byId(const QString &id) const
{
    const auto found = std::find_if(profiles.cbegin(), profiles.cend(), [&](const ProfileInfo &p) { return p.id == id; });
    return found == profiles.cend() ? std::nullopt : std::optional<ProfileInfo>(*found);
}

ProfileList ProfileList::withProfile(const ProfileInfo &profile) const
{
    ProfileList result = *this;
    // The search runs on the copy because `found` is written through; the non-const begin()
    // detaches its QList from the data shared with the original.
    const auto found = std::find_if(result.profiles.begin(), result.profiles.end(),
                                    [&](const ProfileInfo &p) { return p.id == profile.id; });
    if (found == result.profiles.end()) {
        result.profiles.append(profile);
    } else {
        *found = profile;
    }
    return result;
}

ProfileList ProfileList::withLastUsed(const QString &id) const
{
    ProfileList result = *this;
    result.last = id;
    return result;
}

ProfileList ProfileList::without(const QString &id) const
{
    ProfileList result = *this;
    const auto removed = std::find_if(profiles.cbegin(), profiles.cend(), [&](const ProfileInfo &p) { return p.id == id; });
    // An id that is not listed returns the copy unchanged, including its `last`.
    if (removed == profiles.cend()) {
        return result;
    }
    // Entries that followed the removed profile now follow the one before it.
    const std::optional<QString> before =
        removed == profiles.cbegin() ? std::nullopt : std::optional<QString>(std::prev(removed)->id);
    // With A, X, B, Y in the file, where X and Y are unread, removing B anchors Y to A as well. X
    // and Y keep their order because `unread` keeps its own. Removing A instead leaves X without
    // an anchor, so it is written first.
    for (UnreadProfileEntry &entry : result.unread) {
        if (entry.after == id) {
            entry.after = before;
        }
    }
    result.profiles.removeIf([&](const ProfileInfo &p) { return p.id == id; });
    if (result.last == id) {
        result.last.reset();
    }
    return result;
}

QString ProfileList::encode() const
{
    Json document = Json::object();
    document["version"] = 1;
    document["last"] = last ? Json(last->toStdString()) : Json(nullptr);
    Json array = Json::array();
    // Marks the entries already placed, so that the final loop adds just the leftovers and no
    // entry is written twice.
    std::vector<bool> written(static_cast<size_t>(unread.size()), false);
    const auto appendUnreadAfter = [&](const std::optional<QString> &after) {
        for (qsizetype i = 0; i < unread.size(); ++i) {
            if (!written[static_cast<size_t>(i)] && unread[i].after == after) {
                array.push_back(unread[i].entry);
                written[static_cast<size_t>(i)] = true;
            }
        }
    };
    // Entries without an anchor stood before the first profile, so they have to go in before the
    // loop.
    appendUnreadAfter(std::nullopt);
    for (const ProfileInfo &profile : profiles) {
        array.push_back(profile.toJson());
        appendUnreadAfter(profile.id);
    }
    // An entry whose anchor is no longer listed still goes back into the file.
    for (qsizetype i = 0; i < unread.size(); ++i) {
        if (!written[static_cast<size_t>(i)]) {
            array.push_back(unread[i].entry);
        }
    }
    document["profiles"] = std::move(array);
    return QString::fromStdString(document.dump());
}

ProfileList ProfileList::decode(const QString &text)
{
    // With exceptions turned off, a syntax error gives a discarded value, so callers see the same
    // FormatError as for other damage.
    const Json document = Json::parse(text.toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw damagedRegistry();
    }
    const auto array = document.find("profiles");
    if (array == document.end() || !array->is_array()) {
        throw damagedRegistry();
    }
    ProfileList list;
    for (const Json &entry : *array) {
        try {
            ProfileInfo profile = ProfileInfo::fromJson(entry);
            // A second entry for one id would open the same file and anchor the unread entries
            // ambiguously, so a save would move them: it is kept as it stands, unlisted.
            if (list.byId(profile.id)) {
                throw FormatError(QStringLiteral("Perfil repetido no registro."));
            }
            list.profiles.append(std::move(profile));
        } catch (const FormatError &error) {
            qDebug() << "profile registry: keeping an entry that is not a readable profile:" << error.message();
            // The anchor is the last profile accepted so far. For the array [A, 7, B], the 7 is
            // not an object, so it is stored with A as its anchor and encode() writes A, 7, B
            // again.
            const std::optional<QString> after =
                list.profiles.isEmpty() ? std::nullopt : std::optional<QString>(list.profiles.last().id);
            list.unread.append({after, entry});
        }
    }
    list.last = readLast(document);
    return list;
}

}  // namespace vorlek
