#include "data/backup/packed_rows.h"

namespace vorlek::packed_rows {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts at a byte of 0x80 or more (the
// table of the Unicode standard: no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
int sequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = *at;
    const auto left = end - at;
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && isContinuation(at[1]) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(at[1]) || !isContinuation(at[2])) {
            return 0;
        }
        if ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F)) {
            return 0;
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(at[1]) || !isContinuation(at[2]) || !isContinuation(at[3])) {
            return 0;
        }
        if ((lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

}  // namespace

bool comesBackFromQString(std::string_view utf8)
{
    if (utf8.starts_with("\xEF\xBB\xBF")) {
        return false;
    }
    const auto *at = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = at + utf8.size();
    while (at < end) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const int length = sequenceLength(at, end);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace vorlek::packed_rows
