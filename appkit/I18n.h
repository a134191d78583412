#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

// The kit's few translated texts: the English text of each is its own key.
namespace vendrel::appkit::i18n
{
/** An English key and its translation, both UTF-8. */
using Pair = std::pair<const char*, const char*>;

/** A constant run of pairs. */
struct Strings
{
    const Pair* pairs = nullptr;
    std::size_t count = 0;

    const Pair* begin() const { return pairs; }
    const Pair* end() const { return pairs + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
};

/** One supported language: its ISO 639-1 code and its pairs (none for English, whose texts are the keys). */
struct Language
{
    std::string_view code;
    Strings strings;
};

constexpr std::size_t kKeyCount = 17;

namespace tables
{
extern const Pair de[kKeyCount];
extern const Pair uk[kKeyCount];
extern const Pair ru[kKeyCount];
extern const Pair cs[kKeyCount];
extern const Pair es[kKeyCount];
extern const Pair fr[kKeyCount];
extern const Pair it[kKeyCount];
extern const Pair pl[kKeyCount];
extern const Pair pt[kKeyCount];
extern const Pair ro[kKeyCount];
extern const Pair tr[kKeyCount];
} // namespace tables

/** The supported languages: en, de, uk, ru, cs, es, fr, it, pl, pt, ro, tr. */
extern const std::array<Language, 12> kLanguages;

/** The language of a code (exact, two bytes), or null. */
const Language* find (std::string_view code);
/** The supported language a locale text names ("de-AT", "pt_BR"), or "en". */
juce::String languageOf (const juce::String& locale);
/** The UI language, worked out once per process from the environment (always one of the 12 codes). */
juce::String language();
/** The translation of an English key in the UI language; the key itself when none. Message thread. */
juce::String tr (const char* key);
/** The translation of an English key in a language; the key itself when none. */
juce::String translate (const char* key, std::string_view code);
/** The pattern with each {name} that has a value replaced by it (the last of equal names wins). */
juce::String fill (const juce::String& pattern,
                   std::initializer_list<std::pair<std::string_view, juce::String>> values);

namespace detail
{
/** The UI language code, kept from its first use until the process ends. */
const juce::String& systemCode();
/** The locale the environment names: the first of LANGUAGE's list, else LC_ALL, LC_MESSAGES, LANG; empty ones,
    "C" and "POSIX" skipped, ".codeset" and "@modifier" dropped. Empty when none. (JUCE 7 on Linux reports
    the display language as "German-Germany", which names no code.) */
juce::String environmentLocale();
} // namespace detail
} // namespace vendrel::appkit::i18n
