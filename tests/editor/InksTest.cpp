/*
 * Checks which colour set goes with a mode and how an editor moves from one set to another. The
 * first test calls the lookup functions directly. The other two set the mode parameter on a real
 * processor, build an editor on it and stop its timer, so that the test's own calls drive the
 * colours and can be compared step by step.
 */
#include "editor/Inks.h"
#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace reverb::ui
{
namespace
{
// Blending rounds to 8-bit channels, so red, green and blue may be off by one. Alpha has to match
// exactly.
void expectNear (juce::Colour actual, juce::Colour expected)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 1);
    EXPECT_EQ (actual.getAlpha(), expected.getAlpha());
}

// The host call takes a normalised value, so the mode index is converted to the 0..1 range first.
void setMode (ReverbProcessor& processor, int mode)
{
    auto* p = processor.parameters.getParameter ("mode");
    p->setValueNotifyingHost (p->convertTo0to1 (static_cast<float> (mode)));
}
} // namespace

TEST (Inks, EachModeHasItsFamilyAndThePlainSetHasNone)
{
    const juce::Colour expected[] = { theme::violet, juce::Colour (0xff5ec8ff), juce::Colour (0xff62d2a2),
                                      juce::Colour (0xfff06292) };
    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE (mode);
        const auto set = inksFor (mode, true);
        EXPECT_EQ (set.primary, expected[mode]);
        // The family keeps one brightness order in all four modes: secondary above mono, mono
        // above primary.
        EXPECT_GT (set.secondary.getPerceivedBrightness(), set.mono.getPerceivedBrightness());
        EXPECT_GT (set.mono.getPerceivedBrightness(), set.primary.getPerceivedBrightness());
        EXPECT_EQ (set.mono, set.deess);
        EXPECT_EQ (set.mono, set.duck);
        EXPECT_EQ (inksFor (mode, false), Inks{});
    }
    // Indices outside 0..3 clamp to the nearest end: -3 gives the first mode's ink and 9 the last
    // one's.
    EXPECT_EQ (modeInk (-3), theme::violet);
    EXPECT_EQ (modeInk (9), expected[3]);
    const Inks plain;
    EXPECT_EQ (plain.secondary, theme::lilac);
    EXPECT_EQ (plain.mono, theme::monoInk);
    EXPECT_EQ (plain.deess, theme::deessInk);
    EXPECT_EQ (plain.duck, theme::duckInk);
}

TEST (Inks, AModeChangeFadesInFiveSmoothSteps)
{
    auto processor = std::make_unique<ReverbProcessor>();
    const testing::SettingKeys keys (*processor, { "colourfulModes" });
    setMode (*processor, 0);
    ReverbEditor editor (*processor);
    editor.stopTimer();
    const auto plate = inksFor (0, true), room = inksFor (3, true);
    // A new editor starts on the current mode's set, with no fade leading up to it.
    EXPECT_EQ (editor.inks, plate);

    setMode (*processor, 3);
    // Smoothstep positions of 2/9, 4/9, 6/9, 8/9 and 1.
    const float steps[] = { 0.1262003f, 0.4170096f, 0.7407407f, 0.9657064f, 1.0f };
    for (const float s : steps)
    {
        SCOPED_TRACE (s);
        // One pull of 1/30 s moves the fade on by 2/9, and smoothstep shapes that: 3(2/9)² -
        // 2(2/9)³ = 0.1262. The fifth pull would reach 10/9 and is held at 1.
        editor.pull (false, 1.0 / 30.0);
        expectNear (editor.inks.primary, plate.primary.interpolatedWith (room.primary, s));
        expectNear (editor.inks.secondary, plate.secondary.interpolatedWith (room.secondary, s));
        expectNear (editor.inks.duck, plate.duck.interpolatedWith (room.duck, s));
    }
    EXPECT_EQ (editor.inks, room);
    EXPECT_EQ (editor.fadeAt, 1.0f);

    // A change in the middle of a fade starts from what shows.
    setMode (*processor, 1);
    // Two pulls leave the fade to mode 1 at 4/9, so the colours on show belong to neither end.
    editor.pull (false, 1.0 / 30.0);
    editor.pull (false, 1.0 / 30.0);
    const auto shown = editor.inks;
    setMode (*processor, 2);
    editor.pull (false, 1.0 / 30.0);
    EXPECT_EQ (editor.fadeFrom, shown);
    EXPECT_EQ (editor.fadeTo, inksFor (2, true));
}

TEST (Inks, TurningColourfulModesOffShowsThePlainSetAtOnce)
{
    auto processor = std::make_unique<ReverbProcessor>();
    const testing::SettingKeys keys (*processor, { "colourfulModes" });
    setMode (*processor, 2);
    keys.file.setValue ("colourfulModes", false);
    ReverbEditor editor (*processor);
    editor.stopTimer();
    EXPECT_EQ (editor.inks, Inks{});

    keys.file.setValue ("colourfulModes", true);
    // With the flag cleared, a single push lands on the mode's set instead of starting a fade from
    // the plain one.
    editor.fadeStarted = false; // as the options menu does
    editor.pushInks();
    EXPECT_EQ (editor.inks, inksFor (2, true));
}
} // namespace reverb::ui
