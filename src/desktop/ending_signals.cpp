#include "ending_signals.h"

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vereskon {

namespace {

    constexpr int kEndingSignals[] = { SIGTERM, SIGINT, SIGHUP };

    // The handler's end and the event loop's end of a socket pair: a handler may do little
    // more than write(), so it hands the signal's number to the event loop.
    int channel[2] = { -1, -1 };

    extern "C" void onEndingSignal(int number)
    {
        const int saved = errno;
        // The first signal puts the default back for all of them, so a second one kills.
        struct sigaction fallback { };
        fallback.sa_handler = SIG_DFL;
        for (const int ending : kEndingSignals)
            ::sigaction(ending, &fallback, nullptr);
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(channel[0], &byte, 1);
        errno = saved;
    }

} // namespace

EndingSignals::EndingSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return;
    ::fcntl(channel[0], F_SETFL, O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(channel[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { arrived(); });
    struct sigaction action { };
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    // Calls that the signal interrupts go on.
    action.sa_flags = SA_RESTART;
    for (const int number : kEndingSignals)
        ::sigaction(number, &action, nullptr);
}

EndingSignals::~EndingSignals()
{
    for (const int number : kEndingSignals)
        ::signal(number, SIG_DFL);
    notifier_.reset();
    for (int& fd : channel) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool EndingSignals::received()
{
    unsigned char number = 0;
    if (status_ == 0 && channel[1] >= 0 && ::recv(channel[1], &number, 1, MSG_DONTWAIT) == 1)
        status_ = 128 + number;
    return status_ != 0;
}

void EndingSignals::arrived()
{
    // Every running event loop ends, a modal dialog's too.
    if (received())
        QCoreApplication::exit(status_);
}

} // namespace vereskon
