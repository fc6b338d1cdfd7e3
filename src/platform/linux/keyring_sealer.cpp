/*
 * Fetches the master key from the system keyring, or creates it, then encrypts and decrypts the
 * store's bytes with it. prepare must succeed before seal or unseal, since both throw while the
 * key is empty. The fetch is shared: the first caller runs it and later ones wait for its signal.
 * A missing key is replaced only when no store file exists, because a fresh key could never open
 * data sealed under the old one.
 */
#include "platform/linux/keyring_sealer.h"

#include "build_config.h"
#include "core/crypto/aes_gcm.h"
#include "core/crypto/random_bytes.h"

#include <QCoroSignal>

#include <openssl/crypto.h>
#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace vorlek {

namespace {

// Leaves the deletion to the event loop: the waiting coroutine can resume inside the job's own
// signal, where a direct delete would destroy the emitting object.
struct LaterDeleter {
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<typename JobType>
using JobPointer = std::unique_ptr<JobType, LaterDeleter>;

// A job that is deleted only after its finished signal has returned.
template<typename JobType>
JobPointer<JobType> makeJob(const QString &service)
{
    JobPointer<JobType> job(new JobType(service));
    // The returned pointer owns the job, whose error and data are still read after it finishes, so
    // it must not delete itself.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(KeyringSealer::itemKey);
    return job;
}

template<typename JobType>
QCoro::Task<void> finish(JobType *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

ProtectedStoreUnavailable keyLost()
{
    return ProtectedStoreUnavailable(QStringLiteral(
        "A chave do armazenamento protegido não está no chaveiro do sistema; os dados guardados não podem ser lidos."));
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
}

}  // namespace

KeyringSealer::KeyringSealer(QString service) : _service(std::move(service)) {}

QString KeyringSealer::defaultService()
{
    return QString::fromUtf8(build::companyName) + u'.' + QString::fromUtf8(build::productName);
}

QCoro::Task<void> KeyringSealer::prepare(bool storeFileExists)
{
    if (_key) {
        co_return;
    }
    if (_fetching) {
        co_await qCoro(this, &KeyringSealer::fetchFinished);
        // The signal carries no result, so a key that is still empty means the fetch failed.
        if (!_key) {
            throw ProtectedStoreUnavailable();
        }
        co_return;
    }
    _fetching = true;
    // The error is held until the flag is down and the waiters are woken; raised at once, it would
    // leave them waiting forever.
    std::exception_ptr failure;
    try {
        co_await fetchKey(storeFileExists);
    } catch (...) {
        failure = std::current_exception();
    }
    _fetching = false;
    Q_EMIT fetchFinished();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> KeyringSealer::fetchKey(bool storeFileExists)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(_service);
    co_await finish(job.get());
    if (job->error() == QKeychain::EntryNotFound) {
        if (storeFileExists) {
            throw keyLost();
        }
        co_await createKey();
        co_return;
    }
    if (job->error() != QKeychain::NoError) {
        throw ProtectedStoreUnavailable();
    }
    QByteArray bytes = job->binaryData();
    // A key of another length counts as lost even when no store file exists.
    if (bytes.size() != crypto::SecretKey::size) {
        wipe(bytes);
        throw keyLost();
    }
    _key = crypto::SecretKey::fromBytes(bytes);
    wipe(bytes);
}

QCoro::Task<void> KeyringSealer::createKey()
{
    QByteArray bytes = crypto::randomBytes(crypto::SecretKey::size);
    const auto job = makeJob<QKeychain::WritePasswordJob>(_service);
    job->setBinaryData(bytes);
    co_await finish(job.get());
    if (job->error() != QKeychain::NoError) {
        wipe(bytes);
        throw ProtectedStoreUnavailable();
    }
    // Kept only after the keyring confirms the write, so nothing is sealed under a key that a
    // restart would not find.
    _key = crypto::SecretKey::fromBytes(bytes);
    wipe(bytes);
}

QByteArray KeyringSealer::seal(const QByteArray &plain) const
{
    // GCM needs a fresh nonce for each message under one key; it is stored in front so that unseal
    // can find it.
    const QByteArray nonce = crypto::randomBytes(crypto::AesGcm::nonceSize);
    const crypto::AesGcm::Sealed sealed = crypto::AesGcm::encrypt(_key.value(), nonce, plain);
    return nonce + sealed.tag + sealed.ciphertext;
}

QByteArray KeyringSealer::unseal(const QByteArray &sealed) const
{
    constexpr qsizetype header = crypto::AesGcm::nonceSize + crypto::AesGcm::tagSize;
    if (sealed.size() < header) {
        throw ProtectedStoreUnavailable(QStringLiteral("O armazenamento protegido do aplicativo está danificado."));
    }
    const QByteArrayView view(sealed);
    std::optional<QByteArray> plain =
        crypto::AesGcm::decrypt(_key.value(), view.first(crypto::AesGcm::nonceSize), view.sliced(header),
                                view.sliced(crypto::AesGcm::nonceSize, crypto::AesGcm::tagSize));
    // A wrong key and altered bytes fail the tag check alike, so both end in this error.
    if (!plain) {
        throw ProtectedStoreUnavailable(QStringLiteral("O armazenamento protegido do aplicativo está danificado."));
    }
    return *std::move(plain);
}

}  // namespace vorlek
