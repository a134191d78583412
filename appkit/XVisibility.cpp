#include "appkit/XVisibility.h"

// JUCE's own X connection and its message loop's reader of it, which JUCE lets its other modules reach.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// Xlib after every JUCE header: its macros clash with JUCE's names.
#include <X11/Xlib.h>

namespace vendrel::appkit
{
struct XVisibility::Connection
{
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;
    Window frame = 0; // the window's top-level ancestor, a window manager's frame or the window itself
    bool mapped = true;
    bool frameMapped = true;
    bool covered = false;

    ~Connection()
    {
        if (display == nullptr)
            return;
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XCloseDisplay (display);
    }

    /** Takes in the events already read from the connection, and with QueuedAfterReading what the server has
        sent since as well. */
    void takeQueued (int mode)
    {
        while (XEventsQueued (display, mode) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            take (event);
        }
    }

    bool isMapped (Window w) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes (display, w, &attributes) == 0 || attributes.map_state != IsUnmapped;
    }

    Window topLevelOf (Window w) const
    {
        for (;;)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
                return w;
            if (children != nullptr)
                XFree (children);
            if (parent == 0 || parent == root)
                return w;
            w = parent;
        }
    }

    void followFrame()
    {
        if (frame != 0 && frame != window)
            XSelectInput (display, frame, NoEventMask);
        frame = topLevelOf (window);
        if (frame != window)
            XSelectInput (display, frame, StructureNotifyMask);
        frameMapped = isMapped (frame);
    }

    void watch (Window w)
    {
        if (w == window)
            return;
        if (window != 0)
        {
            XSelectInput (display, window, NoEventMask);
            if (frame != window)
                XSelectInput (display, frame, NoEventMask);
        }
        window = w;
        frame = 0;
        mapped = frameMapped = true;
        covered = false;
        if (window != 0)
        {
            XSelectInput (display, window, StructureNotifyMask | VisibilityChangeMask | ExposureMask);
            mapped = isMapped (window);
            followFrame();
        }
        XFlush (display);
    }

    void take (const XEvent& event)
    {
        const Window about = event.xany.window;
        switch (event.type)
        {
            case MapNotify:
            case UnmapNotify:
            {
                const Window changed = event.type == MapNotify ? event.xmap.window : event.xunmap.window;
                if (changed == window)
                    mapped = event.type == MapNotify;
                if (changed == frame)
                    frameMapped = event.type == MapNotify;
                break;
            }
            case VisibilityNotify:
                if (about == window)
                    covered = event.xvisibility.state == VisibilityFullyObscured;
                break;
            case ReparentNotify: // a window manager took the window into a frame of its own, or let it go
                if (event.xreparent.window == window)
                    followFrame();
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == window)
                    window = frame = 0;
                break;
            default:
                break;
        }
    }
};

namespace
{
/** JUCE reads its connection only when the server has written to it. A reply it waits for elsewhere (the sync
    after it destroys a closed menu's window, its look for a finished paint) reads in the events sent before the
    reply as well, and those wait in Xlib's queue, unseen by the loop, until the server writes again: the expose
    of what a closed menu or dialog uncovered waited for the pointer to move. This connection hears the window's
    exposes too; whenever it hears from the server, JUCE's reader takes what waits. */
void passOnJucesWaitingEvents()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display != nullptr && XEventsQueued (display, QueuedAfterReading) > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}
} // namespace

XVisibility::XVisibility() : x (std::make_shared<Connection>())
{
    if (x->display == nullptr)
    {
        x.reset();
        return;
    }
    // JUCE's loop reads the connection only when the server has written to it, so asking costs no call. The
    // loop calls what it found ready in one round after another, and an earlier one can delete this: the
    // callback holds the connection weakly.
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (x->display),
                                              [connection = std::weak_ptr<Connection> (x)] (int)
                                              {
                                                  if (const auto c = connection.lock())
                                                  {
                                                      c->takeQueued (QueuedAfterReading);
                                                      passOnJucesWaitingEvents();
                                                  }
                                              });
}

XVisibility::~XVisibility() = default;

void XVisibility::watch (void* nativeWindow)
{
    if (x != nullptr)
        x->watch (static_cast<Window> (reinterpret_cast<std::uintptr_t> (nativeWindow)));
}

bool XVisibility::visible()
{
    if (x == nullptr || x->window == 0)
        return true;
    // Replies to this connection's own requests can bring events in with them, unseen by the loop.
    x->takeQueued (QueuedAlready);
    return x->mapped && x->frameMapped && ! x->covered;
}
} // namespace vendrel::appkit
