/*
 * Gives one preset in two forms, as file text and as Values, so that tests can compare what is
 * read or written with a known answer. The two have to be changed together, and the first row of
 * the sheet in FactoryTest.cpp with them, because that test expects the first factory preset to be
 * written as exactly this text.
 */
#pragma once

#include "plugin/preset/Preset.h"

#include <utility>

namespace reverb::preset::testing
{
/** "Pop Lead Plate" as a file holds it, line for line. */
inline constexpr const char* kExampleText = "name = \"Pop Lead Plate\"\n"
                                            "mode = \"PLATE\"\n"
                                            "plate_decay_s = 1.600\n"
                                            "hall_decay_s = 3.500\n"
                                            "ambience_decay_s = 0.800\n"
                                            "room_decay_s = 1.300\n"
                                            "predelay_ms = 70.0\n"
                                            "plate_tone_hz = 9000.0\n"
                                            "hall_tone_hz = 5000.0\n"
                                            "ambience_tone_hz = 5000.0\n"
                                            "room_tone_hz = 5000.0\n"
                                            "bass_decay = 0.80\n"
                                            "mix_pct = 46.0\n"
                                            "width_pct = 100.0\n"
                                            "\n"
                                            "[low_cut]\n"
                                            "on = true\n"
                                            "hz = 250.0\n"
                                            "slope_db_oct = 12\n"
                                            "\n"
                                            "[low_pass]\n"
                                            "on = true\n"
                                            "hz = 16000.0\n"
                                            "slope_db_oct = 6\n"
                                            "\n"
                                            "[bass_mono]\n"
                                            "on = false\n"
                                            "below_hz = 120.0\n"
                                            "\n"
                                            "[deesser]\n"
                                            "on = true\n"
                                            "low_hz = 5000.0\n"
                                            "high_hz = 10000.0\n"
                                            "threshold_db = -42.0\n";

/** The same preset's values, by parameter id. */
inline Values exampleValues()
{
    // There are 25 entries, one for each key in the text except the name. Words and units become
    // numbers: PLATE is 0, true and false are 1 and 0, and a slope is an index, so 12 dB per
    // octave is 1 and 6 is 0. The decays and tones of unused modes are listed too, since the text
    // spells them out.
    const std::pair<const char*, double> set[] = {
        { "mode", 0.0 },          { "decayplate", 1.6 },  { "decayhall", 3.5 },
        { "decayambience", 0.8 }, { "decayroom", 1.3 },   { "predelay", 70.0 },
        { "toneplate", 9000.0 },  { "tonehall", 5000.0 }, { "toneambience", 5000.0 },
        { "toneroom", 5000.0 },   { "bass", 0.8 },        { "mix", 46.0 },
        { "width", 100.0 },       { "cuton", 1.0 },       { "lowcut", 250.0 },
        { "cutslope", 1.0 },      { "lpfon", 1.0 },       { "lpf", 16000.0 },
        { "lpfslope", 0.0 },      { "monoon", 0.0 },      { "monobass", 120.0 },
        { "deesson", 1.0 },       { "deesslo", 5000.0 },  { "deesshi", 10000.0 },
        { "deessthr", -42.0 },
    };
    // Slots without an entry in the list stay as a new Values has them.
    Values v;
    v.name = "Pop Lead Plate";
    // rowOf finds the slot, so the order of the list is free, but an id must be one it knows: the
    // result is used as an index straight away.
    for (const auto& [id, value] : set)
        v.values[static_cast<std::size_t> (rowOf (id))] = value;
    return v;
}
} // namespace reverb::preset::testing
