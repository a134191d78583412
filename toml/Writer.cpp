/*
 * Turns a table tree into TOML text, or only measures that text, through one set of templated
 * methods whose output is either a string or a byte count. Each table is written in three passes:
 * plain values, then sub-tables under their own headings, then arrays of tables, with recursion
 * for the nested ones. Every piece goes through put or putPath, so both forms advance alike.
 * Errors and exceeded limits set a shared failed flag that is never cleared; callers test it after
 * each step and unwind, and write then discards the partial text.
 */
#include "toml/Writer.h"

#include "toml/Utf8.h"

#include <charconv>

namespace vendrel::toml
{
namespace detail
{
namespace
{
bool isBareKeyByte (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isBareKey (std::string_view key) noexcept
{
    // An empty key has to be quoted, since nothing would stand before the equals sign.
    if (key.empty())
        return false;
    for (const char c : key)
        if (! isBareKeyByte (c))
            return false;
    return true;
}

// The one place that decides how a byte stands in a basic string; `escaped` and the measuring writer share it.
std::string_view escapeOf (char byte, char (&buffer)[6]) noexcept
{
    switch (byte)
    {
        case '\b':
            return "\\b";
        case '\n':
            return "\\n";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\t':
            // A tab may stand unescaped in a basic string, so it takes the single-byte path below.
            break;
        default:
        {
            // char may be signed; without the cast, bytes from 0x80 up could be negative and pass
            // for control characters.
            const auto b = static_cast<unsigned char> (byte);
            if (b < 0x20 || b == 0x7F)
            {
                constexpr char hex[] = "0123456789ABCDEF";
                buffer[0] = '\\';
                buffer[1] = 'u';
                buffer[2] = '0';
                buffer[3] = '0';
                buffer[4] = hex[b >> 4];
                buffer[5] = hex[b & 0x0F];
                return { buffer, 6 };
            }
            break;
        }
    }
    // Bytes of a multi-byte character pass through one by one and come out in the same order, so
    // the character stays whole.
    buffer[0] = byte;
    return { buffer, 1 };
}

// Hands put the pieces of key as written: bare when it can be, otherwise quoted with every byte escaped. The one
// place that decides how a key is written; `keyText`, the writer and its measuring form share it.
template <typename Put>
void writeKey (std::string_view key, Put&& put)
{
    if (isBareKey (key))
    {
        put (key);
        return;
    }
    // The view escapeOf returns may point into this buffer, so put has to consume each piece
    // before the next byte overwrites it.
    char buffer[6];
    put ("\"");
    for (const char c : key)
        put (escapeOf (c, buffer));
    put ("\"");
}

bool isSection (const Value& value) noexcept
{
    if (const auto* table = std::get_if<Table> (&value.data))
        return ! table->isInline;
    if (const auto* tables = std::get_if<std::vector<Table>> (&value.data))
    {
        // An empty array counts as a section, which sends it to the last pass of table(), where it
        // fails.
        if (tables->empty())
            return true;
        // One element that is not inline is enough to give the whole array section form, including
        // its inline elements.
        for (const auto& t : *tables)
            if (! t.isInline)
                return true;
    }
    return false;
}

bool isArrayOfTablesSection (const Value& value) noexcept
{
    // isSection is also true for a single table, which table() handles in a separate pass.
    return std::holds_alternative<std::vector<Table>> (value.data) && isSection (value);
}

// A literal block cannot hold a carriage return, other control characters or its own delimiter.
bool fitsLiteralBlock (std::string_view text) noexcept
{
    for (const char c : text)
    {
        const auto b = static_cast<unsigned char> (c);
        if (b == 0x7F || (b < 0x20 && c != '\t' && c != '\n'))
            return false;
    }
    return text.find ("'''") == std::string_view::npos;
}

// Indexed by a decimal's scale; isValid keeps that within 1 to 9, so the index stays inside the
// table.
constexpr std::uint64_t kPowersOfTen[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };
} // namespace

void keyText (std::string& out, std::string_view key)
{
    writeKey (key, [&out] (std::string_view piece) { out.append (piece); });
}

void escaped (std::string& out, char byte)
{
    char buffer[6];
    out.append (escapeOf (byte, buffer));
}

template <typename Path>
Writer<Path>::Writer (std::uint64_t documentBytes, std::uint64_t stringBytes) noexcept
    : documentLimit (documentBytes), stringLimit (stringBytes)
{
}

template <typename Path>
std::uint64_t Writer<Path>::length() const noexcept
{
    if constexpr (std::is_same_v<Path, CountText>)
        return out;
    else
        return out.size();
}

template <typename Path>
void Writer<Path>::put (std::string_view piece)
{
    if constexpr (std::is_same_v<Path, CountText>)
        out += piece.size();
    else
        out.append (piece);
}

template <typename Path>
void Writer<Path>::putEscaped (char byte)
{
    char buffer[6];
    put (escapeOf (byte, buffer));
}

template <typename Path>
void Writer<Path>::putKey (std::string_view key)
{
    writeKey (key, [this] (std::string_view piece) { put (piece); });
}

template <typename Path>
void Writer<Path>::putPath (const Path& path)
{
    if constexpr (std::is_same_v<Path, CountText>)
        out += path.length;
    else
        out.append (path);
}

template <typename Path>
Path Writer<Path>::childPath (const Path& parent, std::uint64_t parentDepth, std::string_view key) const
{
    if constexpr (std::is_same_v<Path, CountText>)
    {
        // Has to give the length of the path built in the other branch: parent a at depth 1 with
        // key "b c" gives 1 + 1 + 5 = 7, the size of a."b c".
        std::uint64_t keyLength = 0;
        writeKey (key, [&keyLength] (std::string_view piece) { keyLength += piece.size(); });
        return CountText{ parent.length + (parentDepth > 0 ? 1 : 0) + keyLength };
    }
    else
    {
        std::string path = parent;
        // Depth decides about the dot: only the root has depth 0, and its path is empty.
        if (parentDepth > 0)
            path.push_back ('.');
        keyText (path, key);
        return path;
    }
}

template <typename Path>
bool Writer<Path>::count() noexcept
{
    // Key number kMaxEntries still passes; the next one fails. Elements of arrays of tables draw
    // on the same counter.
    if (++counted > kMaxEntries)
        failed = true;
    return ! failed;
}

template <typename Path>
bool Writer<Path>::fits() noexcept
{
    // Checked after writing, so out may briefly exceed the limit before the failure is noticed. A
    // text of exactly documentLimit bytes passes.
    if (length() > documentLimit)
        failed = true;
    return ! failed;
}

template <typename Path>
bool Writer<Path>::entryFits (const std::string& key, std::uint64_t depth) noexcept
{
    if (! count())
        return false;
    // A table at depth 16 may exist but hold no keys, as each would be a 17th path part. Testing
    // for equality is enough because table() and inlineTable() turn away greater depths
    // themselves.
    if (depth == kMaxPathParts || key.size() > kMaxKeyBytes || ! isWellFormedUtf8 (key))
        failed = true;
    return ! failed;
}

template <typename Path>
void Writer<Path>::table (const Table& table, const Path& path, std::uint64_t depth)
{
    if (failed)
        return;
    if (depth > kMaxPathParts)
    {
        failed = true;
        return;
    }

    // Plain values come first: once a heading is written, any key after it belongs to that
    // heading's table.
    for (const auto& entry : table.entries)
    {
        // Runs before the section test, so keys of sub-tables and arrays of tables are checked and
        // counted here, once, and the later passes need not repeat it.
        if (! entryFits (entry.key, depth))
            return;
        if (isSection (entry.value))
            continue;

        putKey (entry.key);
        put (" = ");
        value (entry.value, depth + 1, true);
        if (failed)
            return;
        put ("\n");
        if (! fits())
            return;
    }

    for (const auto& entry : table.entries)
    {
        const auto* sub = std::get_if<Table> (&entry.value.data);
        if (sub == nullptr || sub->isInline)
            continue;

        const auto subPath = childPath (path, depth, entry.key);
        heading (subPath, false);
        // The parameter hides the method's name, hence this->. A failure in heading() is caught at
        // the start of this call, which returns at once.
        this->table (*sub, subPath, depth + 1);
        if (failed)
            return;
    }

    for (const auto& entry : table.entries)
    {
        if (! isArrayOfTablesSection (entry.value))
            continue;

        const auto& tables = std::get<std::vector<Table>> (entry.value.data);
        if (tables.empty() || tables.size() > kMaxArrayElements)
        {
            failed = true; // an empty array of tables has no section form
            return;
        }
        const auto subPath = childPath (path, depth, entry.key);
        for (const auto& element : tables)
        {
            // The array's key was counted in the first pass; this counts each element in addition.
            if (! count())
                return;
            heading (subPath, true);
            // All elements share the path of the array's key, so sub-tables of an element are
            // headed by that same path and belong to the latest [[...]] above them.
            this->table (element, subPath, depth + 1);
            if (failed)
                return;
        }
    }
}

template <typename Path>
void Writer<Path>::heading (const Path& path, bool isArray)
{
    // A blank line separates sections, but a document that starts with a heading gets none before
    // it.
    if (length() > 0)
        put ("\n");
    put (isArray ? "[[" : "[");
    putPath (path);
    put (isArray ? "]]\n" : "]\n");
    fits();
}

template <typename Path>
void Writer<Path>::value (const Value& v, std::uint64_t depth, bool multiLine)
{
    if (const auto* values = std::get_if<std::vector<Value>> (&v.data))
    {
        if (values->size() > kMaxArrayElements)
        {
            failed = true;
            return;
        }
        put ("[");
        for (std::size_t i = 0; i < values->size(); ++i)
        {
            const auto& element = (*values)[i];
            if (i > 0)
            {
                // Every element must hold the same type as the first, so an array of 1 and 1.5
                // fails.
                if (element.data.index() != values->front().data.index())
                {
                    failed = true;
                    return;
                }
                put (", ");
            }
            // Nested arrays and tables are not scalars, so they end in the failing branch there.
            // Passing false keeps strings on one line, even those marked literal.
            scalar (element, false);
            if (failed)
                return;
        }
        put ("]");
    }
    else if (const auto* sub = std::get_if<Table> (&v.data))
    {
        inlineTable (*sub, depth);
    }
    else if (const auto* tables = std::get_if<std::vector<Table>> (&v.data))
    {
        // Empty arrays arrive here from inside inline tables; at section level, table() has
        // already dealt with them.
        if (tables->empty() || tables->size() > kMaxArrayElements)
        {
            failed = true;
            return;
        }
        // Directly under a section, each table gets its own indented line with a trailing comma.
        // Within an inline table everything stays on one line.
        put (multiLine ? "[\n" : "[");
        for (std::size_t i = 0; i < tables->size(); ++i)
        {
            if (! count())
                return;
            if (multiLine)
                put ("    ");
            else if (i > 0)
                put (", ");
            inlineTable ((*tables)[i], depth);
            if (failed)
                return;
            if (multiLine)
            {
                put (",\n");
                if (! fits())
                    return;
            }
        }
        put ("]");
    }
    else
    {
        scalar (v, multiLine);
    }
}

template <typename Path>
void Writer<Path>::inlineTable (const Table& table, std::uint64_t depth)
{
    if (depth > kMaxPathParts)
    {
        failed = true;
        return;
    }
    // Without this case an empty table would come out as two spaces between braces.
    if (table.entries.empty())
    {
        put ("{}");
        return;
    }

    put ("{ ");
    bool first = true;
    for (const auto& entry : table.entries)
    {
        if (! entryFits (entry.key, depth))
            return;
        if (! first)
            put (", ");
        first = false;
        putKey (entry.key);
        put (" = ");
        // false passes down through all nested values, because an inline table has to stay on one
        // line.
        value (entry.value, depth + 1, false);
        if (failed || ! fits())
            return;
    }
    put (" }");
}

template <typename Path>
void Writer<Path>::scalar (const Value& v, bool multiLine)
{
    char digits[32];
    if (const auto* text = std::get_if<std::string> (&v.data))
    {
        string (*text, v.literal, multiLine);
    }
    else if (const auto* integer = std::get_if<long long> (&v.data))
    {
        const auto result = std::to_chars (digits, digits + sizeof (digits), *integer);
        put ({ digits, static_cast<std::size_t> (result.ptr - digits) });
    }
    else if (const auto* decimal = std::get_if<Decimal> (&v.data))
    {
        // Comes before the power lookup and the negation below, which both rely on a scale and
        // mantissa in range.
        if (! isValid (*decimal))
        {
            failed = true;
            return;
        }
        const auto magnitude =
            static_cast<std::uint64_t> (decimal->mantissa < 0 ? -decimal->mantissa : decimal->mantissa);
        const auto unit = kPowersOfTen[decimal->scale];
        // The sign is written separately because -0.5 has an integer part of 0, which would lose
        // it; negative zero has only its flag to show it.
        if (decimal->mantissa < 0 || decimal->negativeZero)
            put ("-");
        auto result = std::to_chars (digits, digits + sizeof (digits), magnitude / unit);
        put ({ digits, static_cast<std::size_t> (result.ptr - digits) });
        put (".");
        result = std::to_chars (digits, digits + sizeof (digits), magnitude % unit);
        const auto written = static_cast<std::size_t> (result.ptr - digits);
        // Restores leading zeros of the fraction. Mantissa 105 with scale 2 splits into 1 and 5;
        // one digit is written, so one zero is added, giving 1.05. The remainder is below unit, so
        // written never exceeds scale and the subtraction cannot wrap.
        for (auto zeros = decimal->scale - written; zeros > 0; --zeros)
            put ("0");
        put ({ digits, written });
    }
    else if (const auto* flag = std::get_if<bool> (&v.data))
    {
        put (*flag ? "true" : "false");
    }
    else
    {
        failed = true;
        return;
    }
    fits();
}

template <typename Path>
void Writer<Path>::string (const std::string& text, bool literal, bool multiLine)
{
    // The limit applies to the unescaped bytes; the longer escaped form counts only towards the
    // document limit.
    if (text.size() > stringLimit || ! isWellFormedUtf8 (text))
    {
        failed = true;
        return;
    }

    if (multiLine && literal && fitsLiteralBlock (text))
    {
        // TOML drops a line break directly after the opening delimiter, so this one does not
        // become part of the value.
        put ("'''\n");
        put (text);
        put ("'''");
    }
    else if (multiLine && text.find ('\n') != std::string::npos)
    {
        // A quotation mark stays bare only when a byte other than a quotation mark follows, so the content
        // never shows two in a row and never runs into the closing delimiter.
        put ("\"\"\"\n");
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            // For a""b the first quotation mark is escaped and the second stays bare, giving
            // a\""b. One at the very end is always escaped.
            if (c == '\n' || (c == '"' && i + 1 < text.size() && text[i + 1] != '"'))
                put ({ &text[i], 1 });
            else
                putEscaped (c);
        }
        put ("\"\"\"");
    }
    else
    {
        put ("\"");
        for (const char c : text)
            putEscaped (c);
        put ("\"");
    }
}

// The member definitions are visible only here, so these two instantiations are the ones other
// source files can link against.
template struct Writer<std::string>;
template struct Writer<CountText>;
} // namespace detail

std::string write (const Table& root, Limits limits)
{
    detail::Writer<std::string> writer (limits.documentBytes, limits.stringBytes);
    writer.table (root, std::string(), 0);
    if (writer.failed)
        return {};
    // out is a member, not a local variable, so without the move the whole text would be copied.
    return std::move (writer.out);
}
} // namespace vendrel::toml
