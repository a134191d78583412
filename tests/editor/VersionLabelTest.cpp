/*
 * Checks the version label in the header and the badge that belongs to it: the badge's
 * configuration, the label's place and width, the title's colours, and that opening editors starts
 * no release check. The editors are built without a window and their members are read directly. A
 * stored setting is written either before the editor is built or before a pull(), which makes an
 * open editor take it up. The last test judges by the number of threads started.
 */
#include "editor/BuildStamp.h"
#include "editor/ReverbEditor.h"
#include "editor/Theme.h"
#include "plugin/Card.h"
#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/ThreadWatch.h"

#include <gtest/gtest.h>

#include <memory>

namespace reverb
{
using testing::makeProcessor;

TEST (VersionLabel, TheBadgeShowsThisBuildInTheEditorsColours)
{
    const auto config = ReverbEditor::badgeConfig();
    // An ASSERT, because the next line dereferences the optional; the size check before
    // dependencies[0] is one for the same reason.
    ASSERT_TRUE (config.card.has_value());
    EXPECT_EQ (config.card->product, card::kCard.product);
    EXPECT_EQ (config.productPage, "https://pelloway.example/vendrel/reverb?utm_source=reverb&utm_medium=plugin");
    EXPECT_EQ (config.edition, "Freeware");
    EXPECT_EQ (config.commit, juce::String (build::commit));
    EXPECT_EQ (config.buildStamp, build::stamp);
    EXPECT_EQ (config.dirty, build::dirty);
    ASSERT_EQ (config.dependencies.size(), 1u);
    const auto& core = config.dependencies[0];
    EXPECT_EQ (core.name, "vendrel-core");
    EXPECT_EQ (core.stamp, juce::String (build::commit)) << "the core library is built from the same tree";
    EXPECT_EQ (core.repo, "");
    EXPECT_EQ (core.commit, "");
    EXPECT_EQ (core.state, "local");
    EXPECT_TRUE (config.productEmblem);
    EXPECT_EQ (config.accent, theme::violet);
    EXPECT_EQ (config.link, theme::lilac);
    EXPECT_EQ (config.highlight, theme::orange);
    EXPECT_EQ (config.text, theme::text);
    EXPECT_EQ (config.background, theme::panel);
    // Compared with a default-constructed Config, so the test holds when the default text itself
    // changes.
    EXPECT_EQ (config.makerLine, vendrel::appkit::VersionBadge::Config().makerLine) << "the rest stays default";
}

TEST (VersionLabel, TheLabelIsTheHeadersRightmostItemInEveryWrapper)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone,
                                juce::AudioProcessor::wrapperType_LV2 })
    {
        const auto processor = makeProcessor (wrapper);
        const auto name = juce::AudioProcessor::getWrapperTypeDescription (wrapper);
        SCOPED_TRACE (name);
        ReverbEditor editor (*processor);
        const auto& productHeader = editor.header.productHeader;
        const auto& stamp = editor.stamp;

        // The trailing slots are counted from the right edge, so index 0 is the rightmost; the
        // loop below checks that the others end before it.
        EXPECT_EQ (productHeader.trailing[0].component, &stamp);
        // The two bytes are the UTF-8 form of a middle dot. They go through fromUTF8 because
        // juce::String takes a plain char literal as ASCII.
        EXPECT_EQ (stamp.longText, stamp.shortText + juce::String::fromUTF8 (" \xc2\xb7 ") + name);
        // The slot is sized for the short text, not the long one. Without an update dot, 2 px are
        // added to it besides the 13.
        EXPECT_EQ (productHeader.trailing[0].width, juce::roundToInt (stamp.textWidth (stamp.shortText)) + 2 + 13);
        EXPECT_FLOAT_EQ (stamp.tracking, 0.06f);
        EXPECT_EQ (stamp.face, productHeader.theme.face);
        EXPECT_TRUE (stamp.isVisible());
        for (const auto& slot : productHeader.trailing)
        {
            // A slot may have no component, and the label is not compared with itself.
            if (slot.component != nullptr && slot.component != &stamp)
            {
                EXPECT_LE (slot.component->getRight(), stamp.getX());
            }
        }
        EXPECT_LE (productHeader.presetSlot.getRight(), stamp.getX());

        EXPECT_EQ (editor.badge.getParentComponent(), &editor.canvas);
        EXPECT_FALSE (editor.badge.isVisible());
        EXPECT_EQ (editor.badge.formatName, name);
        EXPECT_EQ (editor.badge.titleFace, vendrel::appkit::brand::wordmarkTypeface());
    }
}

TEST (VersionLabel, AKnownUpdateWidensTheLabelForItsDot)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    const testing::SettingKeys keys (*processor, { "updateLastSeenLatest" });
    // Written before the editor is built, because the label is checked right after construction
    // with no pull() between. The version is set high enough to count as newer than this build.
    keys.file.setValue ("updateLastSeenLatest", "99.0.0");
    const ReverbEditor editor (*processor);
    EXPECT_TRUE (editor.stamp.updateShown);
    // 15 px where the label without a dot has 2: the dot takes 13 px more.
    EXPECT_EQ (editor.header.productHeader.trailing[0].width,
               juce::roundToInt (editor.stamp.textWidth (editor.stamp.shortText)) + 15 + 13);
}

TEST (VersionLabel, TheBadgesTitleFollowsTheModeColour)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    const testing::SettingKeys keys (*processor, { "colourfulModes" });
    ReverbEditor editor (*processor);
    // The mode is read as a float and rounded to the index that modeInk expects.
    const auto mode = static_cast<int> (std::lround (editor.raw.read().mode));
    // A reference, so the expectations after pull() see the changed colours and not a copy of the
    // first ones.
    const auto& config = editor.badge.config;
    EXPECT_EQ (config.makerInk, vendrel::appkit::chrome::kMakerInk);
    EXPECT_EQ (config.productInk, ui::modeInk (mode));
    ASSERT_TRUE (config.productHover.has_value());
    EXPECT_EQ (*config.productHover, ui::modeInk (mode).brighter (0.3f));

    // Without mode colours the title falls back to orange, whatever the mode, and its hover colour
    // follows.
    keys.file.setValue ("colourfulModes", false);
    editor.pull (false, 0.03);
    EXPECT_EQ (config.productInk, theme::orange);
    EXPECT_EQ (*config.productHover, theme::orange.brighter (0.3f));
}

TEST (VersionLabel, EditorsOpenAndCloseWithoutAnyReleaseCheck)
{
    // A check runs on a thread of the checker's own: with none started, no request was made. The one thread
    // is the decay picture's measurement, once per processor.
    const testing_support::ThreadWatch watch;
    // Built after the watch, so threads started by the constructor would be counted too.
    const auto processor = std::make_unique<ReverbProcessor>();
    const testing::SettingKeys keys (*processor, { "updateAutoCheck" });
    EXPECT_EQ (watch.started(), 0) << "building a processor";
    for (const bool automatic : { true, false })
    {
        processor->updates.setAutoCheckEnabled (automatic);
        // Two editors for each setting make four in all, yet the count at the end is 1, as the
        // measurement belongs to the processor.
        for (int i = 0; i < 2; ++i)
        {
            // createEditor hands over ownership. The cast to a reference below throws if the
            // editor is of another type, where a pointer would be null.
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
            auto& reverbEditor = dynamic_cast<ReverbEditor&> (*editor);
            // Called by hand, since the test runs no message loop that would deliver the timer.
            reverbEditor.stamp.timerCallback();
            reverbEditor.pull (false, 0.03);
        }
    }
    EXPECT_EQ (watch.started(), 1);
}
} // namespace reverb
