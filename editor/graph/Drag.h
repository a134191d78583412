#pragma once

#include "editor/graph/Input.h"

namespace reverb::graph
{
/** One parameter write asked for by a drag: the id is static text, the value a plain one. */
struct Change
{
    const char* id = nullptr;
    float value = 0.0f;
};

constexpr float kSlopeHoldPx = 30.0f; // a corner's slope accumulator saturates here, so reversing costs little

/** Turns pointer motion on the response graph into parameter changes, with every limit and coupling
    between them; it never writes a parameter itself. One per view, message thread, no allocation.
    "live" is what the parameters hold now; the Input is what the graph was last drawn from. */
struct Drag
{
    float rememberedWidth = 60.0f; // %, what the WIDTH chip restores
    Target target = Target::None;
    float slopeAccum = 0.0f; // px of vertical corner motion
    float lastY = 0.0f;
    double pressHz = 0.0; // the dragged corner's frequency at press
    bool started = false; // the width drag has produced a value
    float anchorY = 0.0f;
    float widthLastY = 0.0f;
    float anchorWidth = 100.0f; // %
    float anchorDb = 0.0f;
    float pxPerDb = 1.0f;
    float floorDb = -54.0f;
    bool fine = false;

    void press (const Input& input, Target pressed, Pt p, const vendrel::space::reverb::ChainParams& live) noexcept;

    /** Fills out (room for two) and returns how many: the dragged value first, then a slope step. */
    int move (const Input& input, Pt p, bool fineFlag, const vendrel::space::reverb::ChainParams& live,
              Change* out) noexcept;

    /** Ends the drag; a chip toggles when released inside itself. Returns 0 or 1 changes. */
    int release (const Input& input, Pt p, const vendrel::space::reverb::ChainParams& live, Change* out) noexcept;

private:
    void clearWidthDrag() noexcept;
    int slopeStep (Pt p, const char* slopeId, float slope, Change* out) noexcept;
    int widthMove (Pt p, bool fineFlag, Change* out) noexcept;
    double widthDbAt (float y, bool fineMode) const noexcept;
};

/** The default of a handle's parameter, or nothing for a chip or empty space. Returns 0 or 1 changes. */
int doubleClick (Target target, Change* out) noexcept;
} // namespace reverb::graph
