/*
 * Stores a choice as text through the owner's write callback, if set.
 */
#include "standalone/inputs/InputMemory.h"

namespace vendrel::appkit
{
void InputMemory::remember (const std::string& key, InputChoice choice) const
{
    if (write)
        write (kKeyPrefix + key, choice.toText());
}
} // namespace vendrel::appkit
