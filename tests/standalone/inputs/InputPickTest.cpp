/*
 * Drives an audio input router block by block and checks its outputs, gains and peaks. A choice is
 * packed into one word, aimWord; the next non-empty block takes it up and moves the gains, one row
 * per output side and one column per device input, towards it over 20 ms. prepare sets the rate
 * and the mask of open inputs and jumps to the aim at once, so a test that wants a ramp changes
 * aimWord after prepare. Inputs are mostly constant, so one expected value can stand for a whole
 * block.
 */
#include "standalone/inputs/InputPick.h"

#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace vendrel::appkit
{
namespace
{
constexpr std::uint64_t kAllOpen = ~std::uint64_t{ 0 };

// Device inputs hold constants that identify them in any sum: input k (1-based) carries 2^-k.
float marker (int input)
{
    // Powers of two are exact in float, and no two sets of different inputs share a sum: 0.625 can
    // only be inputs 1 and 3.
    return 1.0f / (float) (1 << input);
}

/** A device block: numIn inputs holding their markers, numOut outputs poisoned with 9 so that any output
    the router leaves unwritten shows. */
struct Block
{
    Block (int numIn, int numOut, int n) : inputs ((size_t) numIn), outputs ((size_t) numOut)
    {
        for (int i = 0; i < numIn; ++i)
            inputs[(size_t) i].assign ((size_t) n, marker (i + 1));
        for (auto& o : outputs)
            o.assign ((size_t) n, 9.0f);
        // Pointers are taken once the channels have their final length. Samples may be changed
        // later, but resizing a channel would leave its pointer dangling, and a copy of the block
        // would still point into the first one.
        for (auto& i : inputs)
            in.push_back (i.data());
        for (auto& o : outputs)
            out.push_back (o.data());
    }

    void run (InputPick& pick, int n) { pick.process (in.data(), (int) in.size(), out.data(), (int) out.size(), n); }

    std::vector<std::vector<float>> inputs, outputs;
    std::vector<const float*> in;
    std::vector<float*> out;
};

std::unique_ptr<InputPick> preparedFor (InputChoice choice, std::uint64_t mask = kAllOpen)
{
    auto pick = std::make_unique<InputPick>();
    // Set before prepare, which adopts the aim at once. Set afterwards, it would make the first
    // block start with a ramp.
    pick->aimWord = InputPick::pack (choice);
    pick->prepare (48000.0, mask);
    return pick;
}

// One choice and what it puts on the outputs. A sum gives both inputs half gain, so 1+3 yields
// (1/2 + 1/8) / 2 = 0.3125, and 2+2 adds two halves to full gain. A pair feeds the first two
// outputs only, while single and summed reach every output.
struct RouteCase
{
    const char* name;
    InputChoice choice;
    int numOut;
    std::array<float, 4> expected; // per output; outputs past numOut unused
};

// Inputs carry 1/2, 1/4, 1/8, 1/16 (inputs 1 to 4).
const RouteCase kRouteCases[] = {
    { "single 2 on every output", { InputChoice::single, 1, 0 }, 4, { 0.25f, 0.25f, 0.25f, 0.25f } },
    { "summed 1+3 at half gain each", { InputChoice::summed, 0, 2 }, 4, { 0.3125f, 0.3125f, 0.3125f, 0.3125f } },
    { "summed 2+2 is input 2 at full gain", { InputChoice::summed, 1, 1 }, 3, { 0.25f, 0.25f, 0.25f, 0.0f } },
    { "pair 1/2 leaves outputs 3 and 4 silent", { InputChoice::pair, 0, 1 }, 4, { 0.5f, 0.25f, 0.0f, 0.0f } },
    { "pair 4/3 swaps the sides", { InputChoice::pair, 3, 2 }, 2, { 0.0625f, 0.125f, 0.0f, 0.0f } },
    { "pair 3/3 sends one input to both sides", { InputChoice::pair, 2, 2 }, 2, { 0.125f, 0.125f, 0.0f, 0.0f } },
    { "one output takes row 0 only", { InputChoice::pair, 1, 0 }, 1, { 0.25f, 0.0f, 0.0f, 0.0f } },
    { "an unknown kind routes silence", { 3, 0, 1 }, 4, { 0.0f, 0.0f, 0.0f, 0.0f } },
};
} // namespace

TEST (InputPick, RoutesEveryKindOfChoice)
{
    constexpr int n = 64;
    for (const auto& c : kRouteCases)
    {
        SCOPED_TRACE (c.name);
        auto pick = preparedFor (c.choice);
        Block block (4, c.numOut, n);
        block.run (*pick, n);

        // Checking from sample 0 catches a ramp left over after prepare as well as an output still
        // holding its 9.
        for (int o = 0; o < c.numOut; ++o)
            for (int k = 0; k < n; ++k)
                ASSERT_FLOAT_EQ (block.outputs[(size_t) o][(size_t) k], c.expected[(size_t) o])
                    << "output " << o << " sample " << k;
    }
}

TEST (InputPick, ReadsOnlyTheOpenInputsPackedInChannelOrder)
{
    // Device inputs 2 and 4 open: the callback delivers them as its inputs 0 and 1.
    constexpr std::uint64_t mask = 0b1010;
    constexpr int n = 32;

    // A choice counts the device's inputs, while the block holds only the open ones. With bits 1
    // and 3 of the mask set, index 3 is found at block position 1 and index 1 at position 0.
    auto pick = preparedFor ({ InputChoice::pair, 3, 1 }, mask);
    Block block (2, 2, n);
    block.run (*pick, n);
    EXPECT_FLOAT_EQ (block.outputs[0][5], marker (2)); // device input 4 is the block's second input
    EXPECT_FLOAT_EQ (block.outputs[1][5], marker (1));

    // A chosen input that is closed contributes nothing, while its gain still ramps.
    pick = preparedFor ({ InputChoice::single, 0, 0 }, mask);
    Block closed (2, 2, n);
    closed.run (*pick, n);
    EXPECT_FLOAT_EQ (closed.outputs[0][5], 0.0f);
    EXPECT_FLOAT_EQ (closed.outputs[1][5], 0.0f);
    // Gains are kept by device input, not by block position, so index 0 stands at full gain
    // although no signal is read for it.
    EXPECT_FLOAT_EQ (pick->now[0][0], 1.0f);
}

TEST (InputPick, CrossFadesANewChoiceOverTwentyMilliseconds)
{
    // Input 1 carries 1/2 and input 2 carries 1/4: out = g1 / 2 + g2 / 4 while g1 falls and g2 rises.
    auto pick = preparedFor ({ InputChoice::single, 0, 0 });
    // Changed after prepare, so the next block starts a ramp of 0.02 * 48000 = 960 samples.
    pick->aimWord = InputPick::pack ({ InputChoice::single, 1, 0 });

    constexpr int n = 100;
    int done = 0;
    for (int blockIndex = 0; blockIndex < 10; ++blockIndex)
    {
        // A new block each round brings back the poisoned outputs, so values from the round before
        // cannot pass.
        Block block (2, 3, n);
        block.run (*pick, n);
        for (int k = 0; k < n; ++k)
        {
            // The gain moves before a sample is written, hence the + 1: the first sample is
            // already 1/960 of the way. After 480 steps the output is 0.5 * 0.5 + 0.5 * 0.25 =
            // 0.375.
            const auto steps = (float) (done + k + 1);
            const auto rising = std::min (steps / 960.0f, 1.0f);
            const auto expected = (1.0f - rising) * 0.5f + rising * 0.25f;
            for (int o = 0; o < 3; ++o)
                ASSERT_NEAR (block.outputs[(size_t) o][(size_t) k], expected, 1e-4f)
                    << "sample " << done + k << " output " << o;
        }
        done += n;
        if (done == 900)
        {
            EXPECT_GT (pick->rampLeft, 0);
        }
    }
    // 960 samples of ramp plus two: the ramp ended within the last block and the gains sit on the targets.
    EXPECT_EQ (pick->rampLeft, 0);
    for (int row = 0; row < InputPick::kRows; ++row)
    {
        // Compared exactly, because the end of the ramp sets the gains to their targets; 960
        // rounded steps added up need not land there.
        EXPECT_EQ (pick->now[row][0], 0.0f);
        EXPECT_EQ (pick->now[row][1], 1.0f);
    }
}

TEST (InputPick, EndsTheRampExactlyWhenItsTimeRunsOut)
{
    auto pick = preparedFor ({ InputChoice::single, 0, 0 });
    pick->aimWord = InputPick::pack ({ InputChoice::summed, 0, 1 });
    Block block (2, 2, 1);
    // One-sample blocks make the counter visible at each step. It starts at 962, so 961 blocks
    // leave 1 and the next one ends the ramp.
    for (int k = 0; k < 961; ++k)
        block.run (*pick, 1);
    EXPECT_EQ (pick->rampLeft, 1);
    block.run (*pick, 1);
    EXPECT_EQ (pick->rampLeft, 0);
    EXPECT_EQ (pick->now[0][0], 0.5f);
    EXPECT_EQ (pick->now[1][1], 0.5f);
}

TEST (InputPick, RowsWithoutAnOutputKeepRampingInTime)
{
    // One output for half a ramp, then two: the right side comes back where a two-output run would be.
    auto narrow = preparedFor ({ InputChoice::pair, 0, 0 });
    auto wide = preparedFor ({ InputChoice::pair, 0, 0 });
    for (auto* pick : { narrow.get(), wide.get() })
        pick->aimWord = InputPick::pack ({ InputChoice::pair, 0, 1 });

    Block one (2, 1, 480), two (2, 2, 480);
    one.run (*narrow, 480);
    two.run (*wide, 480);
    // Half the ramp is done in row 1 too, though it had no output to write to. Had it stood still,
    // input 1 would be at full gain here and the right side would come back too late.
    EXPECT_NEAR (narrow->now[1][0], 0.5f, 1e-3f);
    EXPECT_NEAR (narrow->now[1][1], 0.5f, 1e-3f);

    Block after (2, 2, 64), reference (2, 2, 64);
    after.run (*narrow, 64);
    reference.run (*wide, 64);
    for (int k = 0; k < 64; ++k)
        ASSERT_NEAR (after.outputs[1][(size_t) k], reference.outputs[1][(size_t) k], 1e-4f) << "sample " << k;
}

TEST (InputPick, PeakMetersOnlyGrowUntilTaken)
{
    auto pick = preparedFor ({ InputChoice::single, 0, 0 }, 0b0111); // inputs 1 to 3 open
    Block block (3, 2, 16);
    block.inputs[1][7] = -0.9f; // a negative peak counts by its size
    block.run (*pick, 16);
    EXPECT_FLOAT_EQ (pick->peak[0].load(), marker (1));
    EXPECT_FLOAT_EQ (pick->peak[1].load(), 0.9f);
    EXPECT_FLOAT_EQ (pick->peak[2].load(), marker (3));
    EXPECT_FLOAT_EQ (pick->peak[3].load(), 0.0f); // closed

    Block quieter (3, 2, 16);
    quieter.run (*pick, 16);
    // exchange reads and clears in one step, so a peak written in between by another thread cannot
    // get lost. The quieter block before it left 0.9 standing; the one after it starts from zero
    // and gives 1/4.
    EXPECT_FLOAT_EQ (pick->peak[1].exchange (0.0f), 0.9f);
    quieter.run (*pick, 16);
    EXPECT_FLOAT_EQ (pick->peak[1].load(), marker (2));
}

TEST (InputPick, AnEmptyBlockChangesNothing)
{
    auto pick = preparedFor ({ InputChoice::single, 0, 0 });
    pick->aimWord = InputPick::pack ({ InputChoice::single, 1, 0 });
    Block block (2, 2, 8);
    for (const int n : { 0, -5 })
    {
        // A size of zero or less ends before outputs, peaks or the aim are touched.
        block.run (*pick, n);
        EXPECT_EQ (block.outputs[0][0], 9.0f);
        EXPECT_EQ (pick->peak[0].load(), 0.0f);
        EXPECT_EQ (pick->aimed.first, 0); // the new aim waits for a real block
        EXPECT_EQ (pick->now[0][0], 1.0f);
    }
}

TEST (InputPick, PrepareKeepsTheAimAndJumpsToItWithoutARamp)
{
    auto pick = preparedFor ({ InputChoice::single, 0, 0 });
    pick->aimWord = InputPick::pack ({ InputChoice::pair, 1, 2 });
    Block block (3, 2, 32);
    block.run (*pick, 32); // mid ramp
    ASSERT_GT (pick->rampLeft, 0);

    // prepare leaves aimWord alone and puts the gains straight on it: row 0 of the pair takes
    // input index 1 at full gain.
    pick->prepare (44100.0, kAllOpen);
    EXPECT_EQ (pick->rampLeft, 0);
    EXPECT_EQ (pick->now[0][1], 1.0f);
    EXPECT_EQ (pick->now[0][0], 0.0f);
    // 20 ms at the new rate is 0.02 * 44100 = 882 samples.
    EXPECT_FLOAT_EQ (pick->step, 1.0f / 882.0f);
}

TEST (InputPick, PacksChannelsIntoTheirByteRange)
{
    // The kind sits from bit 16 up and each channel has a byte below it: 2, 2 and 5 give 0x20205.
    EXPECT_EQ (InputPick::pack ({ InputChoice::pair, 2, 5 }), 0x20205u);
    // Channels are held between 0 and 63 before packing: 70 becomes 0x3f and -3 becomes 0, so
    // neither spills into the bits next to it.
    EXPECT_EQ (InputPick::pack ({ InputChoice::summed, 70, -3 }), 0x13f00u);
    const auto back = InputPick::unpack (0x23f01u);
    EXPECT_EQ (back, (InputChoice{ InputChoice::pair, 63, 1 }));
}

TEST (InputPick, RoutesWithoutAllocatingOrLocking)
{
    auto pick = preparedFor ({ InputChoice::single, 0, 0 });
    Block block (8, 6, 512);
    // Starts after the router and the block are built, since building them allocates.
    testing_support::RealtimeGuard guard;
    for (const auto choice : { InputChoice{ InputChoice::summed, 0, 5 }, InputChoice{ InputChoice::pair, 7, 2 } })
    {
        pick->aimWord = InputPick::pack (choice);
        // Four blocks are 2048 samples: the ramp ends within the second, so both the ramping and
        // the steady path run under the guard.
        for (int b = 0; b < 4; ++b)
            block.run (*pick, 512);
    }
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace vendrel::appkit
