/*
 * Wraps the two DPAPI calls so that callers deal in byte vectors and an empty optional instead of
 * Windows blobs and error codes. Both directions share `blobOf` for the input and `takeBlob` for
 * the output.
 */
#include "platform/windows/dpapi_blob.h"

#include <windows.h>
#include <dpapi.h>

#include <memory>

namespace vorlek::platform {

namespace {

struct LocalFreeDeleter {
    void operator()(BYTE *bytes) const { LocalFree(bytes); }
};

// `DATA_BLOB` has no const form, hence the cast; the blob serves as input only.
DATA_BLOB blobOf(const unsigned char *data, std::size_t size)
{
    return DATA_BLOB{static_cast<DWORD>(size), const_cast<BYTE *>(data)};
}

std::vector<unsigned char> takeBlob(DATA_BLOB &blob)
{
    // Windows allocates the output with LocalAlloc. Owning it before the copy frees it even if the
    // vector's allocation throws, and the wipe below still runs before the release.
    const std::unique_ptr<BYTE, LocalFreeDeleter> owned(blob.pbData);
    std::vector<unsigned char> bytes(blob.pbData, blob.pbData + blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    return bytes;
}

}  // namespace

std::optional<std::vector<unsigned char>> protectForCurrentUser(const unsigned char *data, std::size_t size)
{
    DATA_BLOB input = blobOf(data, size);
    DATA_BLOB output{};
    // A blob's length is 32 bits: 4294967296 bytes would be cast to 0. The size test comes first,
    // so the call is never made with a shortened length.
    if (size > MAXDWORD || !CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
        return std::nullopt;
    }
    return takeBlob(output);
}

std::optional<std::vector<unsigned char>> unprotectForCurrentUser(const unsigned char *data, std::size_t size)
{
    DATA_BLOB input = blobOf(data, size);
    DATA_BLOB output{};
    // The same length limit as for protecting, tested before the call.
    if (size > MAXDWORD || !CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
        return std::nullopt;
    }
    return takeBlob(output);
}

void wipe(std::vector<unsigned char> &bytes)
{
    SecureZeroMemory(bytes.data(), bytes.size());
}

}  // namespace vorlek::platform
