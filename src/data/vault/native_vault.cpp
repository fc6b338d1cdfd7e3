#include "data/vault/native_vault.h"

#include "core/crypto/pin_hash.h"
#include "core/crypto/random_bytes.h"
#include "core/crypto/secret_bytes.h"
#include "core/errors.h"
#include "data/database/profile_file.h"
#include "data/vault/profile_id.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace vorlek {

namespace {

constexpr qsizetype databaseKeyBytes = 32;
const QString companionSuffixes[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// The key entry's text as wiped bytes; none when the entry is missing.
std::optional<crypto::SecretBytes> keyBytesOf(std::optional<QString> entry)
{
    if (!entry) {
        return std::nullopt;
    }
    return crypto::SecretBytes::takeLatin1(*entry);
}

bool isDatabaseKey(const crypto::SecretBytes &key)
{
    return key.size() == 2 * databaseKeyBytes && std::all_of(key.bytes().cbegin(), key.bytes().cend(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void removeFile(const QString &path)
{
    QFile file(path);
    if (file.exists() && !file.remove()) {
        throw StateError(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(QFileInfo(path).fileName()));
    }
}

void copyOver(const QString &from, const QString &to)
{
    removeFile(to);
    if (!QFile::copy(from, to)) {
        throw StateError(QStringLiteral("Não foi possível copiar o arquivo %1.").arg(QFileInfo(from).fileName()));
    }
}

QString stampOf(const DateTime &localNow)
{
    QString digits;
    for (const QChar c : localNow.toLocal().toIsoText()) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    return digits.left(14);
}

}  // namespace

NativeVault::NativeVault(QString id, VaultContext context)
    : _id(std::move(id)), _legacy(_id == legacyProfileId), _context(std::move(context))
{
    requireValidProfileId(_id);
    if (!_context.clock) {
        _context.clock = std::make_shared<SystemClock>();
    }
}

NativeVault::~NativeVault() = default;

QString NativeVault::keyDbKey() const
{
    return _legacy ? QStringLiteral("tv_db_key") : QStringLiteral("tv_p_%1_db_key").arg(_id);
}

QString NativeVault::keyPinHash() const
{
    return _legacy ? QStringLiteral("tv_pin_hash") : QStringLiteral("tv_p_%1_pin_hash").arg(_id);
}

QString NativeVault::metaPrefix() const
{
    return _legacy ? QStringLiteral("tv_meta_") : QStringLiteral("tv_p_%1_meta_").arg(_id);
}

QString NativeVault::dbFileName() const
{
    return _legacy ? QStringLiteral("tavrino.db") : QStringLiteral("profile_%1.db").arg(_id);
}

QString NativeVault::dbFile() const
{
    return QDir(_context.folder->path()).filePath(dbFileName());
}

QCoro::Task<bool> NativeVault::exists()
{
    const std::optional<QString> hash = co_await _context.store->read(keyPinHash());
    const std::optional<QString> key = co_await _context.store->read(keyDbKey());
    co_return hash && key && QFileInfo::exists(dbFile());
}

QCoro::Task<std::shared_ptr<AppDatabase>> NativeVault::create(QString pin)
{
    co_await close();
    deleteDbFiles();
    crypto::SecretBytes key;
    {
        QByteArray random = crypto::randomBytes(databaseKeyBytes);
        key = crypto::secretHex(random);
        crypto::wipe(random);
    }
    const QString hash = co_await crypto::PinHash::create(pin);
    crypto::wipe(pin);
    {
        // The store takes text; this copy is the only one left once the write has returned.
        QString keyText = QString::fromLatin1(key.bytes());
        co_await _context.store->write(keyDbKey(), keyText);
        crypto::wipe(keyText);
    }
    co_await _context.store->write(keyPinHash(), hash);
    co_return co_await open(std::move(key), Missing::create);
}

QCoro::Task<std::shared_ptr<AppDatabase>> NativeVault::unlock(QString pin)
{
    const std::optional<QString> hash = co_await _context.store->read(keyPinHash());
    std::optional<crypto::SecretBytes> key = keyBytesOf(co_await _context.store->read(keyDbKey()));
    if (!hash || !key) {
        crypto::wipe(pin);
        co_return std::shared_ptr<AppDatabase>();
    }
    const bool matches = co_await crypto::PinHash::verify(pin, *hash);
    crypto::wipe(pin);
    if (!matches) {
        co_return std::shared_ptr<AppDatabase>();
    }
    co_await close();
    co_return co_await open(std::move(*key), Missing::refuse);
}

QCoro::Task<std::shared_ptr<AppDatabase>> NativeVault::unlockWithDevice()
{
    std::optional<crypto::SecretBytes> key = keyBytesOf(co_await _context.store->read(keyDbKey()));
    if (!key) {
        co_return std::shared_ptr<AppDatabase>();
    }
    co_await close();
    co_return co_await open(std::move(*key), Missing::refuse);
}

QCoro::Task<bool> NativeVault::verifyPin(QString pin)
{
    const std::optional<QString> hash = co_await _context.store->read(keyPinHash());
    const bool matches = hash && co_await crypto::PinHash::verify(pin, *hash);
    crypto::wipe(pin);
    co_return matches;
}

QCoro::Task<void> NativeVault::changePin(QString newPin)
{
    const QString hash = co_await crypto::PinHash::create(newPin);
    crypto::wipe(newPin);
    co_await _context.store->write(keyPinHash(), hash);
}

QCoro::Task<void> NativeVault::close()
{
    const std::shared_ptr<AppDatabase> database = std::exchange(_database, nullptr);
    if (database) {
        co_await database->close();
    }
}

QCoro::Task<void> NativeVault::wipe()
{
    co_await close();
    deleteDbFiles();
    co_await _context.store->remove(keyDbKey());
    co_await _context.store->remove(keyPinHash());
    QMap<QString, QString> entries = co_await _context.store->readAll();
    QStringList names = entries.keys();
    // Only the names are needed; the values (other profiles' keys among them) go at once.
    for (QString &value : entries) {
        crypto::wipe(value);
    }
    entries.clear();
    const QString prefix = metaPrefix();
    for (const QString &name : std::as_const(names)) {
        if (name.startsWith(prefix)) {
            co_await _context.store->remove(name);
        }
    }
}

QCoro::Task<std::optional<QString>> NativeVault::readMeta(QString name)
{
    co_return co_await _context.store->read(metaPrefix() + name);
}

QCoro::Task<void> NativeVault::writeMeta(QString name, std::optional<QString> value)
{
    if (value) {
        co_await _context.store->write(metaPrefix() + name, *value);
    } else {
        co_await _context.store->remove(metaPrefix() + name);
    }
}

// Only create may make a new file: unlocking a profile whose file has gone would otherwise
// show an empty profile and let later backups prune the good copies.
QCoro::Task<std::shared_ptr<AppDatabase>> NativeVault::open(crypto::SecretBytes key, Missing missing)
{
    if (!isDatabaseKey(key)) {
        throw StateError(QStringLiteral("A chave do banco deste perfil está danificada."));
    }
    const QString file = dbFile();
    if (missing == Missing::refuse && !QFileInfo::exists(file)) {
        throw StateError(QStringLiteral("O arquivo deste perfil não foi encontrado."));
    }
    // SQLite takes an empty file for a new database; unlocking would put an empty profile in
    // its place. Only a journal that holds the pages could still make it whole.
    if (missing == Missing::refuse && QFileInfo(file).size() == 0 && QFileInfo(file + QStringLiteral("-wal")).size() == 0) {
        throw StateError(QStringLiteral("O arquivo deste perfil está danificado."));
    }
    // The connection gets a buffer of its own and wipes it once the file is keyed.
    std::unique_ptr<AppDatabase> opened =
        co_await openProfileDatabase(file, key.copy(), _context.clock, copyBeforeUpgrade(file));
    _database = std::shared_ptr<AppDatabase>(std::move(opened));
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the member.
    std::shared_ptr<AppDatabase> result = _database;
    co_return result;
}

// Taken by the connection that opens the file, so the file is opened and keyed only once.
schema::BeforeUpgrade NativeVault::copyBeforeUpgrade(const QString &file) const
{
    return [file, clock = _context.clock](int storedVersion) {
        const QString copy =
            file.chopped(3) + QStringLiteral(".pre-v%1-%2.db").arg(storedVersion).arg(stampOf(clock->nowLocal()));
        copyOver(file, copy);
    };
}

// Companions go before the main file, so an interrupted wipe never leaves a journal that
// SQLite would replay into a later file of the same name.
void NativeVault::deleteDbFiles() const
{
    const QString file = dbFile();
    for (const QString &suffix : companionSuffixes) {
        removeFile(file + suffix);
    }
    removeFile(file);
    const QFileInfo info(file);
    QString base = info.fileName();
    if (base.endsWith(QStringLiteral(".db"))) {
        base.chop(3);
    }
    const QDir folder = info.absoluteDir();
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.fileName().startsWith(base + QStringLiteral(".pre-v"))) {
            removeFile(entry.absoluteFilePath());
        }
    }
}

std::unique_ptr<Vault> createPlatformVault(const QString &id, const VaultContext &context)
{
    return std::make_unique<NativeVault>(id, context);
}

}  // namespace vorlek
