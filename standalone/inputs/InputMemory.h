#pragma once

#include "standalone/inputs/InputChoice.h"

#include <functional>
#include <string>

namespace vendrel::appkit
{
/** Where input choices are kept: a read and a write of text values under "inputOf " keys, bound by the
    owner to a settings file. Either callback may be empty; an empty read finds nothing, an empty write keeps
    nothing. Keys and values are UTF-8. Message thread. */
struct InputMemory
{
    static constexpr const char* kKeyPrefix = "inputOf ";

    std::function<std::string (const std::string& key)> read; // empty text when nothing is stored
    std::function<void (const std::string& key, const std::string& value)> write;

    /** Stores the choice's text form under "inputOf " + key. */
    void remember (const std::string& key, InputChoice choice) const;
};
} // namespace vendrel::appkit
