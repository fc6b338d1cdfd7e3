// Registry reader: any text gives a list or a format error, and a load, save and load reads the
// same list and writes the same text.
#include "core/errors.h"
#include "data/vault/profile_list.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const vorlek::ProfileList list = vorlek::ProfileList::decode(text);
        const QString saved = list.encode();
        const vorlek::ProfileList again = vorlek::ProfileList::decode(saved);
        if (!(again == list) || again.encode() != saved) {
            __builtin_trap();
        }
    } catch (const vorlek::FormatError &) {
    }
    return 0;
}
