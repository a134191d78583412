/*
 * Replaces the global allocation functions and the mutex lock for the whole binary, so that a
 * thread can be asked how much it allocated and locked over a stretch of code. The replacements
 * pass the work on to the real functions and add to per-thread counters while a guard is open on
 * that thread. A guard notes the counters when it is made and reports the difference. One that
 * keeps callers also has a stack trace stored for each counted allocation until the table is full.
 * Names are looked up only when the allocations outside given callers are asked for, since that
 * runs a child process and allocates itself.
 */
#include "tests/support/RealtimeGuard.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <memory>
#include <new>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A depth and not a flag, so that guards may nest on a thread: counting goes on until the
// outermost one closes. The two counters below are never reset; each guard subtracts what it found
// at its start.
thread_local int guardDepth = 0;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

// The callers of each allocation while a guard keeps them: fixed storage, since it is filled inside the allocator.
constexpr int kKeptFrames = 40;
// Allocations beyond this number still raise the count but leave no callers, so
// allocationsOutside() cannot report them.
constexpr int kKeptAllocations = 4096;
struct Callers
{
    void* frames[kKeptFrames];
    int count;
};
Callers keptCallers[kKeptAllocations];
thread_local int keptCount = 0;
thread_local bool keepingCallers = false;
// Set while backtrace() runs: an allocation made by the unwinder would otherwise come back into
// keepCallers() and be counted as the test's own.
thread_local bool inBacktrace = false;

void keepCallers() noexcept
{
    if (! keepingCallers || inBacktrace || keptCount >= kKeptAllocations)
        return;
    inBacktrace = true;
    auto& kept = keptCallers[keptCount++];
    kept.count = backtrace (kept.frames, kKeptFrames);
    inBacktrace = false;
}

// Where the C allocator is interposed below, it counts for operator new as well.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCountsMalloc = false;
#else
// allocate() gets its memory from malloc, which counts for itself when interposed. Counting in
// operator new as well would make one new expression count twice.
constexpr bool kCountsMalloc = true;
#endif

void countAllocation() noexcept
{
    if (guardDepth > 0 && ! inBacktrace)
    {
        ++allocationCount;
        keepCallers();
    }
}

std::string toHex (std::uintptr_t value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%llx", (unsigned long long) value);
    return text;
}

void countOperatorNew() noexcept
{
    if (! kCountsMalloc)
        countAllocation();
}

// malloc may answer a size of zero with null, which would look like a failure here, while operator
// new must return a non-null pointer; hence the one byte.
void* allocate (std::size_t size)
{
    countOperatorNew();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countOperatorNew();
    const auto align = static_cast<std::size_t> (alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc is specified to want: 100 bytes
    // at 64 give (100 + 63) / 64 * 64 = 128. A size of zero stays zero and is replaced by one full
    // alignment unit below.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
// Every form of new above takes its memory from malloc or aligned_alloc, and free accepts both, so
// the size and alignment passed to the other forms of delete can be ignored. Releasing memory is
// not counted.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

// The C allocator too, which JUCE's containers, images and paths use: glibc's own entry points do the work. A
// sanitizer's runtime owns these names, so there only operator new is counted.
#if ! (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }
    void* calloc (std::size_t count, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }
    void* realloc (void* p, std::size_t size)
    {
        countAllocation();
        return __libc_realloc (p, size);
    }
    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }
    // Counts through memalign above; a countAllocation() here would count the call twice.
    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        return memalign (alignment, size);
    }
    // Reports failure by its return value, as POSIX has it, and accepts a null result when nothing
    // was asked for.
    int posix_memalign (void** p, std::size_t alignment, std::size_t size)
    {
        *p = memalign (alignment, size);
        return *p != nullptr || size == 0 ? 0 : ENOMEM;
    }
}
#endif

// Interposed for the whole binary: std::mutex, JUCE's CriticalSection and friends all land here.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFn = int (*) (pthread_mutex_t*);
    // RTLD_NEXT looks past this definition to the library's own; a plain call by name would
    // recurse without end. The lookup is done once, on the first lock.
    static const auto real = reinterpret_cast<LockFn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    // Counted before the call, so a lock counts whether or not it has to wait.
    if (guardDepth > 0)
        ++lockCount;
    return real (mutex);
}

namespace
{
// The names of each kept allocation's callers, innermost first, with the functions inlined into them: the test
// binary's own through addr2line (static and inlined functions have no exported symbol), a library's through its
// dynamic symbols.
std::vector<std::vector<std::string>> callerNames (const Callers* kept, int count)
{
    // The load address of this binary, found through a function known to be in it, tells its own
    // frames from those of libraries.
    Dl_info self{};
    dladdr (reinterpret_cast<void*> (&keepCallers), &self);
    std::vector<std::vector<std::string>> trails ((std::size_t) count);
    // By offset in the binary, kept from call to call: addr2line reads the binary's debug information each time.
    static std::map<std::uintptr_t, std::vector<std::string>> inBinary;
    std::string addresses;
    for (int i = 0; i < count; ++i)
        for (int f = 0; f < kept[i].count; ++f)
        {
            Dl_info info{};
            if (dladdr (kept[i].frames[f], &info) == 0 || info.dli_fbase != self.dli_fbase)
                continue;
            // A return address: the call is the instruction before it.
            const auto offset = reinterpret_cast<std::uintptr_t> (kept[i].frames[f])
                                - reinterpret_cast<std::uintptr_t> (self.dli_fbase) - 1;
            // emplace() succeeds only for an offset not met before, so addr2line is asked about
            // each one once. With a load address of 0x1000, a return address of 0x1235 is looked
            // up as 0x234.
            if (inBinary.emplace (offset, std::vector<std::string>()).second)
                addresses += "0x" + toHex (offset) + "\n";
        }

    char list[] = "/tmp/realtime-guard-XXXXXX";
    const int fd = addresses.empty() ? -1 : mkstemp (list);
    if (fd >= 0)
    {
        [[maybe_unused]] const auto written = write (fd, addresses.data(), addresses.size());
        close (fd);
        // The process id is spelled out because /proc/self would mean addr2line itself in the
        // child process.
        const std::string command = "addr2line -a -f -i -C -e /proc/" + std::to_string (getpid()) + "/exe < " + list;
        if (FILE* out = popen (command.c_str(), "r"))
        {
            // Each address, then a function and its place for each function inlined there, outermost last.
            char line[4096];
            std::vector<std::string>* names = nullptr;
            bool isName = true;
            while (std::fgets (line, sizeof (line), out) != nullptr)
            {
                std::string text (line);
                text.erase (text.find_last_not_of ('\n') + 1);
                // With -a each answer opens with its address, which selects the entry to fill. The
                // lines after it alternate between function and place, and isName keeps only the
                // functions.
                if (text.rfind ("0x", 0) == 0)
                {
                    const auto found = inBinary.find (std::stoull (text, nullptr, 16));
                    names = found == inBinary.end() ? nullptr : &found->second;
                    isName = true;
                    continue;
                }
                if (names != nullptr && isName)
                    names->push_back (text);
                isName = ! isName;
            }
            pclose (out);
        }
        unlink (list);
    }

    // A second pass, now that the names are known, joins them frame by frame, which keeps each
    // trail innermost first.
    for (int i = 0; i < count; ++i)
        for (int f = 0; f < kept[i].count; ++f)
        {
            Dl_info info{};
            if (dladdr (kept[i].frames[f], &info) == 0)
                continue;
            if (info.dli_fbase == self.dli_fbase)
            {
                const auto& names = inBinary[reinterpret_cast<std::uintptr_t> (kept[i].frames[f])
                                             - reinterpret_cast<std::uintptr_t> (self.dli_fbase) - 1];
                trails[(std::size_t) i].insert (trails[(std::size_t) i].end(), names.begin(), names.end());
            }
            else if (info.dli_sname != nullptr)
            {
                int status = 0;
                const std::unique_ptr<char, decltype (&std::free)> plain (
                    abi::__cxa_demangle (info.dli_sname, nullptr, nullptr, &status), &std::free);
                // Demangling fails for a plain C symbol, which is then used as it stands.
                trails[(std::size_t) i].push_back (status == 0 ? plain.get() : info.dli_sname);
            }
        }
    return trails;
}
} // namespace

namespace testing_support
{
RealtimeGuard::RealtimeGuard (bool keep) noexcept : allocationsAtStart (allocationCount), locksAtStart (lockCount)
{
    if (keep)
    {
        void* warm[1];
        backtrace (warm, 1); // its first call loads the unwinder, which allocates
        keptCount = 0;
        keepingCallers = true;
    }
    // Raised last, so that what the warm-up call allocates is not counted.
    ++guardDepth;
}

RealtimeGuard::~RealtimeGuard()
{
    --guardDepth;
    keepingCallers = false;
}

int RealtimeGuard::allocations() const noexcept
{
    return allocationCount - allocationsAtStart;
}
int RealtimeGuard::locks() const noexcept
{
    return lockCount - locksAtStart;
}

int RealtimeGuard::allocationsOutside (std::initializer_list<const char*> callers) const
{
    // Looking the names up allocates: not counted.
    const int depth = guardDepth;
    // With the depth at zero countAllocation() does nothing, so the table of callers also stays
    // unchanged while it is being read. The depth is put back before returning.
    guardDepth = 0;
    const auto trails = callerNames (keptCallers, keptCount);
    int left = 0;
    for (const auto& trail : trails)
    {
        bool letOff = false;
        std::string shown;
        for (const auto& name : trail)
        {
            // A match at position 0 is a prefix test, and one matching frame anywhere in the trail
            // lets the allocation off: "guard_probe::" covers every function in that namespace.
            // With no callers given, or no names found for a trail, the allocation is left.
            for (const char* caller : callers)
                letOff = letOff || name.rfind (caller, 0) == 0;
            shown += "\n    " + name;
        }
        if (! letOff)
        {
            ++left;
            std::fprintf (stderr, "an allocation, from:%s\n", shown.c_str());
        }
    }
    guardDepth = depth;
    return left;
}
} // namespace testing_support
