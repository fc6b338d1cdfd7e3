// The loopback listener's reading of a request head. Any local process can connect while a
// sign-in waits, so any bytes must give one of its outcomes; only a request that carries our
// state with a code or an error may end the wait, and what it hands on encodes and decodes
// to the same fields.
#include "data/sync/loopback_listener.h"
#include "support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using vorlek::LoopbackRequest;
    using Kind = LoopbackRequest::Kind;
    // The seeds' redirects carry this state.
    static const QString state = QStringLiteral("5e1f0a9c");
    constexpr qsizetype longestHead = 16 * 1024;

    const QByteArray head = vorlek::fuzz::bytesOf(data, size);
    const LoopbackRequest request = vorlek::readLoopbackRequest(head, state);
    if ((request.kind == Kind::tooLong) != (head.size() > longestHead)) {
        vorlek::fuzz::fail();
    }
    if (request.kind != Kind::tooLong && (request.kind == Kind::incomplete) == head.contains("\r\n\r\n")) {
        vorlek::fuzz::fail();
    }
    const vorlek::FormFields &fields = request.fields;
    const bool carriesAnswer = vorlek::formValue(fields, QStringLiteral("code")) || vorlek::formValue(fields, QStringLiteral("error"));
    const bool ours = vorlek::formValue(fields, QStringLiteral("state")) == state;
    if ((request.kind == Kind::answer && !(carriesAnswer && ours)) || (request.kind == Kind::foreign && !(carriesAnswer && !ours))
        || (request.kind != Kind::answer && request.kind != Kind::foreign && !fields.isEmpty())) {
        vorlek::fuzz::fail();
    }
    if (vorlek::formDecode(vorlek::formEncode(fields)) != fields) {
        vorlek::fuzz::fail();
    }
    return 0;
}
