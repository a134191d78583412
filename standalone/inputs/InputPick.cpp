/*
 * Meters the device inputs and mixes the chosen ones into three output rows, with gains that ramp
 * when the choice changes. The choice arrives as one packed word in aimWord, which process() reads
 * once per block; aim() turns it into target gains and mix() moves the current gains towards them.
 * prepare() builds the channel map and the ramp step the rest relies on, so it comes first. It
 * shares the gains with process() without a lock, so the two must not overlap.
 */
#include "standalone/inputs/InputPick.h"

#include <algorithm>
#include <cmath>

namespace vendrel::appkit
{
namespace
{
float towards (float gain, float targetGain, float delta) noexcept
{
    // The limit at the target prevents overshoot: 0.95 with a delta of 0.1 gives 1.0, not 1.05.
    // The delta must not be negative.
    return gain < targetGain ? std::min (gain + delta, targetGain) : std::max (gain - delta, targetGain);
}

bool isChannel (std::int32_t channel) noexcept
{
    return channel >= 0 && channel < InputPick::kChannels;
}
} // namespace

std::uint32_t InputPick::pack (InputChoice choice) noexcept
{
    // Clamping keeps each channel inside its own byte, so a negative one becomes 0. A pair of
    // channels 1 and 0 packs as 2 * 65536 + 1 * 256 + 0 = 131328.
    const auto clampChannel = [] (std::int32_t c) { return (std::uint32_t) std::clamp (c, 0, kChannels - 1); };
    return (std::uint32_t) choice.kind * 65536u + clampChannel (choice.first) * 256u + clampChannel (choice.second);
}

InputChoice InputPick::unpack (std::uint32_t word) noexcept
{
    // A kind the picker never writes stays unknown, and aim() routes silence for it.
    InputChoice choice;
    choice.kind = (std::uint8_t) ((word >> 16) & 0xffu);
    choice.first = (std::int32_t) ((word >> 8) & 0xffu);
    choice.second = (std::int32_t) (word & 0xffu);
    return choice;
}

void InputPick::prepare (double sampleRate, std::uint64_t activeMask) noexcept
{
    // A device callback delivers only its open inputs, packed in channel order.
    std::int32_t packed = 0;
    // Maps a device input to its index in the callback's array, or -1 when closed: with inputs 0,
    // 2 and 3 open, the map starts 0, -1, 1, 2.
    for (int i = 0; i < kChannels; ++i)
        map[i] = (activeMask >> i) & 1u ? packed++ : -1;

    for (auto& p : peak)
        p.store (0.0f, std::memory_order_relaxed);

    // Gain change per sample for a full ramp in 20 ms, 1 / 960 at 48000 Hz; a rate below 1 counts
    // as 1, which avoids dividing by zero.
    step = (float) (1.0 / (std::max (sampleRate, 1.0) * 0.02));
    // Comes after step is set, because aim() works out the ramp length from it.
    aim (unpack (aimWord.load (std::memory_order_acquire)));

    // Starts directly at the target gains, so the first block has no fade.
    std::copy (&target[0][0], &target[0][0] + kRows * kChannels, &now[0][0]);
    rampLeft = 0;
}

void InputPick::aim (InputChoice choice) noexcept
{
    // Kept even when its channels can't be routed; otherwise process() would aim again on every
    // block.
    aimed = choice;
    std::fill (&target[0][0], &target[0][0] + kRows * kChannels, 0.0f);

    switch (choice.kind)
    {
        // Row 2 gets no gain here, so outputs from the third on are silent for a pair.
        case InputChoice::pair:
            if (isChannel (choice.first))
                target[0][choice.first] += 1.0f;
            if (isChannel (choice.second))
                target[1][choice.second] += 1.0f;
            break;
        case InputChoice::summed:
            // The same input twice adds up to full gain.
            for (const auto channel : { choice.first, choice.second })
                if (isChannel (channel))
                    for (auto& row : target)
                        row[channel] += 0.5f;
            break;
        case InputChoice::single:
            if (isChannel (choice.first))
                for (auto& row : target)
                    row[choice.first] = 1.0f;
            break;
        default: // never written by the picker: silence
            break;
    }

    // A full 0-to-1 ramp and two samples more; the snap at its end removes any rounding remainder.
    rampLeft = step > 0.0f ? (std::int32_t) std::ceil (1.0f / step) + 2 : 0;
}

void InputPick::process (const float* const* in, int numIn, float* const* out, int numOut, int n) noexcept
{
    if (n < 1)
        return;

    // Metering covers every open input, chosen or not, and comes before mixing.
    for (int i = 0; i < kChannels; ++i)
    {
        const auto index = map[i];
        // The device may deliver fewer inputs than the map expects; the stored peak then stays as
        // it is.
        if (index < 0 || index >= numIn || in[index] == nullptr)
            continue;
        float blockPeak = 0.0f;
        for (int k = 0; k < n; ++k)
            blockPeak = std::max (blockPeak, std::abs (in[index][k]));

        // Only ever raised here; the owner's exchange to 0 is the only way down.
        auto stored = peak[i].load (std::memory_order_relaxed);
        // A failed exchange reloads stored, so the loop ends as soon as the stored peak is at
        // least this block's.
        while (stored < blockPeak && ! peak[i].compare_exchange_weak (stored, blockPeak, std::memory_order_relaxed))
        {
        }
    }

    const auto wanted = unpack (aimWord.load (std::memory_order_acquire));
    // Aiming only on a real change keeps a running ramp from being restarted by every block. The
    // current gains are left alone, so a new choice fades from wherever the old one stands.
    if (! wanted.routesAs (aimed))
        aim (wanted);

    int rest = 2; // the first non-null output from 2 on carries row 2, the others copy it
    while (rest < numOut && out[rest] == nullptr)
        ++rest;
    float* const rows[kRows] = { numOut >= 1 ? out[0] : nullptr, numOut >= 2 ? out[1] : nullptr,
                                 rest < numOut ? out[rest] : nullptr };

    for (int row = 0; row < kRows; ++row)
        mix (row, rows[row], in, numIn, n);

    for (int c = rest + 1; c < numOut; ++c)
        if (out[c] != nullptr)
            std::copy (out[rest], out[rest] + n, out[c]);

    // At 48000 Hz with blocks of 512 the count goes from about 962 to 450 to 0, so the snap
    // follows the second block.
    rampLeft = std::max (0, rampLeft - n);
    if (rampLeft == 0)
        std::copy (&target[0][0], &target[0][0] + kRows * kChannels, &now[0][0]);
}

void InputPick::mix (int row, float* dest, const float* const* in, int numIn, int n) noexcept
{
    auto& gains = now[row];
    const auto& targets = target[row];
    // A channel with a target of 0 still counts while its gain is above 0, which lets the old
    // choice fade out.
    const auto visited = [&] (int j) { return gains[j] > 0.0f || targets[j] > 0.0f; };

    if (dest == nullptr)
    {
        // Nowhere to write: keep the ramps in time with the other rows.
        for (int j = 0; j < kChannels; ++j)
            if (visited (j))
                gains[j] = towards (gains[j], targets[j], step * (float) n);
        return;
    }
    if (n <= 0)
        return;

    // Cleared because the inputs are added one by one; dest must therefore not share memory with
    // an input still to be read.
    std::fill (dest, dest + n, 0.0f);
    for (int j = 0; j < kChannels; ++j)
    {
        if (! visited (j))
            continue;
        auto gain = gains[j];
        const auto index = map[j];
        if (index >= 0 && index < numIn && in[index] != nullptr)
        {
            const float* source = in[index];
            for (int k = 0; k < n; ++k)
            {
                // The gain moves before it is used, so the first sample is already one step into
                // the ramp.
                gain = towards (gain, targets[j], step);
                dest[k] += source[k] * gain;
            }
        }
        else
        {
            // Without samples to add, the gain still advances and reaches its target on time.
            for (int k = 0; k < n; ++k)
                gain = towards (gain, targets[j], step);
        }
        gains[j] = gain;
    }
}
} // namespace vendrel::appkit
