#pragma once

#include <initializer_list>

namespace testing_support
{
/** While alive, counts heap allocations and mutex locks made on the constructing thread.
    Linked into a test binary, it replaces the global operator new and interposes malloc and its kin (but for a
    sanitizer's build, whose runtime owns them) and pthread_mutex_lock, so any allocation or blocking lock on the
    audio path is seen. */
class RealtimeGuard
{
public:
    /** With `keepCallers`, each allocation's callers are kept, for `allocationsOutside`. */
    explicit RealtimeGuard (bool keepCallers = false) noexcept;
    ~RealtimeGuard();

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

    int allocations() const noexcept;
    int locks() const noexcept;

    /** The allocations, of those whose callers were kept, that no function whose demangled name begins with one
        of `callers` made, directly or through others: what is left once named library calls that must allocate
        are let off. Functions inlined into a caller count as its callers too; the binary's names are read with
        addr2line. A call handed on as a jump leaves no frame of its own: name the function it jumps to. Each
        allocation left is printed with its callers. */
    int allocationsOutside (std::initializer_list<const char*> callers) const;

private:
    int allocationsAtStart;
    int locksAtStart;
};
} // namespace testing_support
