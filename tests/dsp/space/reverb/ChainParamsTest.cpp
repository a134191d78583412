/*
 * Checks how raw float settings turn into usable values: which engine they select, what replaces a
 * non-finite field, and which slope index a float gives. Each test builds its own records, so
 * their order does not matter.
 */
#include "dsp/space/reverb/ChainParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace vendrel::space::reverb
{
namespace
{
struct EngineCase
{
    const char* name;
    float mode;
    float variant;
    int engine;
};

// Mode 0 or below selects engine 0 to 3 by variant; higher modes select 4 to 6, so 1.9 truncates
// to 1 and gives 4 even with variant 0.
constexpr EngineCase kEngineCases[] = {
    { "default plate", 0.0f, 3.0f, 3 },
    { "hall", 1.0f, 3.0f, 4 },
    { "ambience", 2.0f, 3.0f, 5 },
    { "room", 3.0f, 3.0f, 6 },
    { "mode beyond room", 7.0f, 0.0f, 6 },
    { "fractional mode truncates", 1.9f, 0.0f, 4 },
    { "negative mode is plate", -4.0f, 1.0f, 1 },
    { "negative variant clamps", 0.0f, -2.0f, 0 },
    { "large variant clamps", 0.0f, 12.0f, 3 },
    { "fractional variant truncates", 0.5f, 2.7f, 2 },
};
} // namespace

TEST (ChainParams, ActiveEngineFollowsModeOrPlateVariant)
{
    for (const auto& c : kEngineCases)
    {
        SCOPED_TRACE (c.name);
        ChainParams p;
        p.mode = c.mode;
        p.variant = c.variant;
        EXPECT_EQ (activeEngine (p), c.engine);
    }
}

TEST (ChainParams, SanitisingReplacesOnlyNonFiniteFields)
{
    ChainParams p;
    p.decay = std::numeric_limits<float>::quiet_NaN();
    p.width = std::numeric_limits<float>::infinity();
    p.deessthr = -std::numeric_limits<float>::infinity();
    p.mix = 77.0f;
    p.lpf = 123456.0f; // out of range but finite: clamping belongs to the stage that applies it

    const ChainParams s = sanitised (p);
    // NaN and both infinities all give way to the field's default.
    EXPECT_EQ (s.decay, 2.0f);
    EXPECT_EQ (s.width, 100.0f);
    EXPECT_EQ (s.deessthr, -45.0f);
    EXPECT_EQ (s.mix, 77.0f);
    EXPECT_EQ (s.lpf, 123456.0f);
}

TEST (ChainParams, SanitisingCoversEveryField)
{
    ChainParams nan;
    float* fields = reinterpret_cast<float*> (&nan);
    // Walking the record as an array of floats reaches later float fields without naming them.
    for (std::size_t i = 0; i < sizeof (ChainParams) / sizeof (float); ++i)
        fields[i] = std::numeric_limits<float>::quiet_NaN();

    const ChainParams s = sanitised (nan);
    const ChainParams defaults;
    // A field left unsanitised would still hold NaN and differ from the default's bytes.
    EXPECT_EQ (std::memcmp (&s, &defaults, sizeof (ChainParams)), 0);
}

TEST (ChainParams, SlopeIndexTruncatesAndClamps)
{
    EXPECT_EQ (slopeIndex (-3.0f), 0);
    // Truncation, not rounding: 0.99 stays at 0.
    EXPECT_EQ (slopeIndex (0.99f), 0);
    EXPECT_EQ (slopeIndex (1.0f), 1);
    EXPECT_EQ (slopeIndex (1.5f), 1);
    EXPECT_EQ (slopeIndex (2.0f), 2);
    EXPECT_EQ (slopeIndex (40.0f), 2);
}

} // namespace vendrel::space::reverb
