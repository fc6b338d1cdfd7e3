/*
 * Reads the notification address from the environment, clears the variable and sends one datagram
 * to that socket. Every failure is silent, so start-up never depends on the notification.
 */
#include "runner/readiness.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace vorlek::runner {

#ifdef Q_OS_UNIX
namespace {

void sendReady(const QByteArray &path)
{
    sockaddr_un address{};
    // A path or, after '@', a name in the abstract namespace; neither may fill the whole field.
    if (path.isEmpty() || (path[0] != '/' && path[0] != '@') || path.size() >= qsizetype(sizeof(address.sun_path))) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (path[0] == '@') {
        address.sun_path[0] = '\0';
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    constexpr char ready[] = "READY=1";
    // The length covers just the name, because trailing zero bytes would count as part of an
    // abstract name: "@abc" adds 4 bytes to the offset, its '@' having become the leading zero.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(path.size()));
    [[maybe_unused]] const auto sent = ::sendto(fd, ready, sizeof(ready) - 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&address), length);
    ::close(fd);
}

}  // namespace

void announceReady()
{
    // qgetenv returns a copy, so the path outlives the unset below.
    const QByteArray path = qgetenv("NOTIFY_SOCKET");
    qunsetenv("NOTIFY_SOCKET");
    sendReady(path);
}
#else
void announceReady() {}
#endif

}  // namespace vorlek::runner
