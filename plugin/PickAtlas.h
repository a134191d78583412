#pragma once

#include "dsp/space/reverb/PickAtlas.h"

#include <atomic>
#include <thread>

namespace reverb
{
/** Measures the processor's pick atlas once, on a worker thread of its own, so the editor can assemble decay
    pictures from it. The editor starts the worker; the owner's destruction waits for it. Message thread. */
class PickAtlas
{
public:
    PickAtlas() = default;

    /** Joins the worker: a running measurement cannot be interrupted, so this waits for it to finish. */
    ~PickAtlas();

    PickAtlas (const PickAtlas&) = delete;
    PickAtlas& operator= (const PickAtlas&) = delete;

    /** Starts the measuring worker unless it was started before; true once it has been started. False when
        no thread could be created: nothing runs then, and a later call tries again. */
    bool build();

    /** Its ready flag goes up once all engines are measured; only then is assemble() worth calling. */
    vendrel::space::reverb::PickAtlas atlas;

private:
    std::thread worker;
    std::atomic<bool> started{ false };
};
} // namespace reverb
