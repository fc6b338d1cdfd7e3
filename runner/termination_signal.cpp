#include "runner/termination_signal.h"

#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vorlek::runner {

#ifdef Q_OS_UNIX
namespace {
// The pair a signal handler writes its requests to: set once, before the handlers exist, and
// kept for the life of the process. A signal handler can reach nothing but a plain descriptor.
int requestWriteEnd = -1;
int requestReadEnd = -1;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(requestWriteEnd, &byte, 1);
}
}  // namespace

void holdTerminationRequests()
{
    if (requestReadEnd >= 0) {
        return;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        return;
    }
    requestWriteEnd = fds[0];
    requestReadEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

void closeOnTerminationSignal(QWidget &window)
{
    holdTerminationRequests();
    if (requestReadEnd < 0) {
        return;
    }
    // The bytes written meanwhile wait in the pair; the notifier reports them at its first turn.
    auto *notifier = new QSocketNotifier(requestReadEnd, QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(requestReadEnd, &byte, 1);
        window.close();
    });
}
#else
void holdTerminationRequests() {}
void closeOnTerminationSignal(QWidget &) {}
#endif

}  // namespace vorlek::runner
