/*
 * Follows a locale name through to the text on screen. languageOf reduces the name to a supported
 * two-letter code, environmentLocale picks the name from the environment, translate looks an
 * English key up in the table for that code, and fill puts values into the placeholders.
 * Unsupported locales and unknown keys both end in the English text. The tables in kLanguages are
 * also compared with each other, so a key added to one must be added to the other translated ones
 * at the same index.
 */
#include "appkit/I18n.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace vendrel::appkit::i18n
{
namespace
{
// A set drops order and repeats, so a translation may move or repeat a placeholder and still match
// its key: "{product} {version} {product}" gives "{product}" and "{version}", braces included.
std::set<std::string> placeholders (const std::string& text)
{
    std::set<std::string> names;
    const std::regex placeholder (R"(\{[a-z]+\})");
    for (auto it = std::sregex_iterator (text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        names.insert (it->str());
    return names;
}
} // namespace

TEST (I18n, NamesTheLanguageOfALocale)
{
    // Case, outer spaces and whatever follows the first "-" or "_" do not count: " DE " gives "de"
    // and "pt-BR_x" gives "pt". "zh-Hans" and the one-letter "e" match no table and fall back to
    // "en".
    const std::pair<const char*, const char*> cases[] = {
        { "de-AT", "de" },   { "pt_BR", "pt" }, { "uk-UA", "uk" }, { " DE ", "de" },    { "zh-Hans", "en" },
        { "english", "en" }, { "e", "en" },     { "", "en" },      { "pt-BR_x", "pt" }, { "tr", "tr" },
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ (languageOf (locale), code) << locale;

    // find takes the code as it stands, without the folding that languageOf does.
    EXPECT_EQ (find ("EN"), nullptr);
    EXPECT_EQ (find ("eng"), nullptr);
    ASSERT_NE (find ("en"), nullptr);
    // English comes first and has no strings, since its keys are already the text to show. The
    // table test below therefore takes entry 1 as its reference.
    EXPECT_EQ (find ("en"), &kLanguages[0]);
    EXPECT_TRUE (find ("en")->strings.empty());
}

TEST (I18n, ReadsTheLanguageFromTheLocaleVariables)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> environment;
        const char* code;
    };
    // Rows with several variables show which one wins. In the fifth, LANGUAGE is empty, LC_ALL is
    // POSIX and LC_MESSAGES is C.UTF-8, so the search passes all three and takes it_IT from LANG.
    const Case cases[] = {
        { "first of LANGUAGE's list", { { "LANGUAGE", "de:en" }, { "LANG", "fr_FR.UTF-8" } }, "de" },
        { "C skipped", { { "LC_ALL", "C" }, { "LANG", "pt_BR.UTF-8" } }, "pt" },
        { "codeset and modifier dropped", { { "LANG", "uk_UA.UTF-8@euro" } }, "uk" },
        { "LC_MESSAGES before LANG", { { "LC_MESSAGES", "ru_RU" }, { "LANG", "es_ES" } }, "ru" },
        { "empty, POSIX and C.UTF-8 skipped",
          { { "LANGUAGE", "" }, { "LC_ALL", "POSIX" }, { "LC_MESSAGES", "C.UTF-8" }, { "LANG", "it_IT" } },
          "it" },
        { "none", {}, "en" },
        { "unsupported", { { "LANG", "ja_JP.UTF-8" } }, "en" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto value = [&c] (const char* name)
        {
            const auto it = c.environment.find (name);
            return it != c.environment.end() ? it->second.c_str() : nullptr;
        };
        // All four variables are pinned for the iteration, with null for those the row leaves out,
        // so the locale of the machine running the test cannot decide the result.
        const testing_support::ScopedEnv language ("LANGUAGE", value ("LANGUAGE")), all ("LC_ALL", value ("LC_ALL")),
            messages ("LC_MESSAGES", value ("LC_MESSAGES")), lang ("LANG", value ("LANG"));
        EXPECT_EQ (languageOf (detail::environmentLocale()), c.code);
    }
}

TEST (I18n, TranslatesByTheExactEnglishKey)
{
    EXPECT_EQ (translate ("Close", "en"), "Close");
    EXPECT_EQ (translate ("Close", "de"), juce::String::fromUTF8 ("Schließen"));
    EXPECT_EQ (translate ("Close", "uk"), juce::String::fromUTF8 ("Закрити"));
    // translate leaves the placeholder in place; filling it is a separate step.
    EXPECT_EQ (translate ("Update available: v{version}, download", "de"),
               "Update verfügbar: v{version}, herunterladen");
    EXPECT_EQ (translate ("No such text", "de"), "No such text");
    EXPECT_EQ (translate ("Close ", "de"), "Close ");
    EXPECT_EQ (translate (nullptr, "de"), "");
    EXPECT_EQ (tr (nullptr), "");
    // The language behind tr depends on the machine, so the result is compared with translate for
    // the same code instead of a fixed word.
    EXPECT_EQ (tr ("Close"), translate ("Close", language().toStdString()));
    EXPECT_NE (find (language().toStdString()), nullptr);
}

TEST (I18n, EveryTableHoldsEveryKeyWithItsPlaceholders)
{
    const auto& reference = kLanguages[1].strings;
    ASSERT_EQ (reference.size(), kKeyCount);
    for (const auto& language : kLanguages)
    {
        if (language.code == "en")
            continue;
        SCOPED_TRACE (std::string (language.code));
        // Fatal, because the loop below indexes this table up to kKeyCount.
        ASSERT_EQ (language.strings.size(), kKeyCount);
        for (std::size_t i = 0; i < kKeyCount; ++i)
        {
            SCOPED_TRACE (i);
            const std::string key = language.strings.pairs[i].first;
            const std::string translation = language.strings.pairs[i].second;
            EXPECT_EQ (key, reference.pairs[i].first);
            EXPECT_EQ (placeholders (translation), placeholders (key));
            // The set comparison does not see the "v" in front of the placeholder, so it is
            // checked separately.
            EXPECT_EQ (translation.find ("v{version}") != std::string::npos,
                       key.find ("v{version}") != std::string::npos);
            EXPECT_EQ (translation.find ("github.com") != std::string::npos,
                       key.find ("github.com") != std::string::npos);
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (translation.c_str(), (int) translation.size()));
        }
    }
}

TEST (I18n, FillsNamedPlaceholders)
{
    struct Case
    {
        const char* pattern;
        std::initializer_list<std::pair<std::string_view, juce::String>> values;
        const char* filled;
    };
    // Names without a value stay as written, the last of two equal names wins, and an inserted
    // value is not scanned again, so "{v}" filled with "{v}" ends there. In "{a{b}" the first
    // brace is plain text and only "{b}" is replaced.
    const Case cases[] = {
        { "{product} {product}", { { "product", "X" } }, "X X" },
        { "{product} {version}", { { "product", "X" } }, "X {version}" },
        { "open { only", { { "only", "X" } }, "open { only" },
        { "{a{b}", { { "b", "Y" } }, "{aY" },
        { "{v}", { { "v", "1" }, { "v", "2" } }, "2" },
        { "{v}", {}, "{v}" },
        { "", { { "v", "1" } }, "" },
        { "{v}", { { "v", "{v}" } }, "{v}" },
        { "v{version}!", { { "version", juce::String::fromUTF8 ("0.2.0 ü") } }, "v0.2.0 ü!" },
        { "{}", { { "", "empty" } }, "empty" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pattern);
        EXPECT_EQ (fill (juce::String::fromUTF8 (c.pattern), c.values), juce::String::fromUTF8 (c.filled));
    }
}
} // namespace vendrel::appkit::i18n
