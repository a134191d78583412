#pragma once

#include <functional>
#include <signal.h>

namespace reverb
{
/** Turns SIGINT and SIGTERM into a quit request on the message thread, so that a terminal's Ctrl-C or
    a desktop's logout ends the program the way a system quit request does, state saved. The handler
    only writes to a pipe that the message loop watches. At most one exists at a time. Message thread. */
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequest);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    static void handle (int signal);
    void drain();

    std::function<void()> onQuit;
    int readEnd = -1;
    int writeEnd = -1;
    struct sigaction previousInterrupt
    {
    };
    struct sigaction previousTerminate
    {
    };
};
} // namespace reverb
