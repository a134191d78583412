#include "dsp/space/reverb/WidthLaw.h"

#include <cmath>

namespace vendrel::space::reverb
{
// Sides of power 1 and correlation rho have mid power (1 + rho)/2 and side power (1 - rho)/2. Scaling the side
// by w and both by norm keeps their sum at 1 when norm^2 = 2 / (w^2 (1 - rho) + (1 + rho)).
float widthNorm (float width, float rho) noexcept
{
    if (width >= 1.0f)
        return 1.0f;
    return std::sqrt (2.0f / (width * width * (1.0f - rho) + (1.0f + rho)));
}
} // namespace vendrel::space::reverb
