/*
 * Carries SIGINT and SIGTERM out of signal context through a non-blocking pipe. The constructor
 * publishes the write end and watches the read end before it installs the handlers; handle() then
 * writes one byte, and the event loop calls drain(), which runs the callback.
 */
#include "standalone/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace reverb
{
namespace
{
std::atomic<int> signalPipe{ -1 }; // the write end, read by the handler; lock-free, so signal-safe
static_assert (std::atomic<int>::is_always_lock_free);
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuitRequest) : onQuit (std::move (onQuitRequest))
{
    int ends[2];
    if (pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    signalPipe.store (writeEnd);

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { drain(); });

    struct sigaction action
    {
    };
    action.sa_handler = &QuitSignals::handle;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGINT, &action, &previousInterrupt);
    sigaction (SIGTERM, &action, &previousTerminate);
}

QuitSignals::~QuitSignals()
{
    if (readEnd < 0)
        return;
    // The old handlers come back before the pipe closes, so later signals no longer come here.
    sigaction (SIGINT, &previousInterrupt, nullptr);
    sigaction (SIGTERM, &previousTerminate, nullptr);
    signalPipe.store (-1);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    close (readEnd);
    close (writeEnd);
}

void QuitSignals::handle (int)
{
    // write() may change errno, which the interrupted code may still need.
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0)
    {
        const char byte = 'q';
        [[maybe_unused]] const auto written = write (fd, &byte, 1); // a full pipe already holds a request
    }
    errno = savedErrno;
}

void QuitSignals::drain()
{
    char bytes[64];
    bool requested = false;
    // Emptying the pipe merges several signals into one request; being non-blocking, the last read
    // fails instead of waiting.
    while (read (readEnd, bytes, sizeof (bytes)) > 0)
        requested = true;
    if (requested && onQuit)
        onQuit();
}
} // namespace reverb
