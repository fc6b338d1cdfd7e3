/*
 * Adapts the DPAPI functions to the store's sealer interface, converting between QByteArray and
 * byte vectors and turning an empty result into `ProtectedStoreUnavailable`.
 */
#include "platform/windows/dpapi_sealer.h"

#include "platform/windows/dpapi_blob.h"

namespace vorlek {

namespace {

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// The vector is wiped after the copy, leaving the returned array as the only one of the two that
// holds the content.
QByteArray takeBytes(std::vector<unsigned char> &bytes)
{
    QByteArray copy(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    platform::wipe(bytes);
    return copy;
}

}  // namespace

// Windows manages the key, so there is none to make or lose and the flag does not matter.
QCoro::Task<void> DpapiSealer::prepare(bool)
{
    co_return;
}

QByteArray DpapiSealer::seal(const QByteArray &plain) const
{
    auto sealed = platform::protectForCurrentUser(bytesOf(plain), static_cast<std::size_t>(plain.size()));
    if (!sealed) {
        throw ProtectedStoreUnavailable();
    }
    return takeBytes(*sealed);
}

QByteArray DpapiSealer::unseal(const QByteArray &sealed) const
{
    auto plain = platform::unprotectForCurrentUser(bytesOf(sealed), static_cast<std::size_t>(sealed.size()));
    // Data that does not open is reported as damage, whatever the cause; DPAPI's own error code is
    // not passed on.
    if (!plain) {
        throw ProtectedStoreUnavailable(QStringLiteral("O armazenamento protegido do aplicativo está danificado."));
    }
    return takeBytes(*plain);
}

}  // namespace vorlek
