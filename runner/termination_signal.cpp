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
// The one descriptor a signal handler may write to; set once before the handlers exist.
int signalWriteEnd = -1;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalWriteEnd, &byte, 1);
}
}  // namespace

void closeOnTerminationSignal(QWidget &window)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        return;
    }
    signalWriteEnd = fds[0];
    auto *notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, fd = fds[1]] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(fd, &byte, 1);
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}
#else
void closeOnTerminationSignal(QWidget &) {}
#endif

}  // namespace vorlek::runner
