#!/usr/bin/env python3
"""What the application's editor costs, from /proc: the application on a private virtual display and a private
JACK server (dummy driver), in a private home folder with a demo loop of its own, measured in each condition:

  still    the window shown, nothing playing, the pointer outside the window
  playing  the demo loop playing
  de-ess   the demo loop playing with the graph's DE-ESS chip switched on (and off again after)
  hidden   the demo loop playing, the window unmapped (a bare X server has no window manager to minimise it)

once at 100 % zoom and once at 200 %. For each it prints the CPU share of one core taken by the message thread,
by the whole process and by its busiest other thread (the audio thread while a loop plays), and the process's
resident memory, with the load average beside it. It builds nothing:

  bench/editor_cpu.py BUILD_DIR [--seconds 10] [--settle 20] [--zooms 100,200] [--keep]

Everything it starts (Xvfb, jackd, the application) it stops again by process id.
"""

import argparse
import ctypes
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from private_servers import Failure, Processes, start_display  # noqa: E402

WINDOW_TITLE = "Pelloway Reverb"
SCREEN = (3840, 2160)  # room for the editor at 200 %
DESIGN = (1280, 600)  # the editor's canvas at 100 %
PLAY_BUTTON = (1089, 583)  # the middle of the footer's play button on the canvas
DEESS_CHIP = (424, 121)  # the middle of the graph's DE-ESS chip on the canvas
RATE = 48000


# --- the demo loop -----------------------------------------------------------------------------------------
def write_loop(path, seconds=4.0):
    """Four seconds of a beat and a chord, the same every run: kicks, hats and a sustained triad."""
    rng = random.Random(1152)
    frames = int(seconds * RATE)
    left = [0.0] * frames
    right = [0.0] * frames
    beat = RATE // 2
    for start in range(0, frames, beat):
        for i in range(min(beat, frames - start)):  # a kick: a falling sine
            t = i / RATE
            kick = 0.6 * math.exp(-t * 18.0) * math.sin(2.0 * math.pi * (50.0 + 90.0 * math.exp(-t * 30.0)) * t)
            left[start + i] += kick
            right[start + i] += kick
        hat = start + beat // 2
        for i in range(min(RATE // 20, frames - hat)):  # a hat: noise, wider on the right
            env = 0.25 * math.exp(-i / (RATE * 0.012))
            left[hat + i] += env * (rng.random() * 2.0 - 1.0)
            right[hat + i] += env * (rng.random() * 2.0 - 1.0)
    for n, hz in enumerate((220.0, 277.18, 329.63)):
        for i in range(frames):
            s = 0.08 * math.sin(2.0 * math.pi * hz * i / RATE + n)
            left[i] += s
            right[i] += s * (0.8 if n == 1 else 1.0)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<hh", int(max(-1.0, min(1.0, l)) * 32767),
                                             int(max(-1.0, min(1.0, r)) * 32767)) for l, r in zip(left, right)))


# --- a few X11 calls ---------------------------------------------------------------------------------------
class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2


class X:
    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.test = ctypes.CDLL("libXtst.so.6")
        lib = self.lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                           ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_void_p)]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        for name in ("XMapWindow", "XUnmapWindow"):
            getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.test.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.test.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = lib.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure("cannot open the display %s" % display)
        self.root = lib.XDefaultRootWindow(self.display)

    def close(self):
        self.lib.XCloseDisplay(self.display)

    def title(self, window):
        for name in (b"_NET_WM_NAME", b"WM_NAME"):
            kind, fmt, items, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            atom = self.lib.XInternAtom(self.display, name, 0)
            if self.lib.XGetWindowProperty(self.display, window, atom, 0, 1024, 0, 0, ctypes.byref(kind),
                                           ctypes.byref(fmt), ctypes.byref(items), ctypes.byref(after),
                                           ctypes.byref(data)) == 0 and data.value:
                text = ctypes.string_at(data.value, items.value) if fmt.value == 8 else b""
                self.lib.XFree(data)
                if text:
                    return text.decode(errors="replace")
        return ""

    def attributes(self, window):
        attributes = WindowAttributes()
        self.lib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
        return attributes

    def find(self, title, timeout=60.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            found = 0
            if self.lib.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
                for i in range(count.value):
                    window = children[i]
                    if self.attributes(window).map_state == IS_VIEWABLE and self.title(window) == title:
                        found = window
                        break
                if children:
                    self.lib.XFree(children)
            if found:
                return found
            time.sleep(0.2)
        raise Failure("no window titled %r appeared" % title)

    def geometry(self, window):
        """The window's position on the screen and its size."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.lib.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                       ctypes.byref(child))
        attributes = self.attributes(window)
        return x.value, y.value, attributes.width, attributes.height

    def move_pointer(self, x, y):
        self.test.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        self.lib.XSync(self.display, 0)

    def click(self, x, y):
        self.move_pointer(x, y)
        for press in (1, 0):
            self.test.XTestFakeButtonEvent(self.display, 1, press, 0)
            self.lib.XSync(self.display, 0)
            time.sleep(0.05)

    def set_mapped(self, window, mapped):
        (self.lib.XMapWindow if mapped else self.lib.XUnmapWindow)(self.display, window)
        self.lib.XSync(self.display, 0)


def write_settings(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>%s</PROPERTIES>\n' % body)


# --- /proc -------------------------------------------------------------------------------------------------
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    """Ticks used so far by each thread of the process, by thread id, with its name."""
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as stat:
                text = stat.read()
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as comm:
                name = comm.read().strip()
        except OSError:
            continue  # the thread ended meanwhile
        fields = text[text.rindex(")") + 2:].split()
        threads[int(tid)] = (name, int(fields[11]) + int(fields[12]))  # utime + stime
    return threads


def process_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        text = stat.read()
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def measure(pid, seconds):
    """Shares of one core, in percent, over the next `seconds`: the message thread (the process's first thread),
    the whole process, and its busiest other thread with its id."""
    threads_before, process_before, start = cpu_ticks(pid), process_ticks(pid), time.monotonic()
    time.sleep(seconds)
    threads_after, process_after, took = cpu_ticks(pid), process_ticks(pid), time.monotonic() - start
    share = lambda ticks: 100.0 * ticks / TICKS / took
    message = share(threads_after[pid][1] - threads_before.get(pid, ("", 0))[1])
    others = [(share(ticks - threads_before.get(tid, ("", 0))[1]), tid) for tid, (_, ticks) in threads_after.items()
              if tid != pid]
    busiest = max(others) if others else (0.0, 0)
    return message, share(process_after - process_before), busiest


def resident_mb(pid):
    """The process's resident memory, in MB."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def load_average():
    with open("/proc/loadavg") as text:
        return " ".join(text.read().split()[:3])


# --- one run of the application ------------------------------------------------------------------------------
def run_zoom(args, processes, env, zoom, results):
    config = env["XDG_CONFIG_HOME"]
    write_settings(os.path.join(config, "Reverb.settings"),
                   '<VALUE name="audioSetup"><DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" '
                   'audioInputDeviceName="system"/></VALUE>')
    write_settings(os.path.join(config, "Pelloway", "Reverb", "Reverb.settings"),
                   '<VALUE name="scale" val="%g"/><VALUE name="designWidth" val="%d"/>' % (zoom / 100.0, DESIGN[0]))

    app = processes.start("app-%d" % zoom, [os.path.join(args.build, "standalone", "Reverb")], env)
    x11 = X(env["DISPLAY"])
    try:
        window = x11.find(WINDOW_TITLE)
        x, y, width, height = x11.geometry(window)
        scale = zoom / 100.0
        editor_w, editor_h = round(DESIGN[0] * scale), round(DESIGN[1] * scale)
        if width < editor_w or height < editor_h:
            raise Failure("the window is %d x %d, too small for the editor at %d %%" % (width, height, zoom))
        # The editor sits at the bottom of the window, its side borders as wide as the one below it.
        border = (width - editor_w) // 2
        left, top = x + border, y + height - border - editor_h
        away = (SCREEN[0] - 1, SCREEN[1] - 1)  # outside the window: no hover, no tooltip
        x11.move_pointer(*away)
        time.sleep(args.settle)  # the decay atlas is measured at start, on a thread of its own

        def record(condition):
            message, whole, (other, tid) = measure(app.pid, args.seconds)
            results.append((condition, zoom, message, whole, other, resident_mb(app.pid), load_average()))
            print("%-8s %4d %%  message thread %5.1f %%  process %5.1f %%  busiest other thread %5.1f %%"
                  "  resident %4.0f MB  (load %s)" % (condition, zoom, message, whole, other, results[-1][5],
                                                     results[-1][6]), flush=True)

        record("still")
        x11.click(left + PLAY_BUTTON[0] * scale, top + PLAY_BUTTON[1] * scale)
        x11.move_pointer(*away)
        time.sleep(3.0)
        record("playing")
        chip = (left + DEESS_CHIP[0] * scale, top + DEESS_CHIP[1] * scale)
        x11.click(*chip)
        x11.move_pointer(*away)
        time.sleep(3.0)
        record("de-ess")
        x11.click(*chip)
        x11.move_pointer(*away)
        x11.set_mapped(window, False)
        time.sleep(2.0)
        record("hidden")
        x11.set_mapped(window, True)
    finally:
        x11.close()
        processes.stop(app)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder holding standalone/Reverb")
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each measurement")
    parser.add_argument("--settle", type=float, default=20.0, help="wait after the window shows, before measuring")
    parser.add_argument("--zooms", default="100,200", help="zooms in percent, comma-separated")
    parser.add_argument("--keep", action="store_true", help="keep the work folder with the logs")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if not os.access(os.path.join(args.build, "standalone", "Reverb"), os.X_OK):
        print("no application in %s/standalone" % args.build, file=sys.stderr)
        return 2

    work = tempfile.mkdtemp(prefix="reverb-editor-cpu-")
    home = os.path.join(work, "home")
    config = os.path.join(home, ".config")
    loops = os.path.join(home, "samples", "Reverb")
    os.makedirs(config)
    os.makedirs(loops)
    write_loop(os.path.join(loops, "Beat and chord.wav"))

    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, JACK_NO_AUDIO_RESERVATION="1",
               JACK_DEFAULT_SERVER="reverb-cpu-%d" % os.getpid())
    env.pop("DISPLAY", None)
    processes = Processes(work)
    results = []
    try:
        processes.start("jackd", ["jackd", "--no-realtime", "-n", env["JACK_DEFAULT_SERVER"], "-t", "10000",
                                  "-d", "dummy", "-r", str(RATE), "-p", "256", "-C", "2", "-P", "2"], env)
        if subprocess.run(["jack_wait", "-w", "-t", "30"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0:
            raise Failure("the JACK server did not start")
        env["DISPLAY"] = start_display(processes, env, SCREEN)
        for zoom in (int(z) for z in args.zooms.split(",")):
            run_zoom(args, processes, env, zoom, results)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print("FAILED: %s (logs in %s)" % (failure, work), file=sys.stderr)
        processes.stop_all()
        return 1
    finally:
        processes.stop_all()

    print("\n| condition | zoom | message thread | process | busiest other thread | resident | load average |")
    print("|---|---|---|---|---|---|---|")
    for condition, zoom, message, whole, other, resident, load in results:
        print("| %s | %d %% | %.1f %% | %.1f %% | %.1f %% | %.0f MB | %s |"
              % (condition, zoom, message, whole, other, resident, load))
    if args.keep:
        print("logs in %s" % work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
