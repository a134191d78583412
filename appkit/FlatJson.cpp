/*
 * Reads and checks JSON strictly over a range of bytes that needs no terminating null. Its two
 * entry points, readFlatObject for one flat object and isPlainJson for a nested document, move a
 * Reader forward through the same rules for strings, numbers and values, and skip the white space
 * between tokens themselves. A Reader method that fails does not restore the position, so the
 * false is passed straight up and the cursor is dropped. Both entry points also demand that only
 * white space follows the document.
 */
#include "appkit/FlatJson.h"

namespace vendrel::appkit::update::detail
{
namespace
{
constexpr std::size_t kMaxMembers = 32;
constexpr std::size_t kMaxRealIntegerDigits = 18;           // 64-bit readers take the integer part of a real first
constexpr std::size_t kMaxExponentDigits = 4;               // and its exponent into 32 bits
constexpr std::int64_t kMaxExactInteger = 9007199254740991; // 2^53 - 1: beyond it a double loses integers

bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

void skipSpace (Reader& r)
{
    while (r.pos < r.size && isSpace (r.data[r.pos]))
        ++r.pos;
}

// Consumes the byte only on a match, so callers can try one alternative after another.
bool take (Reader& r, char c)
{
    if (r.pos >= r.size || r.data[r.pos] != c)
        return false;
    ++r.pos;
    return true;
}

// Input shorter than the word gives a shorter view and so no match. What follows is left to the
// caller: in "truex" the word matches, and the x then fails as neither comma nor closing bracket.
bool word (Reader& r, std::string_view w)
{
    if (std::string_view (r.data + r.pos, r.size - r.pos).substr (0, w.size()) != w)
        return false;
    r.pos += w.size();
    return true;
}

bool digits (Reader& r)
{
    const auto start = r.pos;
    while (r.pos < r.size && isDigit (r.data[r.pos]))
        ++r.pos;
    return r.pos > start;
}

// After a backslash and 'u': one escaped code point, or a surrogate pair.
bool escapedCodePoint (Reader& r, std::string& out)
{
    unsigned unit = 0;
    // Refuses U+0000, which keeps nulls out of decoded text, and a low surrogate with no high one
    // before it.
    if (! r.hex4 (unit) || unit == 0 || (unit >= 0xdc00 && unit <= 0xdfff))
        return false;
    if (unit >= 0xd800 && unit <= 0xdbff)
    {
        unsigned low = 0;
        if (! take (r, '\\') || ! take (r, 'u') || ! r.hex4 (low) || low < 0xdc00 || low > 0xdfff)
            return false;
        // Each half carries ten bits. The pair d83d, de00 gives 0x10000 + 0x3d * 0x400 + 0x200 =
        // 0x1f600.
        unit = 0x10000 + (unit - 0xd800) * 0x400 + (low - 0xdc00);
    }
    appendUtf8 (out, unit);
    return true;
}
// A real's integer part and exponent, short enough for every reader.
bool isShortReal (std::string_view number)
{
    // Integer digits count from the first nonzero one; in 0.5 that lies behind the point, so the
    // count is 0. Exponent digits count with their leading zeros: 120.5e-07 has 3 integer and 2
    // exponent digits.
    const auto start = number.find_first_of ("123456789");
    const auto end = number.find_first_of (".eE");
    const auto integerDigits = start == std::string_view::npos || start > end ? 0 : end - start;
    const auto exponent = number.find_first_of ("eE");
    const auto exponentDigits =
        exponent == std::string_view::npos ? 0 : number.size() - number.find_first_of ("0123456789", exponent);
    return integerDigits <= kMaxRealIntegerDigits && exponentDigits <= kMaxExponentDigits;
}

// Recurses once per nesting level, so depthLeft also bounds the stack used. Names and values are
// decoded only to check them, and repeated names in an object are not refused here.
bool plainValue (Reader& r, int depthLeft)
{
    skipSpace (r);
    if (r.pos >= r.size)
        return false;
    const char open = r.data[r.pos];
    if (open == '{' || open == '[')
    {
        // Checked before the bracket is consumed, so an empty container needs a level too. A
        // maxDepth of 0 admits only bare values; 1 admits [1] but not [[1]].
        if (depthLeft == 0)
            return false;
        ++r.pos;
        const char close = open == '{' ? '}' : ']';
        skipSpace (r);
        // An empty container is accepted only here. Inside the loop a value must follow each
        // comma, which refuses [1,].
        if (take (r, close))
            return true;
        for (;;)
        {
            if (open == '{')
            {
                std::string name;
                skipSpace (r);
                if (! r.string (name))
                    return false;
                skipSpace (r);
                if (! take (r, ':'))
                    return false;
            }
            if (! plainValue (r, depthLeft - 1))
                return false;
            skipSpace (r);
            if (take (r, close))
                return true;
            if (! take (r, ','))
                return false;
        }
    }

    // The start is remembered because the Reader keeps no value for a real, so its length has to
    // be judged from the source text.
    const auto start = r.pos;
    FlatValue value;
    return r.value (value) && (value.kind != kReal || isShortReal (std::string_view (r.data + start, r.pos - start)));
}
} // namespace

bool isPlainJson (std::string_view json, int maxDepth)
{
    Reader r{ json.data(), json.size(), 0 };
    if (! plainValue (r, maxDepth))
        return false;
    skipSpace (r);
    return r.pos == r.size;
}

// Judges only the first sequence; bytes after it are ignored. Empty input gives 0, like an
// ill-formed one.
std::size_t utf8SequenceLength (std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto b = [&] (std::size_t i) { return (unsigned char) bytes[i]; };
    const unsigned lead = b (0);
    if (lead < 0x80)
        return 1;

    // The lead byte sets the length, and for four leads it also narrows the second byte. Leads
    // 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 lie beyond Unicode, so
    // they give 0. For example, e0 9f bf would spell U+07FF in three bytes where two suffice, and
    // is refused.
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4;
    else
        return 0;
    if (lead == 0xe0)
        low = 0xa0; // overlong
    else if (lead == 0xed)
        high = 0x9f; // surrogates
    else if (lead == 0xf0)
        low = 0x90; // overlong
    else if (lead == 0xf4)
        high = 0x8f; // beyond U+10FFFF

    // The size test must come first: it guards the read of the second byte here and of the later
    // ones in the loop.
    if (bytes.size() < length || b (1) < low || b (1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (b (i) < 0x80 || b (i) > 0xbf)
            return 0;
    return length;
}

// Does not check its argument, so the caller must rule out surrogates and values above 0x10ffff.
// U+20AC takes the three-byte branch and becomes e2 82 ac.
void appendUtf8 (std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80)
    {
        out += (char) codePoint;
    }
    else if (codePoint < 0x800)
    {
        out += (char) (0xc0 | (codePoint >> 6));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
    else if (codePoint < 0x10000)
    {
        out += (char) (0xe0 | (codePoint >> 12));
        out += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (codePoint >> 18));
        out += (char) (0x80 | ((codePoint >> 12) & 0x3f));
        out += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
}

bool Reader::hex4 (unsigned& out)
{
    // Written as a subtraction, which cannot wrap as long as pos stays at or below size.
    if (size - pos < 4)
        return false;
    out = 0;
    for (int i = 0; i < 4; ++i)
    {
        const char c = data[pos++];
        const int digit = isDigit (c)              ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0)
            return false;
        out = out * 16 + (unsigned) digit;
    }
    return true;
}

// Appends to out without clearing it, so callers pass an empty string. On failure out may hold the
// part decoded so far.
bool Reader::string (std::string& out)
{
    if (! take (*this, '"'))
        return false;
    while (pos < size)
    {
        const char c = data[pos];
        if (c == '"')
        {
            ++pos;
            return true;
        }
        // Control characters must be escaped. The cast matters where char is signed, since bytes
        // from 0x80 up would otherwise compare as negative and be refused.
        if ((unsigned char) c < 0x20)
            return false;
        if (c == '\\')
        {
            if (++pos >= size)
                return false;
            const char e = data[pos++];
            switch (e)
            {
                case '"':
                    out += '"';
                    break;
                case '/':
                    out += '/';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    if (! escapedCodePoint (*this, out))
                        return false;
                    break;
                default:
                    return false;
            }
            continue;
        }
        // Copies a whole sequence at a time, so a quote or backslash is only looked for at the
        // start of a character.
        const auto length = utf8SequenceLength (std::string_view (data + pos, size - pos));
        if (length == 0)
            return false;
        out.append (data + pos, length);
        pos += length;
    }
    return false;
}

bool Reader::number (FlatValue& out)
{
    const bool negative = take (*this, '-');
    if (pos >= size || ! isDigit (data[pos]))
        return false;

    std::int64_t value = 0;
    bool tooLarge = false;
    if (data[pos] == '0')
    {
        // A leading zero must stand alone: 0 and 0.5 pass, 01 is refused.
        if (++pos < size && isDigit (data[pos]))
            return false;
    }
    else
    {
        while (pos < size && isDigit (data[pos]))
        {
            if (! tooLarge)
            {
                // The value is at most 2^53 - 1 before this step, so ten times it plus a digit
                // fits easily in 64 bits. Once too large it stops growing, but the digits are
                // still consumed because a point or exponent may yet make the number a real.
                value = value * 10 + (data[pos] - '0');
                tooLarge = value > kMaxExactInteger;
            }
            ++pos;
        }
    }

    bool isReal = false;
    if (take (*this, '.'))
    {
        if (! digits (*this))
            return false;
        isReal = true;
    }
    if (take (*this, 'e') || take (*this, 'E'))
    {
        // Takes one sign at most; after a plus, a minus is left for the digit check to refuse.
        if (! take (*this, '+'))
            take (*this, '-');
        if (! digits (*this))
            return false;
        isReal = true;
    }

    if (isReal)
    {
        out.kind = kReal;
        return true;
    }
    // Only integers are refused for size. 9007199254740992 fails, while 9007199254740992.0 has
    // already returned as a real.
    if (tooLarge)
        return false;
    out.kind = kInteger;
    out.integer = negative ? -value : value;
    return true;
}

// Chooses the kind from the first byte and does not skip white space, so the caller must. The kind
// is set before the rest is checked and means nothing when the result is false. Brackets match no
// branch, which is what keeps readFlatObject flat.
bool Reader::value (FlatValue& out)
{
    if (pos >= size)
        return false;
    const char c = data[pos];
    if (c == '"')
    {
        out.kind = kString;
        return string (out.text);
    }
    if (c == '-' || isDigit (c))
        return number (out);
    if (c == 't' || c == 'f')
    {
        out.kind = kBoolean;
        out.flag = c == 't';
        return word (*this, out.flag ? "true" : "false");
    }
    if (c == 'n')
    {
        out.kind = kNull;
        return word (*this, "null");
    }
    return false;
}

// On failure out may still hold the members read before the fault, so callers must go by the
// result.
bool readFlatObject (std::string_view json, std::vector<Member>& out)
{
    out.clear();
    Reader r{ json.data(), json.size(), 0 };
    skipSpace (r);
    if (! take (r, '{'))
        return false;
    skipSpace (r);
    if (! take (r, '}'))
    {
        for (;;)
        {
            skipSpace (r);
            // The limit is tested before a member is read, so 32 members pass and the start of a
            // 33rd fails the read.
            if (r.pos >= r.size || r.data[r.pos] != '"' || out.size() >= kMaxMembers)
                return false;
            Member member;
            if (! r.string (member.name))
                return false;
            for (const auto& earlier : out)
                if (earlier.name == member.name)
                    return false;
            skipSpace (r);
            if (! take (r, ':'))
                return false;
            skipSpace (r);
            if (! r.value (member.value))
                return false;
            out.push_back (std::move (member));
            skipSpace (r);
            // After a comma the loop demands another quoted name, so a trailing comma as in
            // {"a":1,} is refused.
            if (take (r, ','))
                continue;
            if (take (r, '}'))
                break;
            return false;
        }
    }
    skipSpace (r);
    return r.pos == r.size;
}
} // namespace vendrel::appkit::update::detail
