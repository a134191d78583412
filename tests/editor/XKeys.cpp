/*
 * Plays key strokes into the X server over a connection of its own. send() opens the display,
 * checks for XTEST and runs the given key sequence; press() turns one keysym into key events.
 */
#include "tests/editor/XKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

namespace testing_support
{
namespace
{
struct Closer
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

bool press (Display* display, KeySym symbol)
{
    const auto code = XKeysymToKeycode (display, symbol);
    // No key of the current layout gives this symbol, so nothing is sent.
    if (code == 0)
        return false;
    // Level 0 is the key's unshifted symbol: for 'A' it is 'a', so Shift is held.
    const bool shifted = XkbKeycodeToKeysym (display, code, 0, 0) != symbol;
    const auto shift = XKeysymToKeycode (display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);
    return true;
}

template <typename Keys>
bool send (Keys&& keys)
{
    const std::unique_ptr<Display, Closer> display (XOpenDisplay (nullptr));
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || ! XTestQueryExtension (display.get(), &event, &error, &major, &minor))
        return false;
    const bool sent = keys (display.get());
    // Waits until the server has handled the requests, so the caller goes on with the keys already
    // sent.
    XSync (display.get(), False);
    return sent;
}
} // namespace

bool typeThroughX (const std::string& text)
{
    return send (
        [&text] (Display* display)
        {
            // Stops at the first letter without a key; those before it are still typed.
            for (const auto letter : text)
                // A printable ASCII letter's keysym is its code.
                if (! press (display, static_cast<KeySym> (static_cast<unsigned char> (letter))))
                    return false;
            return true;
        });
}

bool returnThroughX()
{
    return send ([] (Display* display) { return press (display, XK_Return); });
}
} // namespace testing_support
