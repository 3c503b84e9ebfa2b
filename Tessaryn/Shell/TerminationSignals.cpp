/*
 * Carries termination signals from handler context to the event loop through a pipe held in
 * file-level state, since a signal handler cannot reach an object. The handler writes one byte per
 * signal, the notifier wakes readPipe(), and that emits received() for each byte. The handlers are
 * in place only while the pipe is open, which fixes the order of steps in both constructor and
 * destructor.
 */
#include "Shell/TerminationSignals.h"

#include "Platform/AppIdentity.h"
#include "Platform/Log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Tessaryn {
namespace {

constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends: read on the GUI thread, written by the handler.
int pipeEnds[2] = {-1, -1};

extern "C" void writeSignalNumber(int signalNumber)
{
    // Only async-signal-safe calls here; errno is the interrupted code's.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // The write end does not block: with a full pipe the byte is dropped instead of hanging the
    // interrupted thread.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

void setAction(int signalNumber, void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(pipeEnds[0] < 0); // one per process
    // Without asserts, a second object stays inert: its m_notifier is null, so its destructor
    // leaves the first one's pipe and handlers alone.
    if (pipeEnds[0] >= 0)
        return;
    // Close-on-exec keeps the pipe out of programs this process starts.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        Platform::Logger(QLatin1String(Platform::appIdentifier), QStringLiteral("signals"))
            .error(QStringLiteral("Termination signals keep their default action: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    for (const int signalNumber : handledSignals)
        setAction(signalNumber, &writeSignalNumber);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Default actions return first, so no handler can write to a closed, perhaps reused,
    // descriptor.
    for (const int signalNumber : handledSignals)
        setAction(signalNumber, SIG_DFL);
    // The notifier must go before the descriptor it watches is closed.
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char numbers[16];
    ssize_t count;
    // Drains the pipe, up to 16 signals a read; once it is empty the non-blocking read returns -1
    // and ends the loop instead of freezing the GUI thread.
    while ((count = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(numbers[i]);
    }
}

} // namespace Tessaryn
