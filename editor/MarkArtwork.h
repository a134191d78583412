#pragma once

// The product mark: five spiral bands round an orange dot, as SVG text.
namespace ReverbAssets
{
extern const char* const mark_svg;
extern const int mark_svgSize;
} // namespace ReverbAssets
