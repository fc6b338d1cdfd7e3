/*
 * Stores the profile list in one JSON file. load() decodes the file; if it is missing or empty, it
 * looks for a vault from the single-profile layout and either saves and returns a list with that
 * one profile or returns an empty list without writing. save() encodes the list it is given and
 * replaces the whole file. No list is cached, so each load() goes back to the disk.
 */
#include "data/vault/profile_registry.h"

#include <QFileInfo>

#include "core/errors.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_id.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <utility>

namespace vorlek {

namespace {

constexpr quint32 legacyProfileColor = 0xFF00796B;

ProfileList legacyProfileList()
{
    ProfileInfo profile;
    profile.id = legacyProfileId;
    profile.name = QStringLiteral("Meu perfil");
    profile.color = legacyProfileColor;
    ProfileList list;
    list.profiles = {profile};
    list.last = legacyProfileId;
    return list;
}

}  // namespace

NativeProfileRegistry::NativeProfileRegistry(VaultContext context) : _context(std::move(context)) {}

QString NativeProfileRegistry::filePath() const
{
    return QDir(_context.folder->path()).filePath(fileNamePrefix + QStringLiteral("profiles.json"));
}

QCoro::Task<ProfileList> NativeProfileRegistry::load()
{
    const std::optional<QString> text = co_await readRaw();
    // Damaged text raises FormatError from decode() and does not fall through to the legacy list,
    // whose save would overwrite the file.
    if (text && !text->isEmpty()) {
        co_return ProfileList::decode(*text);
    }
    if (!co_await legacyVaultExists()) {
        co_return ProfileList{};
    }
    const ProfileList list = legacyProfileList();
    // Saved at once, so the next load() finds the file and skips the legacy check.
    co_await save(list);
    co_return list;
}

QCoro::Task<void> NativeProfileRegistry::save(ProfileList list)
{
    co_await writeRaw(list.encode());
}

QCoro::Task<std::optional<QString>> NativeProfileRegistry::readRaw()
{
    QFile file(filePath());
    // A missing file is the normal first start, whereas one that exists but cannot be opened has
    // to throw, or load() would take it for a first start too.
    if (!file.exists()) {
        co_return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError(QStringLiteral("Não foi possível ler o registro de perfis."));
    }
    co_return QString::fromUtf8(file.readAll());
}

QCoro::Task<void> NativeProfileRegistry::writeRaw(QString text)
{
    QSaveFile file(filePath());
    const QByteArray bytes = text.toUtf8();
    // The order matters: commit() runs only after a complete write, and without it QSaveFile
    // discards what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw StateError(QStringLiteral("Não foi possível gravar o registro de perfis."));
    }
    co_return;
}

QCoro::Task<bool> NativeProfileRegistry::legacyVaultExists()
{
    // Without the database file there is nothing to carry over, and the store is not asked:
    // a first start on a desktop without a password store must still reach the welcome screen.
    if (!QFileInfo::exists(QDir(_context.folder->path()).filePath(QStringLiteral("tavrino.db")))) {
        co_return false;
    }
    // The vault lives in this coroutine's frame, so it stays valid while exists() is suspended.
    NativeVault legacy(legacyProfileId, _context);
    const bool exists = co_await legacy.exists();
    co_return exists;
}

std::unique_ptr<ProfileRegistry> createPlatformRegistry(const VaultContext &context)
{
    return std::make_unique<NativeProfileRegistry>(context);
}

}  // namespace vorlek
