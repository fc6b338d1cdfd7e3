/*
 * Turns a sync link into rows of the settings table and back. Reading selects the link's keys,
 * gathers the rows in a map and lets fromMap() build the link, or none when the essential texts
 * are missing; watch() takes the same path for each change. Saving goes the other way: linkTexts()
 * gives one text per key and only those that differ from the stored rows are written. The key and
 * salt are held as hexadecimal text and decoded on demand.
 */
#include "data/sync/sync_link.h"

#include "core/errors.h"
#include "data/database/companions.h"

#include <array>
#include <memory>
#include <utility>

namespace vorlek {

namespace {

// linkTexts() lists its values in this same order and save() pairs the two by index, so a key
// added or moved here needs the same change there.
constexpr std::array<const char *, 11> linkKeys{"sync_file_id", "sync_id", "sync_key", "sync_salt", "sync_iterations",
    "sync_remote_modified", "sync_hash", "sync_email", "sync_refresh_token", "sync_last_at", "sync_error"};

// Selects exactly the link's rows with one "?" and one argument per key, so that clear(), which
// deletes by this query, leaves other settings alone.
Query linkRowsQuery()
{
    Query query;
    QStringList marks;
    for (const char *key : linkKeys) {
        marks.append(QStringLiteral("?"));
        query.args.emplace_back(QString::fromLatin1(key));
    }
    query.where = QStringLiteral("key IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return query;
}

SyncLinkRepository::SettingsMap toMap(std::span<const AppSetting> rows)
{
    SyncLinkRepository::SettingsMap map;
    for (const AppSetting &row : rows) {
        map.insert(row.key, row.value);
    }
    return map;
}

std::optional<QString> presentText(const SyncLinkRepository::SettingsMap &map, const char *key)
{
    // A missing row and an empty text both count as no value.
    const QString value = map.value(QString::fromLatin1(key));
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// The stored texts in key order.
std::array<QString, 11> linkTexts(const SyncLink &link)
{
    // An unset optional becomes an empty text instead of a deleted row. Saving a link whose error
    // was cleared thus overwrites the old message, and presentText() reads it back as none.
    return {link.fileId, link.syncId, link.keyHex, link.saltHex, QString::number(link.iterations), link.remoteModified,
        link.lastHash, link.email, link.refreshToken.value_or(QString()),
        link.lastAt ? link.lastAt->toUtc().toIsoText() : QString(), link.error.value_or(QString())};
}

int hexDigit(QChar sign)
{
    const char16_t c = sign.unicode();
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

}  // namespace

QByteArray hexToBytes(const QString &text)
{
    // An empty text passes and gives no bytes.
    if (text.size() % 2 != 0) {
        throw FormatError(QStringLiteral("Texto hexadecimal de tamanho ímpar."));
    }
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text.at(i));
        const int low = hexDigit(text.at(i + 1));
        if (high < 0 || low < 0) {
            throw FormatError(QStringLiteral("Texto hexadecimal inválido."));
        }
        // The first digit is the high half: "1f" gives 1 * 16 + 15 = 31.
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

crypto::SecretKey SyncLink::key() const
{
    QByteArray bytes = hexToBytes(keyHex);
    // A text of valid digits may still have the wrong length for a key, so the size is checked
    // before the key is built.
    if (bytes.size() != crypto::SecretKey::size) {
        throw FormatError(QStringLiteral("Chave da sincronização inválida."));
    }
    crypto::SecretKey secret = crypto::SecretKey::fromBytes(bytes);
    bytes.fill('\0');
    return secret;
}

QByteArray SyncLink::salt() const
{
    return hexToBytes(saltHex);
}

// An absent value means "keep", so a refresh token or last time can be replaced this way but not
// unset; only the error has a flag for that.
SyncLink SyncLink::copyWith(const Changes &changes) const
{
    SyncLink copy = *this;
    if (changes.remoteModified) {
        copy.remoteModified = *changes.remoteModified;
    }
    if (changes.lastHash) {
        copy.lastHash = *changes.lastHash;
    }
    if (changes.email) {
        copy.email = *changes.email;
    }
    if (changes.refreshToken) {
        copy.refreshToken = changes.refreshToken;
    }
    if (changes.lastAt) {
        copy.lastAt = changes.lastAt;
    }
    if (changes.error) {
        copy.error = changes.error;
    }
    // Comes last so that it also removes an error set just above.
    if (changes.clearError) {
        copy.error.reset();
    }
    return copy;
}

std::optional<SyncLink> SyncLinkRepository::fromMap(const SettingsMap &map)
{
    SyncLink link;
    link.fileId = map.value(QStringLiteral("sync_file_id"));
    link.keyHex = map.value(QStringLiteral("sync_key"));
    // Without the file or the key there is no usable link, whatever the other rows hold. The
    // remaining fields may be empty.
    if (link.fileId.isEmpty() || link.keyHex.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    // A missing, non-numeric or too large text leaves ok false, and the default count is taken.
    const uint iterations = map.value(QStringLiteral("sync_iterations")).toUInt(&ok, 10);
    link.iterations = ok ? iterations : SyncLink::defaultIterations;
    link.syncId = map.value(QStringLiteral("sync_id"));
    link.saltHex = map.value(QStringLiteral("sync_salt"));
    link.remoteModified = map.value(QStringLiteral("sync_remote_modified"));
    link.lastHash = map.value(QStringLiteral("sync_hash"));
    link.email = map.value(QStringLiteral("sync_email"));
    link.refreshToken = presentText(map, "sync_refresh_token");
    link.error = presentText(map, "sync_error");
    if (const auto lastAt = presentText(map, "sync_last_at")) {
        // An unreadable time costs only that field; the link itself stays usable.
        try {
            link.lastAt = DateTime::parseIsoText(*lastAt);
        } catch (const std::exception &) {
            link.lastAt.reset();
        }
    }
    return link;
}

QCoro::Task<SyncLinkRepository::SettingsMap> SyncLinkRepository::readRows()
{
    const std::vector<AppSetting> rows = co_await _database.select<AppSetting>(linkRowsQuery());
    co_return toMap(rows);
}

QCoro::Task<std::optional<SyncLink>> SyncLinkRepository::read()
{
    const SettingsMap map = co_await readRows();
    co_return fromMap(map);
}

Watch<AppSetting> SyncLinkRepository::watch(std::function<void(const std::optional<SyncLink> &)> onLink,
    std::function<void(std::exception_ptr)> onError)
{
    // Once the rows are deleted, the callback receives none, just as read() would return.
    return _database.watch<AppSetting>(
        linkRowsQuery(),
        [onLink = std::move(onLink)](const QList<AppSetting> &rows) { onLink(fromMap(toMap(rows))); },
        std::move(onError));
}

QCoro::Task<void> SyncLinkRepository::save(SyncLink link)
{
    const std::array<QString, 11> texts = linkTexts(link);
    const SettingsMap current = co_await readRows();
    std::vector<std::pair<QString, QString>> changed;
    for (size_t i = 0; i < linkKeys.size(); ++i) {
        const QString key = QString::fromLatin1(linkKeys[i]);
        const auto found = current.constFind(key);
        // A missing row is written even when its text is empty, so the first save stores all
        // eleven. A sync that changed just the time and the hash writes two.
        if (found == current.constEnd() || found.value() != texts[i]) {
            changed.emplace_back(key, texts[i]);
        }
    }
    // With nothing changed no transaction is opened, and the rows keep their old time stamps.
    if (changed.empty()) {
        co_return;
    }
    // Read once, so all rows of one save carry the same time.
    const DateTime now = _database.clock().nowUtc();
    co_await _database.transaction([changed = std::move(changed), now](TransactionContext &tx) {
        for (const auto &[key, value] : changed) {
            tx.upsert(AppSettingsCompanion::insert(key, value, now));
        }
    });
}

QCoro::Task<void> SyncLinkRepository::clear()
{
    // Afterwards read() gives none, as the file and key rows are gone.
    co_await _database.deleteWhere<AppSetting>(linkRowsQuery());
}

}  // namespace vorlek
