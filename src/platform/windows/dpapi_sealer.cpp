#include "platform/windows/dpapi_sealer.h"

#include <windows.h>
#include <dpapi.h>

#include <memory>

namespace vorlek {

namespace {

struct LocalFreeDeleter {
    void operator()(BYTE *bytes) const { LocalFree(bytes); }
};

DATA_BLOB blobOf(const QByteArray &bytes)
{
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData()))};
}

QByteArray takeBlob(DATA_BLOB &blob)
{
    const std::unique_ptr<BYTE, LocalFreeDeleter> owned(blob.pbData);
    QByteArray bytes(reinterpret_cast<const char *>(blob.pbData), static_cast<qsizetype>(blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    return bytes;
}

}  // namespace

QCoro::Task<void> DpapiSealer::prepare(bool)
{
    co_return;
}

QByteArray DpapiSealer::seal(const QByteArray &plain) const
{
    DATA_BLOB input = blobOf(plain);
    DATA_BLOB output{};
    if (!CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
        throw ProtectedStoreUnavailable();
    }
    return takeBlob(output);
}

QByteArray DpapiSealer::unseal(const QByteArray &sealed) const
{
    DATA_BLOB input = blobOf(sealed);
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
        throw ProtectedStoreUnavailable(QStringLiteral("O armazenamento protegido do aplicativo está danificado."));
    }
    return takeBlob(output);
}

}  // namespace vorlek
