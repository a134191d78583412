// A small X11 client for the end-to-end test: finds the application's top-level window by its title.
//
//   x_window wait TITLE    waits until a mapped window with that title exists (60 s at most) and prints
//                          its position and size on the screen: x y width height
//   x_window close TITLE   asks that window to close, as a window manager's close button does
//                          (WM_DELETE_WINDOW)
//   x_window picture TITLE prints what that window shows as a binary PPM (P6)
//   x_window prepare       creates the atoms of that request on a bare server, as any window manager
//                          would have: JUCE looks them up once, without creating them, when it connects
//   x_window click X Y     moves the pointer to that point of the screen and clicks the left button
//   x_window keys KEY...   presses and releases each key in turn (X key names: Up, Return, ...)
//
// click and keys go through the XTEST extension, so the application sees them as a user's input.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// Windows come and go while the tree is walked: a request about one that has gone just finds nothing.
int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}

// The window's name as raw text, whatever its encoding: JUCE writes WM_NAME as UTF8_STRING.
std::string property (Display* display, Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1024, False, AnyPropertyType, &type,
                            &format, &items, &remaining, &data)
            == Success
        && data != nullptr && format == 8)
        text.assign (reinterpret_cast<const char*> (data), items);
    if (data != nullptr)
        XFree (data);
    return text;
}

std::string titleOf (Display* display, Window window)
{
    const auto title = property (display, window, "_NET_WM_NAME");
    return title.empty() ? property (display, window, "WM_NAME") : title;
}

Window findWindow (Display* display, const std::string& title)
{
    Window root = DefaultRootWindow (display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree (display, root, &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
            && titleOf (display, children[i]) == title)
            found = children[i];
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

Window waitForWindow (Display* display, const std::string& title)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (;;)
    {
        if (const Window window = findWindow (display, title))
            return window;
        if (std::chrono::steady_clock::now() > deadline)
            return 0;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}
constexpr unsigned long kPressMs = 30; // between a press and its release, as a quick hand would

int click (Display* display, int x, int y)
{
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, kPressMs);
    XFlush (display);
    return 0;
}

// 8 bits of a channel from the pixel's bits under the visual's mask for it.
unsigned char channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<unsigned char> (((pixel & mask) >> shift) * 255 / top);
}

int picture (Display* display, Window window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes (display, window, &attributes);
    XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned int> (attributes.width),
                               static_cast<unsigned int> (attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        std::fprintf (stderr, "x_window: the window's picture could not be read\n");
        return 5;
    }
    std::printf ("P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel (image, x, y);
            const unsigned char rgb[] = { channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                          channel (pixel, image->blue_mask) };
            std::fwrite (rgb, 1, sizeof (rgb), stdout);
        }
    XDestroyImage (image);
    return 0;
}

int keys (Display* display, char** names, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const KeySym symbol = XStringToKeysym (names[i]);
        const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : 0;
        if (code == 0)
        {
            std::fprintf (stderr, "x_window: no key named \"%s\"\n", names[i]);
            return 2;
        }
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, kPressMs);
    }
    XFlush (display);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string command = argc >= 2 ? argv[1] : "";
    const bool prepare = argc == 2 && command == "prepare";
    const bool withTitle = argc == 3 && (command == "wait" || command == "close" || command == "picture");
    const bool input = (argc == 4 && command == "click") || (argc >= 3 && command == "keys");
    if (! prepare && ! withTitle && ! input)
    {
        std::fprintf (stderr, "usage: x_window wait|close|picture TITLE | x_window prepare | x_window click X Y | "
                              "x_window keys KEY...\n");
        return 2;
    }
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "x_window: no display\n");
        return 3;
    }
    XSetErrorHandler (ignoreErrors);
    if (prepare)
    {
        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XCloseDisplay (display);
        return 0;
    }
    if (input)
    {
        const int result = command == "click" ? click (display, std::atoi (argv[2]), std::atoi (argv[3]))
                                              : keys (display, argv + 2, argc - 2);
        XCloseDisplay (display);
        return result;
    }

    int result = 0;
    const Window window = waitForWindow (display, argv[2]);
    if (window == 0)
    {
        std::fprintf (stderr, "x_window: no window titled \"%s\"\n", argv[2]);
        result = 4;
    }
    else if (std::strcmp (argv[1], "wait") == 0)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes (display, window, &attributes);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        std::printf ("%d %d %d %d\n", x, y, attributes.width, attributes.height);
    }
    else if (command == "picture")
    {
        result = picture (display, window);
    }
    else
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }
    XCloseDisplay (display);
    return result;
}
