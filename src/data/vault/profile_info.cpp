/*
 * Converts one profile between its JSON object in the registry and a ProfileInfo, and derives
 * initials from its name. Reading is strict: a required member that is missing, or a value of the
 * wrong type, raises FormatError instead of getting a fallback. Optional members that are not set
 * are left out on writing.
 */
#include "data/vault/profile_info.h"

#include "core/errors.h"
#include "data/vault/profile_id.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace vorlek {

namespace {

using Json = nlohmann::ordered_json;

// Being [[noreturn]], it can end colorOf() without a return value there.
[[noreturn]] void badEntry(const char *key)
{
    throw FormatError(QStringLiteral("Perfil inválido no registro (campo \"%1\").").arg(QLatin1String(key)));
}

// The reference points into `json`, so it must not outlive that object.
const Json &field(const Json &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end()) {
        badEntry(key);
    }
    return *found;
}

QString textOf(const Json &value, const char *key)
{
    if (!value.is_string()) {
        badEntry(key);
    }
    return QString::fromStdString(value.get<std::string>());
}

quint32 colorOf(const Json &value, const char *key)
{
    // The range check comes before the cast, which would otherwise cut off high bits: 4278221163
    // (0xFF00796B) passes, while 4294967296 goes on to badEntry().
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<quint32>::max()) {
        return static_cast<quint32>(value.get<std::uint64_t>());
    }
    // The parser reads "-0" as a signed zero and writes it back as "0": it must read as 0 now,
    // or the entry would be unreadable before a save and a profile after it.
    if (value.is_number_integer() && value.get<std::int64_t>() == 0) {
        return 0;
    }
    badEntry(key);
}

// An explicit null counts as absent, so "photo": null reads as no photo and toJson() then drops
// the member.
bool isPresent(const Json &json, const char *key)
{
    const auto found = json.find(key);
    return found != json.end() && !found->is_null();
}

QString firstLetterUpper(const QString &word)
{
    // A character outside the basic plane takes two UTF-16 units, and cutting after the first
    // would leave half a pair.
    const qsizetype length = word.size() > 1 && word[0].isHighSurrogate() ? 2 : 1;
    return word.left(length).toUpper();
}

}  // namespace

Json ProfileInfo::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["color"] = color;
    if (themeColor) {
        json["themeColor"] = *themeColor;
    }
    if (photo) {
        json["photo"] = photo->toStdString();
    }
    return json;
}

ProfileInfo ProfileInfo::fromJson(const Json &json)
{
    if (!json.is_object()) {
        throw FormatError(QStringLiteral("Perfil inválido no registro."));
    }
    ProfileInfo info;
    info.id = textOf(field(json, "id"), "id");
    if (!isValidProfileId(info.id)) {
        badEntry("id");
    }
    info.name = textOf(field(json, "name"), "name");
    info.color = colorOf(field(json, "color"), "color");
    if (isPresent(json, "themeColor")) {
        // The const operator[] requires the key to exist, which isPresent() has just confirmed.
        info.themeColor = colorOf(json["themeColor"], "themeColor");
    }
    if (isPresent(json, "photo")) {
        info.photo = textOf(json["photo"], "photo");
    }
    return info;
}

ProfileInfo ProfileInfo::copyWith(const QString &newName) const
{
    ProfileInfo copy = *this;
    copy.name = newName;
    return copy;
}

QString ProfileInfo::initials() const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // For example, " ana maria  souza " splits into three words and gives "AS", while "ana" gives
    // "A".
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return QStringLiteral("?");
    }
    if (words.size() == 1) {
        return firstLetterUpper(words.first());
    }
    return firstLetterUpper(words.first()) + firstLetterUpper(words.last());
}

}  // namespace vorlek
