#pragma once

#include "standalone/inputs/InputChoice.h"

#include <atomic>
#include <cstdint>

namespace vendrel::appkit
{
/** The audio-thread half of the input picker: writes the processor's input channels from the device's
    according to one InputChoice, cross-fading over 20 ms when the choice changes, and keeps a peak meter per
    device input. Device inputs are numbered 0 to 63 in the device's full channel list; later ones are never
    routed or metered.

    The owner aims it from the message thread through aimWord only, and takes the meters with an atomic
    exchange of each peak to 0. prepare() runs only while no block can run; process() allocates, locks and
    waits for nothing. */
struct InputPick
{
    static constexpr int kChannels = 64;
    static constexpr int kRows = 3; // output 0, output 1, every output from 2 on

    /** kind in bits 16-23, first in bits 8-15, second in bits 0-7; first and second are limited to 0-63. */
    static std::uint32_t pack (InputChoice choice) noexcept;
    /** The inverse of pack; an unknown kind is kept, and routes silence. */
    static InputChoice unpack (std::uint32_t word) noexcept;

    /** Maps device channels to the block's packed input array, clears the meters and jumps the gains to the
        aimed choice without a ramp. activeMask bit i: device input i is open. */
    void prepare (double sampleRate, std::uint64_t activeMask) noexcept;

    /** Builds the target gains of a choice and starts a full-length ramp from the current gains. */
    void aim (InputChoice choice) noexcept;

    /** One device block: meters every active input, follows aimWord, and writes all numOut outputs for n
        samples. in holds the device's active inputs packed in channel order. Audio thread. */
    void process (const float* const* in, int numIn, float* const* out, int numOut, int n) noexcept;

    /** One output row for one block; a null dest only advances the row's ramps. Audio thread. */
    void mix (int row, float* dest, const float* const* in, int numIn, int n) noexcept;

    std::int32_t map[kChannels] = {};        // device channel -> index in the block's inputs, -1 when closed
    std::atomic<std::uint32_t> aimWord{ 0 }; // written by the owner, read once per block
    std::atomic<float> peak[kChannels] = {}; // largest |sample| since the owner last took it
    float now[kRows][kChannels] = {};
    float target[kRows][kChannels] = {};
    InputChoice aimed;         // the choice target was built from
    std::int32_t rampLeft = 0; // samples until now snaps to target
    float step = 0.0f;         // gain change per sample: full scale in 20 ms
};
} // namespace vendrel::appkit
