/*
 * Exercises the rewriting of saved state trees: decay and tone values tied to no mode move to the
 * parameter of the mode in force, and the retired level is removed. Two tests pass XML through
 * migrated and compare the resulting text, one builds a very deep tree by hand, and the last
 * checks the number parser on its own.
 */
#include "plugin/WorkspaceMigrations.h"

#include "plugin/StateScan.h"

#include <gtest/gtest.h>

namespace reverb
{
namespace
{
juce::String migrated (const char* xml)
{
    // Both migrations change the tree in place. The result is compared as text, so child order and
    // number format count too: an untouched value stays "4", a moved one is written as "10.0".
    auto tree = juce::ValueTree::fromXml (xml);
    migrations::givePerModeItsMode (tree, 0);
    migrations::dropRetired (tree);
    return tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

TEST (WorkspaceMigrations, LegacyDecayAndToneGoToTheModesOwnParameters)
{
    struct Case
    {
        const char* name;
        const char* in;
        const char* out;
    };
    // A moved value is limited to the range of its new parameter: hall decay 20 becomes 10.0,
    // plate tone 1200 becomes 1500.0. Mode 2 means ambience, while 2.5 already counts as room. In
    // a PresetRef the values are attributes instead of PARAM children.
    const Case cases[] = {
        { "limited to the mode's row", R"(<R><PARAM id="mode" value="1"/><PARAM id="decay" value="20"/></R>)",
          R"(<R><PARAM id="mode" value="1"/><PARAM id="decayhall" value="10.0"/></R>)" },
        { "the mode's own value stays",
          R"(<R><PARAM id="mode" value="1"/><PARAM id="decayhall" value="4"/><PARAM id="decay" value="20"/></R>)",
          R"(<R><PARAM id="mode" value="1"/><PARAM id="decayhall" value="4"/></R>)" },
        { "no mode: PLATE", R"(<R><PARAM id="tone" value="1200"/></R>)",
          R"(<R><PARAM id="toneplate" value="1500.0"/></R>)" },
        { "mode thresholds", R"(<R><PARAM id="mode" value="2.5"/><PARAM id="tone" value="30000"/></R>)",
          R"(<R><PARAM id="mode" value="2.5"/><PARAM id="toneroom" value="20000.0"/></R>)" },
        { "no value: the legacy default", R"(<R><PARAM id="mode" value="2"/><PARAM id="decay"/></R>)",
          R"(<R><PARAM id="mode" value="2"/><PARAM id="decayambience" value="2.0"/></R>)" },
        { "not a number: the row's default", R"(<R><PARAM id="mode" value="1"/><PARAM id="decay" value="nan"/></R>)",
          R"(<R><PARAM id="mode" value="1"/><PARAM id="decayhall" value="3.5"/></R>)" },
        { "a legacy id on something else is left", R"(<R><X id="decay" value="3"/></R>)",
          R"(<R><X id="decay" value="3"/></R>)" },
        { "each register by its own mode",
          R"(<S><Live><R><PARAM id="mode" value="3"/><PARAM id="decay" value="3"/></R></Live>)"
          R"(<Snaps><Snap i="1"><R><PARAM id="mode" value="1"/><PARAM id="decay" value="3"/></R></Snap></Snaps></S>)",
          R"(<S><Live><R><PARAM id="mode" value="3"/><PARAM id="decayroom" value="3.0"/></R></Live>)"
          R"(<Snaps><Snap i="1"><R><PARAM id="mode" value="1"/><PARAM id="decayhall" value="3.0"/></R></Snap></Snaps></S>)" },
        { "a preset reference by its parent's mode",
          R"(<R><PARAM id="mode" value="1"/><PresetRef decay="12" tone="4000"/></R>)",
          R"(<R><PARAM id="mode" value="1"/><PresetRef decayhall="10.0" tonehall="4000.0"/></R>)" },
        { "a preset reference by its own mode, keeping its own values",
          R"(<R><PARAM id="mode" value="1"/><PresetRef mode="2" decay="0.1" decayambience="1" tone="4000"/></R>)",
          R"(<R><PARAM id="mode" value="1"/><PresetRef mode="2" decayambience="1" toneambience="4000.0"/></R>)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (migrated (c.in), c.out);
    }
}

TEST (WorkspaceMigrations, RetiredLevelGoesAtAnyDepth)
{
    // The level attribute of S stays: the name is retired as a PARAM id and as a PresetRef
    // attribute, not on other elements.
    EXPECT_EQ (
        migrated (
            R"(<S level="1"><PARAM id="level" value="3"/><Live><R><PARAM id="level" value="3"/><PARAM id="mix" value="3"/>)"
            R"(<PresetRef level="2" mix="3"/></R></Live></S>)"),
        R"(<S level="1"><Live><R><PARAM id="mix" value="3"/><PresetRef mix="3"/></R></Live></S>)");
}

TEST (WorkspaceMigrations, GoNoDeeperThanARestoredStateMayNest)
{
    // A chain of trees each holding a legacy decay and a retired level, twice as deep as a restore takes.
    const juce::ValueTree root ("Pad");
    // A ValueTree is a handle to a shared node, so tree can walk down and extend the chain while
    // root keeps its top.
    auto tree = root;
    for (int depth = 1; depth <= 2 * statescan::kMaxDepth; ++depth)
    {
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", "decay" }, { "value", 3.0 } }), nullptr);
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", "level" }, { "value", 1.0 } }), nullptr);
        tree.appendChild (juce::ValueTree ("Pad"), nullptr);
        tree = tree.getChildWithName ("Pad");
    }

    // This handle shares its nodes with root, so the loop below sees the migrated values through
    // root.
    auto migrated = root;
    migrations::givePerModeItsMode (migrated, 0);
    migrations::dropRetired (migrated);

    int depth = 1;
    for (auto t = root; t.getNumChildren() > 0; t = t.getChildWithName ("Pad"), ++depth)
    {
        SCOPED_TRACE (depth);
        // The root counts as depth 1. No tree here has a mode, so a decay that is reached becomes
        // decayplate.
        const bool isReached = depth <= statescan::kMaxDepth;
        EXPECT_EQ (t.getChildWithProperty ("id", "decayplate").isValid(), isReached);
        EXPECT_EQ (t.getChildWithProperty ("id", "decay").isValid(), ! isReached);
        EXPECT_EQ (t.getChildWithProperty ("id", "level").isValid(), ! isReached);
    }
    // The walk ends at the empty innermost Pad; a smaller count would mean that part of the chain
    // went unchecked.
    EXPECT_EQ (depth, 2 * statescan::kMaxDepth + 1);
}

TEST (WorkspaceMigrations, NumbersAreReadWholeAndFinite)
{
    EXPECT_EQ (migrations::numberOf (" 2.5 "), 2.5);
    EXPECT_EQ (migrations::numberOf (juce::var (3)), 3.0);
    EXPECT_EQ (migrations::numberOf (juce::var (true)), 1.0);
    // Trailing text, NaN, infinity and 1e999, which overflows a double, give no value at all
    // instead of a partial or non-finite one.
    for (const auto* text : { "", "2.5 s", "nan", "inf", "1e999", "0x", "--1" })
        EXPECT_FALSE (migrations::numberOf (juce::String (text))) << text;
    EXPECT_FALSE (migrations::numberOf (juce::var()));
}
} // namespace
} // namespace reverb
