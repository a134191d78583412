/*
 * Picks the UI language from the environment and turns the kit's English texts into it.
 * environmentLocale reads a locale, languageOf cuts it down to a supported code, and systemCode
 * keeps that code for later tr calls. translate then looks the English text up among that
 * language's pairs, and a miss ends in English. fill runs after the translation, because the
 * tables are matched with their placeholders still in place.
 */
#include "appkit/I18n.h"

#include "appkit/ProductCard.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace vendrel::appkit::i18n
{
namespace
{
std::string_view bytesOf (const char* text)
{
    // A string_view made from a null pointer is undefined behaviour, so a null text counts as
    // empty.
    return text == nullptr ? std::string_view() : std::string_view (text);
}
} // namespace

// The size is part of the type: a new language needs its table, a row here and a higher count in
// the header.
const std::array<Language, 12> kLanguages = { {
    { "en", {} },
    { "de", { tables::de, kKeyCount } },
    { "uk", { tables::uk, kKeyCount } },
    { "ru", { tables::ru, kKeyCount } },
    { "cs", { tables::cs, kKeyCount } },
    { "es", { tables::es, kKeyCount } },
    { "fr", { tables::fr, kKeyCount } },
    { "it", { tables::it, kKeyCount } },
    { "pl", { tables::pl, kKeyCount } },
    { "pt", { tables::pt, kKeyCount } },
    { "ro", { tables::ro, kKeyCount } },
    { "tr", { tables::tr, kKeyCount } },
} };

const Language* find (std::string_view code)
{
    if (code.size() != 2)
        return nullptr;
    for (const auto& language : kLanguages)
        if (language.code == code)
            return &language;
    return nullptr;
}

juce::String languageOf (const juce::String& locale)
{
    const auto code = locale.trim()
                          .upToFirstOccurrenceOf ("-", false, false)
                          .upToFirstOccurrenceOf ("_", false, false)
                          .toLowerCase()
                          .toStdString();
    const auto* language = find (code);
    return language != nullptr ? textOf (language->code) : juce::String ("en");
}

juce::String detail::environmentLocale()
{
    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = std::getenv (name);
        auto locale = juce::String::fromUTF8 (value != nullptr ? value : "");
        if (std::strcmp (name, "LANGUAGE") == 0)
            locale = locale.upToFirstOccurrenceOf (":", false, false);
        // "C.UTF-8" shrinks to "C" here and is then skipped, while "de_DE.UTF-8" leaves "de_DE"
        // for languageOf.
        locale = locale.upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false);
        if (locale.isNotEmpty() && locale != "C" && locale != "POSIX")
            return locale;
    }
    return {};
}

const juce::String& detail::systemCode()
{
    static const juce::String code = languageOf (environmentLocale());
    return code;
}

juce::String language()
{
    return detail::systemCode();
}

juce::String translate (const char* key, std::string_view code)
{
    const auto wanted = bytesOf (key);
    // English has no pairs and an unknown code has no entry, so both fall through to the key
    // itself.
    if (const auto* entry = find (code))
        for (const auto& [english, translation] : entry->strings)
            if (bytesOf (english) == wanted)
                return juce::String::fromUTF8 (translation);
    return textOf (wanted);
}

juce::String tr (const char* key)
{
    return translate (key, detail::systemCode().toStdString());
}

juce::String fill (const juce::String& pattern, std::initializer_list<std::pair<std::string_view, juce::String>> values)
{
    const std::string text = pattern.toStdString();
    std::string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto close = text[i] == '{' && values.size() > 0 ? text.find ('}', i) : std::string::npos;
        if (close == std::string::npos)
        {
            out += text[i++];
            continue;
        }
        const std::string_view name (text.data() + i + 1, close - i - 1);
        const juce::String* value = nullptr;
        for (const auto& [candidate, replacement] : values)
            if (candidate == name)
                value = &replacement;
        // An unknown name gives up only its opening brace and the scan goes on behind it, so in
        // "{a{site}" the inner {site} is still filled.
        if (value == nullptr)
        {
            out += text[i++];
            continue;
        }
        out += value->toStdString();
        // The scan resumes behind the closing brace, so braces inside an inserted value are not
        // expanded in turn.
        i = close + 1;
    }
    return textOf (out);
}
} // namespace vendrel::appkit::i18n
