#pragma once

namespace testing_support
{
/** While alive, counts the threads started from the constructing thread; built to refuse, it makes each of
    those starts fail instead, as pthread_create does when the system has no thread left to give (EAGAIN).
    Linked into a test binary, it interposes pthread_create; threads started elsewhere pass untouched. */
class ThreadWatch
{
public:
    explicit ThreadWatch (bool refuseStarts = false) noexcept;
    ~ThreadWatch();

    ThreadWatch (const ThreadWatch&) = delete;
    ThreadWatch& operator= (const ThreadWatch&) = delete;

    /** Threads started from this thread since construction. */
    int started() const noexcept;

    /** Threads started under any watch whose function has not returned yet; a joined thread is done. */
    static int running() noexcept;

private:
    int startedAtStart;
    bool refusing;
};
} // namespace testing_support
