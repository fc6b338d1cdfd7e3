/*
 * Keeps a map of secret texts as one JSON object, sealed as a whole into a single file. Every
 * public operation first awaits `prepare`, then loads and decodes the entire file; `write` and
 * `remove` change the map and save it whole again. Nothing is cached between calls, so the file is
 * the only state. Plain copies made on the way are overwritten as soon as they have served, also
 * when an error passes through.
 */
#include "platform/sealed_file_store.h"

#include "core/crypto/secret_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <utility>

namespace vorlek {

namespace {

using Json = nlohmann::ordered_json;

ProtectedStoreUnavailable damagedStore()
{
    return ProtectedStoreUnavailable(QStringLiteral("O armazenamento protegido do aplicativo está danificado."));
}

// Every text of the parsed or built document is a secret or names one.
void wipeStrings(Json &document)
{
    // Looks at the top level only, which suffices because the document is a flat object of texts.
    for (auto &[name, value] : document.items()) {
        if (value.is_string()) {
            crypto::wipe(value.get_ref<std::string &>());
        }
    }
}

// The map's values are the entries themselves (keys, PIN hashes, passwords).
void wipeValues(QMap<QString, QString> &entries)
{
    for (QString &value : entries) {
        crypto::wipe(value);
    }
    entries.clear();
}

QMap<QString, QString> decodeEntries(const crypto::SecretBytes &plain)
{
    // The last argument turns parse exceptions off: bad JSON, including empty input, comes back as
    // a discarded value. `{}` is a valid empty store, while `[]` is reported as damaged.
    Json document = Json::parse(plain.bytes().cbegin(), plain.bytes().cend(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw damagedStore();
    }
    QMap<QString, QString> entries;
    try {
        for (const auto &[name, value] : document.items()) {
            // One value that is not text condemns the whole file. Skipping it would drop the entry
            // for good at the next save.
            if (!value.is_string()) {
                throw damagedStore();
            }
            const std::string &text = value.get_ref<const std::string &>();
            entries.insert(QString::fromStdString(name), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
    } catch (...) {
        // Entries decoded before the failure are already plain text in both containers, so both
        // are wiped before the error goes on.
        wipeStrings(document);
        wipeValues(entries);
        throw;
    }
    wipeStrings(document);
    return entries;
}

crypto::SecretBytes encodeEntries(const QMap<QString, QString> &entries)
{
    // Starts as an explicit object, since a default JSON value is null and an empty map would then
    // be written as `null`, which `decodeEntries` rejects.
    Json document = Json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QByteArray utf8 = it.value().toUtf8();
        std::string value(utf8.constData(), static_cast<size_t>(utf8.size()));
        crypto::wipe(utf8);
        document[it.key().toStdString()] = std::move(value);
        crypto::wipe(value);  // a short text is copied out of its inline buffer, not moved
    }
    std::string text = document.dump();
    wipeStrings(document);
    // The bytes are copied into the `SecretBytes`, so `text` still holds every secret and is wiped
    // separately.
    crypto::SecretBytes plain(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    crypto::wipe(text);
    return plain;
}

// A deep copy, so that wiping the map leaves the returned value intact (and the map's wiped).
QString detachedCopy(const QString &text)
{
    // Building from pointer and length allocates new characters, where a plain QString copy would
    // share them with the map.
    return QString(text.constData(), text.size());
}

}  // namespace

SealedFileStore::SealedFileStore(std::shared_ptr<const AppSupportFolder> folder, std::unique_ptr<StoreSealer> sealer)
    : _folder(std::move(folder)), _sealer(std::move(sealer))
{
}

QString SealedFileStore::filePath() const
{
    return QDir(_folder->path()).filePath(fileName);
}

QCoro::Task<void> SealedFileStore::prepare()
{
    // The sealer learns whether a file exists because a new key could not open the entries already
    // sealed with the old one.
    co_await _sealer->prepare(QFileInfo::exists(filePath()));
}

QMap<QString, QString> SealedFileStore::load() const
{
    QFile file(filePath());
    // A missing file is an empty store, so the first `write` creates it. A file that exists but
    // cannot be opened raises instead; read as empty, it would be overwritten by the next save.
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ProtectedStoreUnavailable();
    }
    const crypto::SecretBytes plain(_sealer->unseal(file.readAll()));
    return decodeEntries(plain);
}

void SealedFileStore::save(const QMap<QString, QString> &entries) const
{
    const crypto::SecretBytes plain = encodeEntries(entries);
    const QByteArray sealed = _sealer->seal(plain.bytes());
    QSaveFile file(filePath());
    // The new content goes to a temporary file and takes the real name only in `commit`. After a
    // failed open, short write or failed commit the previous file is still in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(sealed) != sealed.size() || !file.commit()) {
        throw ProtectedStoreUnavailable(QStringLiteral("Não foi possível gravar o armazenamento protegido do aplicativo."));
    }
}

QCoro::Task<std::optional<QString>> SealedFileStore::read(QString name)
{
    co_await prepare();
    QMap<QString, QString> entries = load();
    const auto found = entries.constFind(name);
    // The copy must be made before `wipeValues` overwrites the map's own text.
    std::optional<QString> value = found == entries.cend() ? std::nullopt : std::optional(detachedCopy(*found));
    wipeValues(entries);
    co_return value;
}

QCoro::Task<void> SealedFileStore::write(QString name, QString value)
{
    co_await prepare();
    QMap<QString, QString> entries = load();
    // `insert` would merely release the replaced text, so it is overwritten first. This touches
    // the map in memory alone; if `save` fails, the file still holds the old value.
    if (const auto old = entries.find(name); old != entries.end()) {
        crypto::wipe(*old);
    }
    entries.insert(name, value);
    try {
        save(entries);
    } catch (...) {
        wipeValues(entries);
        throw;
    }
    wipeValues(entries);
}

QCoro::Task<void> SealedFileStore::remove(QString name)
{
    co_await prepare();
    QMap<QString, QString> entries = load();
    try {
        // The file is rewritten only when the entry was there, so removing a missing name neither
        // seals anything nor creates a file.
        if (const auto found = entries.find(name); found != entries.end()) {
            crypto::wipe(*found);
            entries.erase(found);
            save(entries);
        }
    } catch (...) {
        wipeValues(entries);
        throw;
    }
    wipeValues(entries);
}

QCoro::Task<QMap<QString, QString>> SealedFileStore::readAll()
{
    co_await prepare();
    QMap<QString, QString> entries = load();
    // The map is itself the result, so unlike in the other operations its values are not wiped
    // here; they live as long as the caller keeps them.
    co_return entries;
}

}  // namespace vorlek
