#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vendrel::appkit::update::detail
{
// The kinds of a flat value.
constexpr int kString = 0;
constexpr int kInteger = 1;
constexpr int kReal = 2;
constexpr int kBoolean = 3;
constexpr int kNull = 4;

/** One plain value of a flat object. A real number is checked but its value is not kept. */
struct FlatValue
{
    int kind = kNull;
    std::string text; // UTF-8
    std::int64_t integer = 0;
    bool flag = false;
};

struct Member
{
    std::string name; // decoded UTF-8
    FlatValue value;
};

/** A cursor over the bytes of a flat object. Each operation starts on the first byte of what it reads
    and leaves the position after it; a false result fails the whole read. */
struct Reader
{
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;

    bool string (std::string& out);
    bool value (FlatValue& out);
    bool hex4 (unsigned& out);
    bool number (FlatValue& out);
};

/** Reads one JSON object of at most 32 members with unique names and plain values (no nesting), strict
    strings, numbers and UTF-8; refuses anything else as a whole. Pure; any thread. */
bool readFlatObject (std::string_view json, std::vector<Member>& out);

/** True for one strict JSON document nested at most maxDepth deep whose numbers a 64-bit reader takes without
    overflow (at most 2^53 - 1 as integers, 18 integer and 4 exponent digits as reals). Pure; any thread. */
bool isPlainJson (std::string_view json, int maxDepth);

/** Appends the UTF-8 form of a Unicode scalar value. */
void appendUtf8 (std::string& out, unsigned codePoint);

/** The length of the well-formed UTF-8 sequence at the start of bytes, or 0 when it is ill-formed or cut. */
std::size_t utf8SequenceLength (std::string_view bytes);
} // namespace vendrel::appkit::update::detail
