/*
 * Turns the constant nodes of a compiled-in document into the same Table and Value model that
 * parsing gives. detail::table() calls detail::value() for each child, and value() calls table()
 * back for nested tables; depth grows only on the step from a table to its children. Nodes are
 * reached through nodeOf() and childOf(), which check indices, so a reference to a node outside
 * the document gives an empty key or string and not an error. The source number is handed down
 * unchanged into every position.
 */
#include "toml/Embedded.h"

#include <string>
#include <utility>
#include <vector>

namespace vendrel::toml::embedded
{
namespace
{
// These numbers are the ones stored in Node::kind, so changing or reordering them changes the
// meaning of existing document data.
enum Kind : std::uint8_t
{
    kString = 0,
    kInteger = 1,
    kDecimal = 2,
    kBoolean = 3,
    kArray = 4,
    kTable = 5,
    kArrayOfTables = 6,
};

// Counted from a root at depth 0, a table at depth 15 still gets its children; one at depth 16
// comes back with its position and inline flag but no entries. This also ends the recursion when a
// node names itself or an ancestor as its child.
constexpr std::uint64_t kMaxDepth = 15;

const Node* nodeOf (const View& view) noexcept
{
    if (view.document == nullptr || ! view.node || *view.node >= view.document->nodeCount)
        return nullptr;
    return &view.document->nodes[*view.node];
}

// The parent must have passed nodeOf() before, because its document pointer is read here.
View childOf (const View& parent, std::uint64_t index) noexcept
{
    if (index >= parent.document->nodeCount)
        return { parent.document, std::nullopt };
    return { parent.document, static_cast<std::uint32_t> (index) };
}

std::string textAt (const Document& document, std::uint32_t pool, std::uint32_t offset, std::uint32_t length)
{
    // A length of 0 returns before the pool number is looked at, so keyless nodes need no valid
    // pool.
    if (length == 0 || pool >= document.poolCount)
        return {};
    return std::string (document.pools[pool] + offset, length);
}

bool isContainer (std::uint8_t kind) noexcept
{
    return kind == kArray || kind == kTable || kind == kArrayOfTables;
}
} // namespace

View rootOf (const Document& document) noexcept
{
    if (document.nodeCount == 0)
        return { &document, std::nullopt };
    return { &document, 0u };
}

Table detail::table (View view, std::uint32_t source, std::uint64_t depth)
{
    Table result;
    const Node* node = nodeOf (view);
    if (node == nullptr)
    {
        result.position = { 0, 0, source };
        return result;
    }

    result.isInline = node->kind == kTable && node->isInline != 0;
    result.position = { node->line, node->column, source };
    // A scalar node has no children to follow, so asking for its table gives an empty one at the
    // scalar's position.
    if (depth > kMaxDepth || ! isContainer (node->kind))
        return result;

    // In 64 bits the sum of two 32-bit numbers cannot wrap. A range that runs past the last node
    // therefore stays past it, and childOf() makes invalid views of those indices instead of
    // starting again at node 0.
    const std::uint64_t first = node->firstChild;
    for (std::uint64_t c = first; c < first + node->childCount; ++c)
    {
        const View child = childOf (view, c);
        const Node* childNode = nodeOf (child);
        std::string key;
        Position keyPosition{ 0, 0, source };
        if (childNode != nullptr)
        {
            key = textAt (*view.document, childNode->keyPool, childNode->keyOffset, childNode->keyLength);
            keyPosition = { childNode->keyLine, childNode->keyColumn, source };
        }
        result.insert (std::move (key), value (child, source, depth + 1), keyPosition);
    }
    return result;
}

Value detail::value (View view, std::uint32_t source, std::uint64_t depth)
{
    Value result;
    const Node* node = nodeOf (view);
    if (node == nullptr)
    {
        result.data = std::string();
        result.position = { 0, 0, source };
        return result;
    }

    result.position = { node->line, node->column, source };
    const std::uint64_t first = node->firstChild;
    switch (node->kind)
    {
        case kString:
            result.data = textAt (*view.document, node->stringPool, node->stringOffset, node->stringLength);
            result.literal = node->literal == 1;
            break;
        case kInteger:
            result.data = static_cast<long long> (node->value);
            break;
        case kDecimal:
            result.data = Decimal{ node->value, node->scale, node->negativeZero != 0 };
            break;
        case kBoolean:
            result.data = node->value != 0;
            break;
        case kArray:
        {
            // The document model holds no arrays of arrays or tables inside plain arrays; such a child is blanked.
            std::vector<Value> elements;
            for (std::uint64_t c = first; c < first + node->childCount; ++c)
            {
                const View child = childOf (view, c);
                const Node* childNode = nodeOf (child);
                // An array of tables without elements is not blanked; value() turns it into an
                // empty list of tables. A blanked child still takes its place, so the array keeps
                // childCount elements.
                const bool nested = childNode != nullptr
                                    && (childNode->kind == kArray || childNode->kind == kTable
                                        || (childNode->kind == kArrayOfTables && childNode->childCount > 0));
                if (nested)
                {
                    Value blank;
                    blank.data = std::string();
                    blank.position = { childNode->line, childNode->column, source };
                    elements.push_back (std::move (blank));
                }
                else
                {
                    elements.push_back (value (child, source, depth));
                }
            }
            result.data = std::move (elements);
            break;
        }
        case kTable:
            result.data = table (view, source, depth);
            break;
        case kArrayOfTables:
        {
            std::vector<Table> tables;
            // The elements stand at the depth of the array itself, as in the parser, because an
            // array adds no part to the path.
            for (std::uint64_t c = first; c < first + node->childCount; ++c)
                tables.push_back (table (childOf (view, c), source, depth));
            result.data = std::move (tables);
            break;
        }
        // An unknown kind number becomes an empty string that keeps the node's position.
        default:
            result.data = std::string();
            break;
    }
    return result;
}
} // namespace vendrel::toml::embedded
