#pragma once

#include <memory>

namespace vendrel::appkit
{
/** Whether X lets anyone see a window: it and its top-level frame are mapped (a minimised window is unmapped by
    its window manager) and the server has not reported it fully covered (under a compositing window manager it
    never does). JUCE 7 keeps none of this; this listens on an X connection of its own, which JUCE's message loop
    reads whenever the server writes to it. It hears the window's exposes as well, and then hands JUCE's own
    reader the events that wait unread in JUCE's connection, so that what X exposes is painted at once. Message
    thread, with the message loop running. Without X, or with no window watched, a window counts as visible. */
class XVisibility
{
public:
    XVisibility();
    ~XVisibility();

    XVisibility (const XVisibility&) = delete;
    XVisibility& operator= (const XVisibility&) = delete;

    /** Watches the X window of a peer's native handle; null watches none. Nothing happens when it is the one
        watched already. */
    void watch (void* nativeWindow);

    /** What the server has reported, as the message loop took it in: false while the watched window is unmapped,
        its frame is, or it is fully covered. Asks the server nothing. */
    bool visible();

private:
    struct Connection;
    std::shared_ptr<Connection> x; // shared with the message loop's callback, which holds it weakly
};
} // namespace vendrel::appkit
