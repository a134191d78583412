#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vendrel::space::reverb
{
/** Decay-envelope picture of the wet tail, one level per window, for the editor's decay view.

    Rendered by renderPick (absolute levels of the measured response) or assembled by PickAtlas (levels
    relative to the peak, -200 dB before the onset). A plain record: copied whole across threads. */
struct PickPicture
{
    std::vector<float> levels;     // dB per window, oldest first
    std::vector<float> bandLevels; // rendered: 500-2000 Hz band of the left wet output; assembled: a copy of levels
    float referenceDb = -120.0f;   // rendered: the level of a window holding only the dry impulse
    double step = 0.005;           // window length, s
    double t60 = 0.0;              // mid-band decay time, s: measured when rendered, predicted when assembled
    double predelay = 0.0;         // ms
    std::int32_t mode = 0;         // the settings' mode, truncated
    bool valid = false;            // the picture holds data
};

/** The mode field of a picture: the setting's integer part, held to the int32 range (the setting is finite). */
inline std::int32_t pictureMode (float mode) noexcept
{
    return static_cast<std::int32_t> (
        std::clamp (std::trunc (static_cast<double> (mode)), -2147483648.0, 2147483647.0));
}
} // namespace vendrel::space::reverb
