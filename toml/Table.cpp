/*
 * Keeps a table's entries in insertion order while finding them by key through a balanced tree.
 * Entries and tree nodes sit in two parallel vectors, and nodes refer to each other by 1-based
 * number, so growing, copying or moving the vectors leaves the links valid. An insertion looks the
 * key up, appends to both vectors and then links the new node in, rebalancing on the way back up.
 * Equality uses the same lookup, which is why the order of entries does not affect it.
 */
#include "toml/Table.h"

#include <algorithm>
#include <utility>

namespace vendrel::toml
{
bool operator== (const Decimal& a, const Decimal& b) noexcept
{
    // 0.0 and -0.0 both have mantissa 0, so only the flag tells them apart.
    return a.mantissa == b.mantissa && a.scale == b.scale && a.negativeZero == b.negativeZero;
}

bool operator!= (const Decimal& a, const Decimal& b) noexcept
{
    return ! (a == b);
}

bool isValid (const Decimal& d) noexcept
{
    return d.scale >= 1 && d.scale <= 9 && d.mantissa >= -kMaxDecimalMantissa && d.mantissa <= kMaxDecimalMantissa
           && (! d.negativeZero || d.mantissa == 0);
}

Table::Table() = default;
Table::Table (const Table& other) = default;
Table& Table::operator= (const Table& other) = default;
Table::~Table() = default;

Table::Table (Table&& other) noexcept
    : isInline (other.isInline), position (other.position), entries (std::move (other.entries)),
      index (std::move (other.index)), root (std::exchange (other.root, 0)), origin (other.origin)
{
    // With root already 0, both vectors must be empty too, so that the next insert into other
    // starts again at node 1.
    other.entries.clear();
    other.index.clear();
}

Table& Table::operator= (Table&& other) noexcept
{
    // Without this test, a self-move would clear the entries it was meant to keep.
    if (this != &other)
    {
        isInline = other.isInline;
        position = other.position;
        entries = std::move (other.entries);
        index = std::move (other.index);
        root = std::exchange (other.root, 0);
        origin = other.origin;
        other.entries.clear();
        other.index.clear();
    }
    return *this;
}

std::optional<Table::Found> Table::find (std::string_view key) const noexcept
{
    auto node = root;
    while (node != 0)
    {
        // This must order keys exactly as the comparison in linked does, or the walk turns into
        // the wrong subtree.
        const int order = key.compare (entries[node - 1].key);
        if (order == 0)
            return Found{ node, &entries[node - 1] };
        node = order < 0 ? index[node - 1].left : index[node - 1].right;
    }
    return std::nullopt;
}

bool Table::insert (std::string key, Value value, Position keyPosition)
{
    if (find (key))
        return false;

    entries.push_back (Entry{ std::move (key), std::move (value), keyPosition });
    index.push_back (Node{});
    // The new node's number is the size after the push. Rotations can change the root: inserting
    // a, b, c in turn makes node 2 the root.
    root = linked (root, index.size());
    return true;
}

std::int32_t Table::heightOf (std::uint64_t node) const noexcept
{
    return node == 0 ? 0 : index[node - 1].height;
}

void Table::updateHeight (std::uint64_t node) noexcept
{
    auto& n = index[node - 1];
    n.height = 1 + std::max (heightOf (n.left), heightOf (n.right));
}

std::uint64_t Table::rotatedRight (std::uint64_t node) noexcept
{
    const auto pivot = index[node - 1].left;
    index[node - 1].left = index[pivot - 1].right;
    index[pivot - 1].right = node;
    // node now lies below pivot, so its height has to be settled first.
    updateHeight (node);
    updateHeight (pivot);
    return pivot;
}

std::uint64_t Table::rotatedLeft (std::uint64_t node) noexcept
{
    const auto pivot = index[node - 1].right;
    index[node - 1].right = index[pivot - 1].left;
    index[pivot - 1].left = node;
    updateHeight (node);
    updateHeight (pivot);
    return pivot;
}

// Recursive AVL insertion of node `added` (whose key is known to be new) below `node`; returns the subtree's root.
// The recursion is as deep as the tree: about 1.44 log2 of the entry count.
std::uint64_t Table::linked (std::uint64_t node, std::uint64_t added) noexcept
{
    if (node == 0)
        return added;

    if (std::string_view (entries[added - 1].key) < std::string_view (entries[node - 1].key))
        index[node - 1].left = linked (index[node - 1].left, added);
    else
        index[node - 1].right = linked (index[node - 1].right, added);

    updateHeight (node);
    const auto left = index[node - 1].left;
    const auto right = index[node - 1].right;
    const int balance = heightOf (left) - heightOf (right);

    if (balance > 1)
    {
        // Inserting c, a, b leaves b as the right child of a. Turning a left first puts b above
        // it, and the right rotation then makes b the root.
        if (heightOf (index[left - 1].right) > heightOf (index[left - 1].left))
            index[node - 1].left = rotatedLeft (left);
        return rotatedRight (node);
    }
    if (balance < -1)
    {
        if (heightOf (index[right - 1].left) > heightOf (index[right - 1].right))
            index[node - 1].right = rotatedRight (right);
        return rotatedLeft (node);
    }
    return node;
}

bool operator== (const Table& a, const Table& b)
{
    if (a.entries.size() != b.entries.size())
        return false;

    for (const auto& entry : a.entries)
    {
        // Keys are unique within a table, so with equal sizes one direction of lookup is enough.
        const auto found = b.find (entry.key);
        if (! found || ! (found->entry->value == entry.value))
            return false;
    }
    return true;
}

bool operator!= (const Table& a, const Table& b)
{
    return ! (a == b);
}

bool operator== (const Value& a, const Value& b)
{
    // The variant compares the held type first, so the integer 1 and the decimal 1.0 differ.
    return a.data == b.data;
}

bool operator!= (const Value& a, const Value& b)
{
    return ! (a == b);
}
} // namespace vendrel::toml
