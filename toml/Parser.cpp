/*
 * Reads a document in one forward pass and gives either its tree of tables or its first error with
 * line and column. run() checks the encoding first and cuts the readable range at the first bad
 * byte; then each header selects the table that the following key/value lines fill. The reading
 * methods share one cursor, leave it after what they consumed, and return false or null once
 * fail() has recorded an error. Keys and values are read completely before anything is put into
 * the tree. Last, the tree is measured with the writer, so that an accepted document can also be
 * written.
 */
#include "toml/Parser.h"

#include "toml/Utf8.h"
#include "toml/Writer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vendrel::toml
{
namespace detail
{
namespace
{
bool isBareKeyChar (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit; escape() uses the same number for a digit missing
// at the end of the text.
int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes of the character led by this byte; the encoding scan has already checked every sequence in range.
std::size_t characterLength (char lead) noexcept
{
    // Without the cast a signed char would make every byte from 0x80 up negative and so one byte
    // long. For example, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
    const auto b = static_cast<unsigned char> (lead);
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// Such bytes do not start a character, so positionOf() leaves them out of the column.
bool isContinuationByte (char c) noexcept
{
    return (static_cast<unsigned char> (c) & 0xC0) == 0x80;
}

// The negative side reaches one further than the positive one: -9223372036854775808 is an integer,
// the same digits without the sign are out of range.
constexpr std::uint64_t kMaxNegativeInteger = 9223372036854775808u;
constexpr std::uint64_t kMaxPositiveInteger = 9223372036854775807u;
constexpr std::size_t kMaxFractionDigits = 9;
} // namespace

/** The state of one parse. The document is refused as a whole at its first error: every step returns false once
    an error is recorded, and nothing is built further. */
class Parser
{
public:
    // Two document limits are kept: the text to be parsed is also capped by kMaxParsedBytes, while
    // the measuring pass at the end uses the caller's limit as given.
    Parser (std::string_view source, std::uint32_t sourceNumber, Limits limits) noexcept
        : text (source), sourceId (sourceNumber), documentBytes (limits.documentBytes),
          documentLimit (std::min (limits.documentBytes, kMaxParsedBytes)), stringLimit (limits.stringBytes)
    {
    }

    std::variant<Table, Error> run()
    {
        // Tested before any scanning, so an oversized text costs no more than finding the position
        // of its first byte over the limit.
        if (text.size() > documentLimit)
            return errorAt (ErrorCode::DocumentLimit, static_cast<std::size_t> (documentLimit));

        scanEncoding();
        // Everything below reads only up to the first encoding fault, and can therefore rely on
        // whole characters and paired carriage returns.
        end = encoding.happened ? encoding.offset : text.size();

        Table root;
        root.position = { 1, 1, sourceId };
        lines (root);

        // The earlier fault wins. A control byte inside a string makes the string look
        // unterminated at that very offset, so the encoding fault is reported; a missing key two
        // lines above it lies at a smaller offset and is reported instead.
        if (encoding.happened && (! error.happened || error.offset >= encoding.offset))
            return errorAt (encoding.code, encoding.offset);
        if (error.happened)
            return errorAt (error.code, error.offset);

        // Everything accepted must be writable with the same limits; escapes and the canonical layout can
        // make the written text longer than the parsed one.
        Writer<CountText> measure (documentBytes, stringLimit);
        measure.table (root, CountText{}, 0);
        // No single place in the text is to blame here, so the error points just past its last
        // character.
        if (measure.failed)
            return errorAt (ErrorCode::CanonicalLimit, text.size());
        return root;
    }

private:
    struct Key
    {
        std::string text;     // unescaped
        std::uint64_t offset; // first character; a quoted part's quotation mark
        Position position;
    };

    // The code and offset mean something only once happened is set.
    struct Fault
    {
        ErrorCode code = ErrorCode::DocumentLimit;
        std::size_t offset = 0;
        bool happened = false;
    };

    // Line and column start at 1, and offset is the byte they belong to.
    struct PositionCursor
    {
        std::size_t offset = 0;
        std::uint32_t line = 1;
        std::uint32_t column = 1;
    };

    std::string_view text;
    std::uint32_t sourceId;
    std::uint64_t documentBytes;
    std::uint64_t documentLimit;
    std::uint64_t stringLimit;
    std::size_t cursor = 0;
    // Exclusive end of the readable range; it may lie before the end of the text, so bounds are
    // tested against this and not against text.size().
    std::size_t end = 0;
    // Keys plus tables of arrays accepted so far, over the whole document.
    std::uint64_t counted = 0;
    Fault error;
    Fault encoding;
    PositionCursor here;

    //==============================================================================
    bool fail (ErrorCode code, std::size_t offset) noexcept
    {
        // Only the first error is kept, so a caller further up may fail again without hiding the
        // cause. The constant false lets a method record an error and leave in one statement.
        if (! error.happened)
            error = { code, offset, true };
        return false;
    }

    // Moves forward from the last position asked for; restarts only when asked for an earlier one.
    Position positionOf (std::size_t offset) noexcept
    {
        // During a parse positions are asked for in text order, which keeps the total work to one
        // walk over the text. Asking for earlier ones often would make it quadratic.
        if (offset < here.offset)
            here = {};
        for (; here.offset < offset; ++here.offset)
        {
            // Columns count characters, not bytes. In é = 1 the equals sign is at byte offset 3,
            // but its column is 3 as well and not 4, because the second byte of é adds nothing.
            const char c = text[here.offset];
            if (c == '\n')
            {
                ++here.line;
                here.column = 1;
            }
            else if (! isContinuationByte (c))
            {
                ++here.column;
            }
        }
        return { here.line, here.column, sourceId };
    }

    Error errorAt (ErrorCode code, std::size_t offset) noexcept
    {
        here = {};
        const auto p = positionOf (offset);
        return { code, p.line, p.column };
    }

    void scanEncoding() noexcept
    {
        // A fault at offset 0 leaves an empty range, so nothing is parsed and the byte order mark
        // is what gets reported.
        if (text.size() >= 3 && text.substr (0, 3) == "\xEF\xBB\xBF")
        {
            encoding = { ErrorCode::Bom, 0, true };
            return;
        }

        // Covers the whole text, comments and strings included. Tab and line feed are the control
        // characters let through, along with a carriage return directly before a line feed; in
        // that pair only the first byte is skipped here, and the next round passes the line feed.
        for (std::size_t i = 0; i < text.size();)
        {
            const auto b = static_cast<unsigned char> (text[i]);
            if (b == '\r')
            {
                if (i + 1 == text.size() || text[i + 1] != '\n')
                {
                    encoding = { ErrorCode::BareCarriageReturn, i, true };
                    return;
                }
                ++i;
            }
            else if (b == 0x7F || (b < 0x20 && b != '\t' && b != '\n'))
            {
                encoding = { ErrorCode::InvalidControl, i, true };
                return;
            }
            else if (b < 0x80)
            {
                ++i;
            }
            else
            {
                const auto length = utf8SequenceLength (text, i);
                if (length == 0)
                {
                    encoding = { ErrorCode::InvalidUtf8, i, true };
                    return;
                }
                i += length;
            }
        }
    }

    //==============================================================================
    bool atEnd() const noexcept { return cursor >= end; }
    // Must be called only when atEnd() is false, which is why each test of a character comes after
    // a test for the end.
    char peek() const noexcept { return text[cursor]; }

    // Within the range every carriage return is followed by a line feed: the encoding scan cut off any other.
    bool atLineEnd() const noexcept { return ! atEnd() && (peek() == '\n' || peek() == '\r'); }

    // Includes the end of the range, so a caller that has returned on it may go on to use peek().
    bool atInlineBreak() const noexcept { return atEnd() || atLineEnd() || peek() == '#'; }

    // Needs a line end at the cursor. Both bytes of a carriage return and line feed go together,
    // or the line feed would count as a second, empty line.
    void skipLineEnd() noexcept { cursor += peek() == '\r' ? 2 : 1; }

    void skipBlank() noexcept
    {
        while (! atEnd() && (peek() == ' ' || peek() == '\t'))
            ++cursor;
    }

    void skipComment() noexcept
    {
        if (atEnd() || peek() != '#')
            return;
        while (! atEnd() && ! atLineEnd())
            ++cursor;
    }

    void skipBlankCommentsAndLines() noexcept
    {
        // Stops at the first character that is neither blank, comment nor line end, or at the end.
        // Arrays use it between elements, which is what lets them run over several lines.
        for (;;)
        {
            skipBlank();
            skipComment();
            if (! atLineEnd())
                return;
            skipLineEnd();
        }
    }

    // After a complete key/value or header: blank space, an optional comment, then a line end or the end.
    bool lineRest() noexcept
    {
        skipBlank();
        skipComment();
        // The last line of a document needs no line feed.
        if (atEnd())
            return true;
        if (atLineEnd())
        {
            skipLineEnd();
            return true;
        }
        return fail (ErrorCode::TrailingCharacters, cursor);
    }

    //==============================================================================
    void lines (Table& root)
    {
        // Points into the tree below root. It stays valid over key/value lines because they add
        // only inside the table it points to, which does not move that table itself. A header may
        // add anywhere, but it sets a new pointer before the next use.
        Table* current = &root;
        std::size_t currentDepth = 0;
        std::vector<Key> keys;

        for (;;)
        {
            skipBlankCommentsAndLines();
            if (atEnd())
                return;

            const bool ok =
                peek() == '[' ? header (root, current, currentDepth, keys) : keyValue (*current, currentDepth, keys);
            if (! ok)
                return;
        }
    }

    bool header (Table& root, Table*& current, std::size_t& currentDepth, std::vector<Key>& keys)
    {
        const auto headerPosition = positionOf (cursor);
        ++cursor;
        // The second bracket has to follow at once: in [ [x]] the header is taken as a plain one,
        // and the inner bracket then fails as a missing key.
        const bool isArray = ! atEnd() && peek() == '[';
        if (isArray)
            ++cursor;

        if (! keyPath (keys, 0, false))
            return false;
        if (atEnd() || peek() != ']')
            return fail (ErrorCode::ExpectedHeaderEnd, cursor);
        ++cursor;
        if (isArray)
        {
            if (atEnd() || peek() != ']')
                return fail (ErrorCode::ExpectedHeaderEnd, cursor);
            ++cursor;
        }
        // The whole line is checked before the tree is touched, so stray text after a header is
        // reported ahead of any conflict with existing tables.
        if (! lineRest())
            return false;

        auto* table = resolveHeader (root, keys, isArray, headerPosition);
        if (table == nullptr)
            return false;
        current = table;
        // Keys below the header continue its path: after [a.b] this is 2, and the next key is
        // counted as part 3.
        currentDepth = keys.size();
        return true;
    }

    bool keyValue (Table& current, std::size_t currentDepth, std::vector<Key>& keys)
    {
        if (! keyPath (keys, currentDepth, false))
            return false;
        if (atEnd() || peek() != '=')
            return fail (ErrorCode::ExpectedEquals, cursor);
        ++cursor;
        // Line ends are not skipped, so the value has to start on the line of its key.
        skipBlank();

        Value value;
        // The value is read before its key is looked up, so a malformed value is reported ahead of
        // a duplicate key.
        if (! readValue (value, currentDepth + keys.size()))
            return false;
        if (! lineRest())
            return false;
        return assign (current, keys, std::move (value));
    }

    // One key path; inside an inline table a line end, comment or end of text means the table was left open.
    bool keyPath (std::vector<Key>& parts, std::size_t depth, bool inInlineTable)
    {
        parts.clear();
        for (;;)
        {
            skipBlank();
            if (inInlineTable && atInlineBreak())
                return fail (ErrorCode::UnterminatedInlineTable, cursor);
            // Tested before each part is read. One level below the limit a single key still fits,
            // while the second part of a dotted key fails at the place where it would start.
            if (depth + parts.size() >= kMaxPathParts)
                return fail (ErrorCode::DepthLimit, cursor);

            // The offset is taken before reading, because errors found later, such as a duplicate,
            // are reported at the start of the key.
            Key key{ {}, cursor, {} };
            if (! atEnd() && peek() == '"')
            {
                // Keys are single-line strings even if they open with three quotation marks: the
                // first two then form an empty key, and the third is unexpected.
                if (! string (key.text, true))
                    return false;
            }
            else
            {
                const auto start = cursor;
                while (! atEnd() && isBareKeyChar (peek()))
                {
                    // A key of exactly kMaxKeyBytes passes; the error points at the first byte
                    // beyond it.
                    if (cursor - start == kMaxKeyBytes)
                        return fail (ErrorCode::KeyLimit, cursor);
                    ++cursor;
                }
                if (cursor == start)
                    return fail (ErrorCode::ExpectedKey, cursor);
                key.text.assign (text.substr (start, cursor - start));
            }
            key.position = positionOf (key.offset);
            parts.push_back (std::move (key));

            // Blanks are allowed on both sides of a dot, and this also leaves the cursor on the
            // equals sign or bracket that the caller tests next.
            skipBlank();
            if (atEnd() || peek() != '.')
                return true;
            // After a dot another part must follow; in a. = 1 the next round finds no key
            // character and fails.
            ++cursor;
        }
    }

    //==============================================================================
    // Every key and every table of an array counts towards the document's entries.
    bool countEntry (std::size_t reportOffset)
    {
        if (counted == kMaxEntries)
            return fail (ErrorCode::EntryLimit, reportOffset);
        ++counted;
        return true;
    }

    bool add (Table& table, const Key& key, Value value, std::size_t reportOffset)
    {
        // The callers have already looked the key up, to choose their own error for an existing
        // one, so the entry limit is the failure to expect from here.
        if (! countEntry (reportOffset))
            return false;
        if (! table.insert (key.text, std::move (value), key.position))
            return fail (ErrorCode::DuplicateKey, reportOffset);
        return true;
    }

    // Steps through one key part of a header path or a dotted key into the table it names, creating it if absent.
    Table* descend (Table& table, const Key& key, bool dotted, std::size_t reportOffset)
    {
        const auto found = table.find (key.text);
        if (! found)
        {
            Table sub;
            // Implicit marks a table that was only passed through in a header path and may still
            // get its own header. Dotted marks one defined by dotted keys, which may not.
            sub.origin = dotted ? Table::Origin::Dotted : Table::Origin::Implicit;
            sub.position = key.position;
            Value value;
            value.data = std::move (sub);
            value.position = key.position;
            if (! add (table, key, std::move (value), reportOffset))
                return nullptr;
            return &std::get<Table> (table.entries.back().value.data);
        }

        // The number that find() gives counts from 1, hence the subtraction.
        auto& existing = table.entries[found->number - 1].value;
        if (auto* sub = std::get_if<Table> (&existing.data))
        {
            // Braces hold the complete table, so neither a header path nor a dotted key may add to
            // it afterwards.
            if (sub->origin == Table::Origin::Inline)
            {
                fail (ErrorCode::TableValueConflict, reportOffset);
                return nullptr;
            }
            if (dotted)
            {
                // A table with its own header cannot be filled through dotted keys from elsewhere:
                // after [a.b], the line b.c = 1 under [a] is refused.
                if (sub->origin == Table::Origin::Header)
                {
                    fail (ErrorCode::RedefinedTable, reportOffset);
                    return nullptr;
                }
                // Closes an implicit table to later headers. After [a.b.c], the line b.d = 1 under
                // [a] turns b into a dotted table, and a following [a.b] is a redefinition.
                sub->origin = Table::Origin::Dotted;
            }
            return sub;
        }
        if (auto* tables = std::get_if<std::vector<Table>> (&existing.data); tables != nullptr && ! dotted)
        {
            // A header path goes through the newest element, so [x.s] after two [[x]] headers
            // belongs to the second one. Arrays written with brackets as values are closed to
            // this, as are dotted keys into any array of tables.
            if (! tables->empty() && ! tables->back().isInline)
                return &tables->back();
        }
        fail (ErrorCode::TableValueConflict, reportOffset);
        return nullptr;
    }

    // Header paths resolve from the root, whatever table the lines before filled; every failure is reported at
    // the last key part.
    Table* resolveHeader (Table& root, const std::vector<Key>& keys, bool isArray, Position headerPosition)
    {
        const auto& last = keys.back();
        const auto reportOffset = static_cast<std::size_t> (last.offset);

        Table* table = &root;
        // Walks all parts but the last, creating the tables that are absent.
        for (std::size_t i = 0; i + 1 < keys.size(); ++i)
            if ((table = descend (*table, keys[i], false, reportOffset)) == nullptr)
                return nullptr;

        const auto found = table->find (last.text);
        // Adds an empty table or array under the last key, so that new and existing ones can go
        // through the same checks below.
        if (! found)
        {
            Value value;
            if (isArray)
                value.data = std::vector<Table>();
            else
                value.data = Table();
            value.position = headerPosition;
            if (! add (*table, last, std::move (value), reportOffset))
                return nullptr;
        }
        auto& existing = found ? table->entries[found->number - 1].value : table->entries.back().value;

        if (isArray)
        {
            auto* tables = std::get_if<std::vector<Table>> (&existing.data);
            // An array given as a value cannot be extended by headers: x = [{ a = 1 }] followed by
            // [[x]] is a conflict. The array can be empty here only if it was just created,
            // because an empty array value holds plain values and not tables.
            if (tables == nullptr || (! tables->empty() && tables->back().isInline))
            {
                fail (ErrorCode::TableValueConflict, reportOffset);
                return nullptr;
            }
            if (tables->size() == kMaxArrayElements)
            {
                fail (ErrorCode::ArrayLimit, reportOffset);
                return nullptr;
            }
            // The array's key was counted when it was added and each element counts again, so two
            // [[x]] headers make three entries.
            if (! countEntry (reportOffset))
                return nullptr;
            Table element;
            element.origin = Table::Origin::Header;
            element.position = headerPosition;
            tables->push_back (std::move (element));
            return &tables->back();
        }

        auto* sub = std::get_if<Table> (&existing.data);
        if (sub == nullptr || sub->origin == Table::Origin::Inline)
        {
            fail (ErrorCode::TableValueConflict, reportOffset);
            return nullptr;
        }
        // Only a table that was merely passed through may get its header later: [a.b] and then [a]
        // is accepted. Since the origin changes to Header below, a second [a] fails here.
        if (sub->origin != Table::Origin::Implicit)
        {
            fail (ErrorCode::RedefinedTable, reportOffset);
            return nullptr;
        }
        sub->origin = Table::Origin::Header;
        // Until now the position was that of the key part that created the table; from here on it
        // is that of its own header.
        sub->position = headerPosition;
        existing.position = headerPosition;
        return sub;
    }

    bool assign (Table& table, const std::vector<Key>& keys, Value value)
    {
        Table* target = &table;
        // Unlike in a header, each part reports at its own offset.
        for (std::size_t i = 0; i + 1 < keys.size(); ++i)
            if ((target = descend (*target, keys[i], true, keys[i].offset)) == nullptr)
                return false;

        const auto& last = keys.back();
        const auto found = target->find (last.text);
        if (! found)
            return add (*target, last, std::move (value), last.offset);

        // An existing key is an error in both cases, and its value decides which. After [a.b], the
        // line b = 1 under [a] conflicts with a table; a = 1 followed by a = 2 is a duplicate, and
        // so is a repeated key whose value was an inline table.
        const auto& existing = found->entry->value;
        const auto* sub = std::get_if<Table> (&existing.data);
        const auto* tables = std::get_if<std::vector<Table>> (&existing.data);
        if ((sub != nullptr && ! sub->isInline)
            || (tables != nullptr && ! tables->empty() && ! tables->back().isInline))
            return fail (ErrorCode::TableValueConflict, last.offset);
        return fail (ErrorCode::DuplicateKey, last.offset);
    }

    //==============================================================================
    bool readValue (Value& value, std::size_t depth)
    {
        const auto start = cursor;
        const auto position = positionOf (start);
        bool ok = false;
        // This method and inlineTable() call each other, but not without bound: each nested table
        // needs at least one more key part, which keyPath() limits. Arrays cannot nest, since
        // scalar() refuses an opening bracket.
        if (! atEnd() && peek() == '[')
        {
            ok = array (value, depth);
        }
        else if (! atEnd() && peek() == '{')
        {
            Table table;
            ok = inlineTable (table, depth);
            value.data = std::move (table);
        }
        else
        {
            ok = scalar (value);
        }
        value.position = position;
        return ok;
    }

    // Arrays add no depth: their inline tables stand at the depth of the array's key.
    bool array (Value& value, std::size_t depth)
    {
        ++cursor;
        skipBlankCommentsAndLines();
        if (! atEnd() && peek() == ']')
        {
            ++cursor;
            // An empty array is always one of plain values. The writer has no form for an empty
            // array of tables, so the other choice would make the document fail its final
            // measurement.
            value.data = std::vector<Value>();
            return true;
        }

        std::vector<Value> values;
        std::vector<Table> tables;
        for (;;)
        {
            if (atEnd())
                return fail (ErrorCode::UnterminatedArray, cursor);
            const auto start = cursor;
            // Tested before an element is read, so a full array may still end with a comma; only a
            // further element fails, at its first byte.
            if (values.size() + tables.size() == kMaxArrayElements)
                return fail (ErrorCode::ArrayLimit, start);

            if (peek() == '{')
            {
                Table table;
                if (! inlineTable (table, depth))
                    return false;
                // The element is read first, so an error inside it is reported ahead of the
                // mixture.
                if (! values.empty())
                    return fail (ErrorCode::MixedArray, start);
                if (! countEntry (start))
                    return false;
                tables.push_back (std::move (table));
            }
            else
            {
                Value element;
                element.position = positionOf (start);
                if (! scalar (element))
                    return false;
                // The index tells which type the element's data holds, so integers and decimals do
                // not mix: [1, 2.5] is refused at the second element.
                if (! tables.empty() || (! values.empty() && element.data.index() != values.front().data.index()))
                    return fail (ErrorCode::MixedArray, start);
                values.push_back (std::move (element));
            }

            skipBlankCommentsAndLines();
            if (atEnd())
                return fail (ErrorCode::UnterminatedArray, cursor);
            if (peek() == ',')
            {
                ++cursor;
                skipBlankCommentsAndLines();
                // A trailing comma is accepted before the closing bracket, but a second comma in a
                // row is then read as an element and fails as a missing value.
                if (! atEnd() && peek() == ']')
                    break;
            }
            else if (peek() == ']')
            {
                break;
            }
            else
            {
                return fail (ErrorCode::ExpectedArraySeparator, cursor);
            }
        }
        ++cursor;

        // At least one element was read to get here and the two lists cannot both be filled, so no
        // tables means plain values.
        if (tables.empty())
            value.data = std::move (values);
        else
            value.data = std::move (tables);
        return true;
    }

    bool inlineTable (Table& table, std::size_t depth)
    {
        table.isInline = true;
        table.origin = Table::Origin::Inline;
        table.position = positionOf (cursor);
        ++cursor;
        // Only blanks are skipped between the parts of an inline table, so it has to stay on its
        // line. An array or multi-line string among its values may still cross lines.
        skipBlank();
        // Accepted at any depth, because an empty table adds no key part to the path.
        if (! atEnd() && peek() == '}')
        {
            ++cursor;
            return true;
        }

        // Its own list, because the caller still needs its keys to store this table, and keyPath()
        // clears the list it is given.
        std::vector<Key> parts;
        for (;;)
        {
            if (! keyPath (parts, depth, true))
                return false;
            // Separates a table left open from a wrong character, and makes the peek() after it
            // valid.
            if (atInlineBreak())
                return fail (ErrorCode::UnterminatedInlineTable, cursor);
            if (peek() != '=')
                return fail (ErrorCode::ExpectedEquals, cursor);
            ++cursor;
            skipBlank();
            if (atInlineBreak())
                return fail (ErrorCode::UnterminatedInlineTable, cursor);

            Value value;
            if (! readValue (value, depth + parts.size()))
                return false;
            if (! assign (table, parts, std::move (value)))
                return false;

            skipBlank();
            if (atInlineBreak())
                return fail (ErrorCode::UnterminatedInlineTable, cursor);
            if (peek() == '}')
            {
                ++cursor;
                return true;
            }
            if (peek() != ',')
                return fail (ErrorCode::ExpectedInlineTableSeparator, cursor);
            // A key has to follow the comma: { a = 1, } fails at the closing brace with a missing
            // key, although arrays allow a trailing comma.
            ++cursor;
        }
    }

    //==============================================================================
    bool scalar (Value& value)
    {
        if (atEnd())
            return fail (ErrorCode::ExpectedValue, cursor);

        const char c = peek();
        if (c == '"')
        {
            std::string content;
            if (! string (content, false))
                return false;
            value.data = std::move (content);
            return true;
        }
        if (c == '\'')
        {
            // Of the strings in apostrophes only the literal block is read: three marks with a
            // line end right after them. Four bytes are the least it can have, and testing that
            // first keeps the look at the fourth within the range.
            if (end - cursor < 4 || text.substr (cursor, 3) != "'''"
                || (text[cursor + 3] != '\n' && text[cursor + 3] != '\r'))
                return fail (ErrorCode::UnsupportedValue, cursor);
            std::string content;
            if (! literal (content))
                return false;
            value.data = std::move (content);
            value.literal = true;
            return true;
        }
        // These characters can only end a value, so the value is missing and not of an unsupported
        // kind.
        if (c == '\n' || c == '\r' || c == '#' || c == ',' || c == ']' || c == '}')
            return fail (ErrorCode::ExpectedValue, cursor);
        // The first character only selects this path; words such as +inf or a date get here too
        // and are then refused as numbers.
        if (isDigit (c) || c == '+' || c == '-' || c == 't' || c == 'f')
            return token (value);
        return fail (ErrorCode::UnsupportedValue, cursor);
    }

    bool token (Value& value)
    {
        const auto start = cursor;
        while (! atEnd())
        {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#' || c == ',' || c == ']' || c == '}')
                break;
            ++cursor;
        }
        // A token cut short by an encoding fault is not judged: the fault is what is wrong there.
        if (cursor == end && encoding.happened)
            return fail (encoding.code, end);

        const auto word = text.substr (start, cursor - start);
        if (word == "true" || word == "false")
        {
            value.data = word == "true";
            return true;
        }
        return number (word, start, value);
    }

    // sign? digits ("_" only between digits, no leading zero) ["." digits (at most 9)]; nothing else.
    bool number (std::string_view word, std::size_t start, Value& value)
    {
        std::size_t i = 0;
        bool negative = false;
        // The word has at least one character, because scalar() comes here only on a digit, a
        // sign, t or f.
        if (word[0] == '+' || word[0] == '-')
        {
            negative = word[0] == '-';
            ++i;
        }

        // Both groups move the same index i, so after each call it stands on the first character
        // that does not belong to the group. In 1__0 that is the first underscore, and the test
        // for the end of the word below refuses it.
        const auto group = [&] (bool isFraction) -> std::size_t
        {
            // Returns the number of digits read, 0 when the group is malformed; a 10th fraction digit fails.
            std::size_t count = 0;
            bool lastWasDigit = false;
            for (; i < word.size(); ++i)
            {
                const char c = word[i];
                if (isDigit (c))
                {
                    ++count;
                    lastWasDigit = true;
                    if (isFraction && count > kMaxFractionDigits)
                    {
                        fail (ErrorCode::DecimalScale, start + i);
                        return 0;
                    }
                }
                else if (c == '_' && lastWasDigit && i + 1 < word.size() && isDigit (word[i + 1]))
                {
                    lastWasDigit = false;
                }
                else
                {
                    break;
                }
            }
            if (count == 0)
                fail (ErrorCode::InvalidNumber, start);
            return count;
        };

        const auto integerStart = i;
        const auto integerDigits = group (false);
        if (integerDigits == 0)
            return false;
        // A lone zero is fine, as in 0 or 0.5, but 01 and 00.5 are refused.
        if (word[integerStart] == '0' && integerDigits > 1)
            return fail (ErrorCode::InvalidNumber, start);

        std::size_t fractionDigits = 0;
        if (i < word.size() && word[i] == '.')
        {
            ++i;
            fractionDigits = group (true);
            if (fractionDigits == 0)
                return false;
        }
        if (i != word.size())
            return fail (ErrorCode::InvalidNumber, start);

        const bool isDecimal = fractionDigits > 0;
        const auto limit = isDecimal  ? static_cast<std::uint64_t> (kMaxDecimalMantissa)
                           : negative ? kMaxNegativeInteger
                                      : kMaxPositiveInteger;
        std::uint64_t magnitude = 0;
        // Goes over the whole word and skips sign, underscores and point, so the fraction digits
        // extend the same number: 1.50 gives 150, with a scale of 2.
        for (const char c : word)
        {
            if (! isDigit (c))
                continue;
            const auto digit = static_cast<std::uint64_t> (c - '0');
            // Asks whether magnitude * 10 + digit would pass the limit without computing it, since
            // that could overflow. With 922337203685477580 read, a last digit of 7 passes the
            // positive limit; for 8 the quotient is 922337203685477579, and the integer is
            // refused.
            if (magnitude > (limit - digit) / 10)
                return fail (isDecimal ? ErrorCode::DecimalRange : ErrorCode::IntegerRange, start);
            magnitude = magnitude * 10 + digit;
        }

        if (! isDecimal)
        {
            // The subtraction is done unsigned, where it wraps modulo 2^64. Negating a signed
            // number instead would overflow for 9223372036854775808, the magnitude of the smallest
            // integer.
            value.data = negative ? static_cast<long long> (0 - magnitude) : static_cast<long long> (magnitude);
            return true;
        }
        Decimal decimal;
        decimal.mantissa = negative ? -static_cast<std::int64_t> (magnitude) : static_cast<std::int64_t> (magnitude);
        decimal.scale = static_cast<std::uint8_t> (fractionDigits);
        // A mantissa of 0 cannot carry a sign, so -0.0 needs this flag to be written back as it
        // was. The integer -0 simply becomes 0.
        decimal.negativeZero = negative && magnitude == 0;
        value.data = decimal;
        return true;
    }

    //==============================================================================
    // The length test after each unit of string content, reported at the unit's first byte.
    bool grew (const std::string& out, std::uint64_t limit, ErrorCode code, std::size_t unit)
    {
        // Called after appending, so the text may pass the limit by one unit before the parse
        // stops; a text of exactly the limit is accepted.
        return out.size() <= limit || fail (code, unit);
    }

    enum class QuoteRun
    {
        content, // every mark of the run was content; the string goes on
        closed,  // the run ended the string
        failed,
    };

    // At a run of the quotation marks that close a multi-line string: up to two marks right before the closing
    // three are content ("""" is one, """"" two).
    QuoteRun quoteRun (char mark, std::string& out, std::uint64_t limit, ErrorCode limitCode)
    {
        std::size_t run = 0;
        while (cursor + run < end && text[cursor + run] == mark)
            ++run;
        // One or two marks are content. Three close the string, four are one of content and the
        // closing three, five are two and three. With six, two are content, three close, and the
        // sixth is left for the caller to trip over.
        const auto content = run < 3 ? run : std::min<std::size_t> (run - 3, 2);
        for (std::size_t i = 0; i < content; ++i)
        {
            out.push_back (mark);
            if (! grew (out, limit, limitCode, cursor + i))
                return QuoteRun::failed;
        }
        cursor += content;
        if (run < 3)
            return QuoteRun::content;
        cursor += 3;
        return QuoteRun::closed;
    }

    // A basic string: single-line always for keys, multi-line for values that open with three quotation marks.
    bool string (std::string& out, bool isKey)
    {
        const auto limit = isKey ? static_cast<std::uint64_t> (kMaxKeyBytes) : stringLimit;
        const auto limitCode = isKey ? ErrorCode::KeyLimit : ErrorCode::StringLimit;
        // The range is tested first, so that an opening near its end is not compared with bytes
        // beyond it.
        const bool multiLine = ! isKey && end - cursor >= 3 && text.substr (cursor, 3) == "\"\"\"";

        if (multiLine)
        {
            cursor += 3;
            // A line end right after the opening marks is layout and not content.
            if (atLineEnd())
                skipLineEnd();
        }
        else
        {
            ++cursor;
        }

        for (;;)
        {
            if (atEnd())
                return fail (ErrorCode::UnterminatedString, cursor);

            const auto unit = cursor;
            const char c = peek();
            if (c == '\n' || c == '\r')
            {
                if (! multiLine)
                    return fail (ErrorCode::UnterminatedString, cursor);
                // Either form of line end becomes a single line feed in the content, so a carriage
                // return gets into a basic string only by an escape.
                skipLineEnd();
                out.push_back ('\n');
            }
            else if (c == '"')
            {
                if (! multiLine)
                {
                    ++cursor;
                    return true;
                }
                // Marks of content have already been tested against the limit there, one by one,
                // so the loop goes on without the test below.
                const auto run = quoteRun ('"', out, limit, limitCode);
                if (run == QuoteRun::content)
                    continue;
                return run == QuoteRun::closed;
            }
            else if (c == '\\')
            {
                if (! escape (out, multiLine))
                    return false;
            }
            else
            {
                // Whole characters are copied at once, so a limit error points at the start of a
                // character and not into its middle.
                const auto length = characterLength (c);
                out.append (text.substr (cursor, length));
                cursor += length;
            }
            if (! grew (out, limit, limitCode, unit))
                return false;
        }
    }

    // At a backslash. A line-ending backslash appends nothing; every other escape appends its character.
    bool escape (std::string& out, bool multiLine)
    {
        const auto backslash = cursor;
        if (backslash + 1 >= end)
            return fail (ErrorCode::UnterminatedString, end);

        const char letter = text[backslash + 1];
        // Joins lines: the backslash, the line end and all blank space up to the next visible
        // character vanish. A backslash at the end of one followed by an indented two gives
        // onetwo. Blanks may stand between the backslash and the line end, but nothing else.
        if (multiLine && (letter == ' ' || letter == '\t' || letter == '\n' || letter == '\r'))
        {
            auto p = backslash + 1;
            while (p < end && (text[p] == ' ' || text[p] == '\t'))
                ++p;
            if (p >= end || (text[p] != '\n' && text[p] != '\r'))
                return fail (ErrorCode::InvalidEscape, backslash + 1);
            while (p < end && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r'))
                ++p;
            cursor = p;
            return true;
        }

        char plain = 0;
        switch (letter)
        {
            case 'b':
                plain = '\b';
                break;
            case 't':
                plain = '\t';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'r':
                plain = '\r';
                break;
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case 'u':
            case 'U':
            {
                const std::size_t digits = letter == 'u' ? 4 : 8;
                std::uint32_t codePoint = 0;
                for (std::size_t i = 0; i < digits; ++i)
                {
                    const auto p = backslash + 2 + i;
                    // A digit missing because the text ends counts as a wrong one; the offset may
                    // then lie beyond the range, which is why it is cut back to end.
                    const int v = p < end ? hexValue (text[p]) : -1;
                    if (v < 0)
                        return fail (ErrorCode::InvalidUnicodeEscape, std::min (p, end));
                    // Eight hex digits fill the 32 bits exactly, so this cannot overflow.
                    codePoint = codePoint * 16 + static_cast<std::uint32_t> (v);
                }
                if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
                    return fail (ErrorCode::InvalidUnicodeEscape, backslash);
                appendUtf8 (out, codePoint);
                cursor = backslash + 2 + digits;
                return true;
            }
            default:
                return fail (ErrorCode::InvalidEscape, backslash + 1);
        }
        out.push_back (plain);
        cursor = backslash + 2;
        return true;
    }

    // A multi-line literal string: content taken as written, without escapes.
    bool literal (std::string& out)
    {
        cursor += 3;
        // scalar() has made sure that a line end follows the three marks, and this first one is
        // not content.
        skipLineEnd();
        for (;;)
        {
            if (atEnd())
                return fail (ErrorCode::UnterminatedString, cursor);

            const char c = peek();
            if (c == '\'')
            {
                const auto run = quoteRun ('\'', out, stringLimit, ErrorCode::StringLimit);
                if (run == QuoteRun::content)
                    continue;
                return run == QuoteRun::closed;
            }

            const auto unit = cursor;
            if (c == '\r')
            {
                // As in basic strings, a carriage return and line feed are stored as one line
                // feed.
                out.push_back ('\n');
                cursor += 2;
            }
            else
            {
                // Copying byte by byte is enough here, because a backslash has no meaning and no
                // byte of a longer character equals an apostrophe or a line end.
                out.push_back (c);
                ++cursor;
            }
            if (! grew (out, stringLimit, ErrorCode::StringLimit, unit))
                return false;
        }
    }
};
} // namespace detail

const char* nameOf (ErrorCode code) noexcept
{
    // Looked up by the number of the code, so the names must stand in the order of the ErrorCode
    // values; a code added in the middle needs its name at the same place.
    static constexpr const char* kNames[] = {
        "DocumentLimit",
        "CanonicalLimit",
        "Bom",
        "InvalidUtf8",
        "InvalidControl",
        "BareCarriageReturn",
        "ExpectedKey",
        "KeyLimit",
        "DepthLimit",
        "ExpectedEquals",
        "ExpectedValue",
        "UnsupportedValue",
        "UnterminatedString",
        "StringLimit",
        "InvalidEscape",
        "InvalidUnicodeEscape",
        "InvalidNumber",
        "IntegerRange",
        "DecimalScale",
        "DecimalRange",
        "ExpectedArraySeparator",
        "UnterminatedArray",
        "MixedArray",
        "ArrayLimit",
        "ExpectedHeaderEnd",
        "TrailingCharacters",
        "DuplicateKey",
        "RedefinedTable",
        "TableValueConflict",
        "EntryLimit",
        "UnterminatedInlineTable",
        "ExpectedInlineTableSeparator",
    };
    const auto index = static_cast<std::uint32_t> (code);
    // A number without a name gives Unknown instead of a read past the list.
    return index < std::size (kNames) ? kNames[index] : "Unknown";
}

std::variant<Table, Error> parse (std::string_view text, std::uint32_t source, Limits limits)
{
    // Each call has a parser of its own. It only views the text, which must therefore stay alive
    // for the call; keys and strings are copied into the result.
    return detail::Parser (text, source, limits).run();
}
} // namespace vendrel::toml
