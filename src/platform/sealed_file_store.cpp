#include "platform/sealed_file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <utility>

namespace vorlek {

namespace {

using Json = nlohmann::ordered_json;

ProtectedStoreUnavailable damagedStore()
{
    return ProtectedStoreUnavailable(QStringLiteral("O armazenamento protegido do aplicativo está danificado."));
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
}

QMap<QString, QString> decodeEntries(const QByteArray &plain)
{
    const Json document = Json::parse(plain.cbegin(), plain.cend(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw damagedStore();
    }
    QMap<QString, QString> entries;
    for (const auto &[name, value] : document.items()) {
        if (!value.is_string()) {
            throw damagedStore();
        }
        entries.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
    return entries;
}

QByteArray encodeEntries(const QMap<QString, QString> &entries)
{
    Json document = Json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        document[it.key().toStdString()] = it.value().toStdString();
    }
    return QByteArray::fromStdString(document.dump());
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
    co_await _sealer->prepare(QFileInfo::exists(filePath()));
}

QMap<QString, QString> SealedFileStore::load() const
{
    QFile file(filePath());
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ProtectedStoreUnavailable();
    }
    QByteArray plain = _sealer->unseal(file.readAll());
    const QMap<QString, QString> entries = decodeEntries(plain);
    wipe(plain);
    return entries;
}

void SealedFileStore::save(const QMap<QString, QString> &entries) const
{
    QByteArray plain = encodeEntries(entries);
    const QByteArray sealed = _sealer->seal(plain);
    wipe(plain);
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(sealed) != sealed.size() || !file.commit()) {
        throw ProtectedStoreUnavailable(QStringLiteral("Não foi possível gravar o armazenamento protegido do aplicativo."));
    }
}

QCoro::Task<std::optional<QString>> SealedFileStore::read(QString name)
{
    co_await prepare();
    const QMap<QString, QString> entries = load();
    const auto found = entries.constFind(name);
    co_return found == entries.cend() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<void> SealedFileStore::write(QString name, QString value)
{
    co_await prepare();
    QMap<QString, QString> entries = load();
    entries.insert(name, value);
    save(entries);
}

QCoro::Task<void> SealedFileStore::remove(QString name)
{
    co_await prepare();
    QMap<QString, QString> entries = load();
    if (entries.remove(name) > 0) {
        save(entries);
    }
}

QCoro::Task<QMap<QString, QString>> SealedFileStore::readAll()
{
    co_await prepare();
    QMap<QString, QString> entries = load();
    co_return entries;
}

}  // namespace vorlek
