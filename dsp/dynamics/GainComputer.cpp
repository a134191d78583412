#include "dsp/dynamics/GainComputer.h"

#include <algorithm>
#include <cmath>

namespace vendrel::dynamics
{
double GainComputer::deltaDb (double levelDb) const noexcept
{
    const double overshoot = levelDb - threshold;

    // The soft knee is the quadratic that meets both straight lines, value and slope, at +-knee/2.
    double y = 0.0;
    if (knee <= 0.0)
        y = std::max (overshoot, 0.0);
    else if (overshoot >= 0.5 * knee)
        y = overshoot;
    else if (overshoot > -0.5 * knee)
        y = (overshoot + 0.5 * knee) * (overshoot + 0.5 * knee) / (2.0 * knee);

    // min/max rather than std::clamp: an unsanitised negative range must not be undefined behaviour.
    const double d = std::min (std::max (-(1.0 - 1.0 / ratio) * y, -range), range);
    return std::isnan (d) ? 0.0 : d;
}
} // namespace vendrel::dynamics
