/*
 * Runs isWholeDocument() over a table of small documents and compares each verdict with the
 * expected one. The accepted texts show how much of XML is allowed; each rejected text breaks one
 * rule, such as nesting, naming, entities, quoting or what may follow the root.
 */
#include "plugin/StateScan.h"

#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <string>

namespace reverb::statescan
{
namespace
{
// One element naming `count` different attributes: with its own name, `count` + 1 names.
std::string namingAttributes (int count)
{
    // A count of 2 gives element a with attributes n0 and n1, three names in all.
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " n" + std::to_string (i) + "=\"\"";
    return text + "/>";
}

struct Document
{
    const char* name;
    // An owned string, since some of the texts are built at run time.
    std::string text;
    bool isWhole;
};

TEST (StateScan, TakesWhatJucesParserReadsAsWrittenAndNothingElse)
{
    // Both limits are tested on each side. With kMaxNames - 1 attributes the element's own name
    // brings the total to exactly kMaxNames, which passes; one more attribute fails. Depth passes
    // at kMaxDepth and fails one level deeper.
    const Document documents[] = {
        { "one empty element", "<a/>", true },
        { "what XML allows around and between elements",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<a b = \"1\" c='&amp;&LT;&#233;&#xE9;'>text "
          "&quot;<![CDATA[<b><b>&x;]]><?note <b>?><!-- <b> --><b/></a>\n",
          true },
        { "nested as deep as allowed", testing_support::nestedElements (kMaxDepth), true },
        { "names as many as allowed", namingAttributes (kMaxNames - 1), true },

        { "empty", "", false },
        { "text alone", "text", false },
        { "nested one too deep", testing_support::nestedElements (kMaxDepth + 1), false },
        { "one name too many", namingAttributes (kMaxNames), false },
        { "an attribute named twice", "<a b=\"1\" c=\"2\" b=\"3\"/>", false },
        { "a document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false },
        { "an entity of its own", "<a b=\"&e;\"/>", false },
        { "an entity JUCE would read as elements", "<a>&<b><b><b>;</a>", false },
        { "a character reference to nothing", "<a>&#0;</a>", false },
        { "a character reference to a surrogate", "<a>&#xD800;</a>", false },
        { "a character reference without digits", "<a>&#;</a>", false },
        { "an unclosed comment", "<a><!-- </a>", false },
        { "a tag name after a gap", "<a>< b/></a>", false },
        { "markup inside a tag", "<a <!-- x --> b=\"1\"/>", false },
        { "a value without quotes", "<a b=1/>", false },
        { "an attribute without a value", "<a b/>", false },
        { "an unclosed value", "<a b=\"1/>", false },
        { "an unclosed element", "<a><b/>", false },
        { "an unclosed end tag", "<a></a", false },
        { "a second root", "<a/><a/>", false },
        { "text after the root", "<a/>x", false },
    };
    for (const auto& d : documents)
    {
        // All cases share one check, so the name tells which document failed.
        SCOPED_TRACE (d.name);
        EXPECT_EQ (isWholeDocument (d.text), d.isWhole);
    }
}
} // namespace
} // namespace reverb::statescan
