#pragma once

namespace testing_support
{
/** While alive, counts heap allocations and mutex locks made on the constructing thread.
    Linked into a test binary, it replaces the global operator new and interposes
    pthread_mutex_lock, so any allocation or blocking lock on the audio path is seen. */
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard();

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

    int allocations() const noexcept;
    int locks() const noexcept;

private:
    int allocationsAtStart;
    int locksAtStart;
};
} // namespace testing_support
