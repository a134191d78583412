#!/usr/bin/env python3
"""The application against a real audio server: a private JACK server on its dummy driver, a private
virtual display and a private home folder. Eight runs of the application, the first three for the holder
and the window:

1. First start, with the window: the input is muted by default, so a tone played into its JACK inputs
   comes out as silence. The window is closed the way a window manager's close button does it; the
   state, the device set-up, the mute setting and the window position must then be in the settings.
2. Second start, with the window, after the test unmuted the input, stored a window position and a
   state with a known mix: the window must come up there, the output must be the reverberated tone
   (energy at the tone's frequencies, a tail after it stops), and SIGTERM must save everything again.
3. Third start with no display: the holder alone plays the reverberated tone, and SIGINT saves the state.

Then the input picker, with the mix at 0 so that the outputs are exactly the routed inputs, and each of
the interface's four inputs playing a tone of its own:

4. An interface the picker has never seen: it routes input 1 to both outputs, remembers that choice in the
   product settings and opens every input of the interface.
5. to 8. A remembered "2", "1+2", "1/2" and "3/4" each route those inputs, and only those, to the outputs.
   With "3/4", "Reset to default state" from the window's Options menu brings back the default state
   (the reverb's tail is back) while the picker goes on routing inputs 3 and 4.

The application picks the JACK server because the test seeds "audioSetup" with the JACK device "system"
before the first start. Every process started here is stopped by its own process id. The recordings and
logs stay in the work folder for inspection, and a picture of the second run's window in the pictures folder.
"""

import argparse
import json
import math
import os
import signal
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from private_servers import Failure, Processes, start_display  # noqa: E402

TONE_HZ = (440.0, 1250.0)
CONTROL_HZ = (800.0, 2000.0, 3300.0)  # between and above the tones: only reverb spread reaches them
DEFAULT_MIX = 30.0
SEEDED_MIX = 55.0
NO_DISPLAY = "unix:9999"  # nothing listens there: the application finds no display

INPUT_HZ = (620.0, 1130.0, 1710.0, 2390.0)  # input k of the interface plays the k-th tone alone
TONE_DB = 20.0 * math.log10(0.2 / math.sqrt(2.0))  # the probe's band level of one of its sines
ROUTES = (  # a remembered choice, then the gain of each input (0-based) on the left and the right output
    ("2", {1: 1.0}, {1: 1.0}),
    ("1+2", {0: 0.5, 1: 0.5}, {0: 0.5, 1: 0.5}),
    ("1/2", {0: 1.0}, {1: 1.0}),
    ("3/4", {2: 1.0}, {3: 1.0}),
)
# An input that should not reach an output must stay this far below TONE_DB. A wrongly routed input would
# read at its full level.
ABSENT_DB = 30.0
WINDOW_TITLE = "Pelloway Reverb"  # the editor names the main window after the product
OPTIONS_BUTTON = (38, 15)  # the middle of the title bar's "Options" button, from the window's corner

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
STATE_MAGIC = 0x21324356


def check(condition, message):
    if not condition:
        raise Failure(message)


# JUCE's base-64 text of a memory block: the byte count, a dot, then six bits per character, least
# significant first.
def juce_b64_decode(text):
    count, dot, payload = text.partition(".")
    check(dot == "." and count.isdigit(), "not JUCE base-64 text: %r" % text[:40])
    value = 0
    for i, ch in enumerate(payload):
        value |= ALPHABET.index(ch) << (6 * i)
    size = int(count)
    return (value & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def juce_b64_encode(data):
    value = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return "%d." % len(data) + "".join(ALPHABET[(value >> (6 * i)) & 63] for i in range(chars))


# The processor's state bytes: JUCE's binary XML form. The parameter state is a "Reverb" tree, at the
# root or inside the Workspace's envelope (its live copy comes first).
def parameter_tree(blob):
    check(len(blob) > 9 and int.from_bytes(blob[0:4], "little") == STATE_MAGIC, "state bytes are not XML")
    length = int.from_bytes(blob[4:8], "little")
    root = ET.fromstring(blob[8:8 + length].rstrip(b"\0").decode("utf-8"))
    tree = next(root.iter("Reverb"), None)
    check(tree is not None, "no parameter state in the saved state")
    return tree


def parameter(blob, ident):
    for param in parameter_tree(blob).iter("PARAM"):
        if param.get("id") == ident:
            return float(param.get("value"))
    raise Failure("no parameter %r in the saved state" % ident)


def bare_state_with(blob, ident, value):
    tree = parameter_tree(blob)
    for param in tree.iter("PARAM"):
        if param.get("id") == ident:
            param.set("value", repr(value))
    text = ET.tostring(tree, encoding="utf-8")
    return (STATE_MAGIC.to_bytes(4, "little") + (len(text) + 1).to_bytes(4, "little") + text + b"\0")


# JUCE's XML properties file: VALUE elements with a "val" attribute, or an XML child for XML values.
def read_settings(path):
    values = {}
    for element in ET.parse(path).getroot().iter("VALUE"):
        children = list(element)
        values[element.get("name")] = children[0] if children else element.get("val")
    return values


def write_settings(path, values):
    root = ET.Element("PROPERTIES")
    for name, value in values.items():
        element = ET.SubElement(root, "VALUE", name=name)
        if isinstance(value, ET.Element):
            element.append(value)
        else:
            element.set("val", str(value))
    ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)


def run_tool(args, env, timeout=90):
    result = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    check(result.returncode == 0, "%s failed (%d): %s" % (os.path.basename(args[0]), result.returncode,
                                                         result.stderr.decode(errors="replace").strip()))
    return result.stdout.decode()


def save_picture(tools, gui, name):
    """What the application's window shows, as a PNG in the pictures folder: the window tool reads it as a PPM."""
    ppm = subprocess.run([tools.window_tool, "picture", WINDOW_TITLE], env=gui, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=90)
    check(ppm.returncode == 0, "the window's picture: %s" % ppm.stderr.decode(errors="replace").strip())
    magic, width, height, _, pixels = ppm.stdout.split(maxsplit=4)
    width, height = int(width), int(height)
    check(magic == b"P6" and len(pixels) == width * height * 3,
          "the window's picture is not a %d x %d PPM" % (width, height))
    rows = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    os.makedirs(tools.pictures, exist_ok=True)
    with open(os.path.join(tools.pictures, "StandaloneEndToEnd-%s.png" % name), "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def wait_for_exit(process, name):
    try:
        code = process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise Failure("%s did not quit" % name)
    check(code == 0, "%s quit with %d" % (name, code))


def measure(tools, env, work, name, until_sound):
    args = [tools.probe, "measure", "--play", "Reverb:in_1,Reverb:in_2", "--record", "Reverb:out_1,Reverb:out_2",
            "--tone", ",".join("%g" % f for f in TONE_HZ),
            "--bands", ",".join("%g" % f for f in TONE_HZ + CONTROL_HZ),
            "--out", os.path.join(work, name + ".wav"), "--timeout", "45"]
    args += ["--until-sound", "--tone-seconds", "0.5", "--tail-seconds", "0.6"] if until_sound else \
            ["--tone-seconds", "1.0", "--tail-seconds", "0.1"]
    report = json.loads(run_tool(args, env))
    print("%s: %s" % (name, json.dumps(report)))
    return report


def check_reverberated(report, name):
    check(report["onset"] >= 0, "%s: no sound came out" % name)
    for window, margin in (("during", 20.0), ("tail", 6.0)):
        bands = report[window]["bands"]
        control = max(bands["%g" % f] for f in CONTROL_HZ)
        for f in TONE_HZ:
            check(bands["%g" % f] > control + margin,
                  "%s: %g Hz is not %g dB above the other bands %s the tone" %
                  (name, f, margin, "while" if window == "during" else "after"))
    during, tail = report["during"]["rms"], report["tail"]["rms"]
    check(during > -40.0, "%s: the tone came out at %.1f dB" % (name, during))
    check(-75.0 < tail < during, "%s: the tail after the tone is at %.1f dB (tone %.1f dB)" % (name, tail, during))


def measure_inputs(tools, env, work, name, tail_seconds, routed=None):
    """Each input plays its own tone. The measurement starts once sound comes out or, given the gains of the
    inputs routed to each output, once each output carries each of its inputs: until then the application may
    still be opening them (a JACK device opens an input once the server shows it its port's connection, which
    it may do a moment after the device opened, and then restarts)."""
    args = [tools.probe, "measure", "--play", ",".join("Reverb:in_%d" % (k + 1) for k in range(len(INPUT_HZ))),
            "--record", "Reverb:out_1,Reverb:out_2", "--tone", ",".join("%g" % f for f in INPUT_HZ), "--tone-per-port",
            "--bands", ",".join("%g" % f for f in INPUT_HZ), "--out", os.path.join(work, name + ".wav"),
            "--timeout", "45", "--tone-seconds", "0.4", "--tail-seconds", "%g" % tail_seconds]
    args += ["--until-bands", ",".join("+".join("%g" % INPUT_HZ[k] for k in sorted(gains)) for gains in routed)] \
        if routed else ["--until-sound"]
    report = json.loads(run_tool(args, env))
    print("%s: %s" % (name, json.dumps(report)))
    return report


def check_routed(report, name, left, right):
    """Each output holds the tones of its inputs at their gains, and nothing of the other inputs."""
    check(report["onset"] >= 0, "%s: no sound came out" % name)
    for side, gains, bands in zip(("left", "right"), (left, right), report["during"]["channels"]):
        for k, hz in enumerate(INPUT_HZ):
            level = bands["%g" % hz]
            if k in gains:
                expected = TONE_DB + 20.0 * math.log10(gains[k])
                check(abs(level - expected) < 1.5, "%s: input %d reaches the %s output at %.1f dB, not %.1f dB" %
                      (name, k + 1, side, level, expected))
            else:
                check(level < TONE_DB - ABSENT_DB,
                      "%s: input %d reaches the %s output (%.1f dB)" % (name, k + 1, side, level))


def start_picker_run(tools, processes, gui, name, settings_file, product_file, remembered):
    """Starts the application with the input unmuted, the mix at 0, every input of the interface open, and
    the given choice remembered for it (none: an interface never seen, with only inputs 1 and 2 open)."""
    saved = read_settings(settings_file)
    saved["shouldMuteInput"] = "0"
    saved["filterState"] = juce_b64_encode(bare_state_with(juce_b64_decode(saved["filterState"]), "mix", 0.0))
    saved["audioSetup"].set("audioDeviceInChans", "11" if remembered is None else "1111")
    write_settings(settings_file, saved)

    product = read_settings(product_file)
    product.pop("inputOf system", None)
    if remembered is not None:
        product["inputOf system"] = remembered
    write_settings(product_file, product)

    app = processes.start(name, [tools.app], gui)
    position = tuple(map(int, run_tool([tools.window_tool, "wait", WINDOW_TITLE], gui).split()[:2]))
    return app, position


def reset_to_default_state(tools, gui, position, settings_file):
    """The window's Options menu, its last item, and then waiting until the state is gone from the settings."""
    run_tool([tools.window_tool, "click", str(position[0] + OPTIONS_BUTTON[0]), str(position[1] + OPTIONS_BUTTON[1])],
             gui)
    run_tool([tools.window_tool, "keys", "Up", "Return"], gui)
    deadline = time.monotonic() + 30.0
    while "filterState" in read_settings(settings_file):
        check(time.monotonic() < deadline, "the state was not reset")
        time.sleep(0.1)


def input_picker_runs(tools, env, gui, work, processes, settings_file, product_file):
    # 4. An interface never seen: the default choice, remembered, and every input opened.
    app, _ = start_picker_run(tools, processes, gui, "app-4", settings_file, product_file, None)
    check_routed(measure_inputs(tools, env, work, "run-4-first-interface", 0.05, ({0: 1.0}, {0: 1.0})), "run 4",
                 {0: 1.0}, {0: 1.0})
    app.send_signal(signal.SIGTERM)
    wait_for_exit(app, "run 4")
    check(read_settings(product_file).get("inputOf system") == "1", "run 4: the default choice was not remembered")
    check(read_settings(settings_file)["audioSetup"].get("audioDeviceInChans") == "1111",
          "run 4: the interface's inputs were not all opened")

    # 5. to 8. Remembered choices route their inputs.
    for run, (remembered, left, right) in enumerate(ROUTES, start=5):
        name = "run %d (%s)" % (run, remembered)
        app, position = start_picker_run(tools, processes, gui, "app-%d" % run, settings_file, product_file,
                                         remembered)
        check_routed(measure_inputs(tools, env, work, "run-%d-routes-%s" % (run, remembered.replace("/", "-")), 0.05,
                                    (left, right)), name, left, right)
        if remembered == "3/4":
            # The default state reverberates: inputs 3 and 4 with their tail, still nothing of inputs 1 and 2.
            reset_to_default_state(tools, gui, position, settings_file)
            report = measure_inputs(tools, env, work, "run-%d-after-reset" % run, 0.6)
            check(report["onset"] >= 0, "%s: no sound came out after the reset" % name)
            bands = report["during"]["bands"]
            for k, hz in enumerate(INPUT_HZ):
                if k in (2, 3):
                    check(bands["%g" % hz] > TONE_DB - 6.0, "%s: input %d is gone after the reset" % (name, k + 1))
                else:
                    check(bands["%g" % hz] < TONE_DB - ABSENT_DB, "%s: input %d plays after the reset" % (name, k + 1))
            check(report["tail"]["rms"] > -75.0, "%s: no reverb tail after the reset" % name)
        app.send_signal(signal.SIGTERM)
        wait_for_exit(app, name)
        check(read_settings(product_file).get("inputOf system") == remembered, "%s: the choice changed" % name)
    check(parameter(juce_b64_decode(read_settings(settings_file)["filterState"]), "mix") == DEFAULT_MIX,
          "run 8: the reset state was not saved")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--window-tool", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--pictures", required=True)
    tools = parser.parse_args()

    work = os.path.abspath(tools.work)
    os.makedirs(work, exist_ok=True)
    for entry in os.listdir(work):
        if entry.endswith((".log", ".wav", ".settings")):
            os.remove(os.path.join(work, entry))
    home = os.path.join(work, "home")
    config = os.path.join(home, ".config")
    os.makedirs(config, exist_ok=True)
    settings_file = os.path.join(config, "Reverb.settings")
    product_file = os.path.join(config, "Pelloway", "Reverb", "Reverb.settings")
    for entry in os.listdir(config):
        path = os.path.join(config, entry)
        if os.path.isfile(path):
            os.remove(path)
    if os.path.isfile(product_file):
        os.remove(product_file)

    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, JACK_NO_AUDIO_RESERVATION="1",
               JACK_DEFAULT_SERVER="reverb-e2e-%d" % os.getpid())
    env.pop("DISPLAY", None)
    processes = Processes(work)
    started = time.monotonic()
    try:
        # Synchronous: each cycle waits for every client. Asynchronous, a client late on a busy machine has a
        # block of its output repeated or dropped, which cancels part of a tone that does not fit a whole number
        # of times into a block (620 Hz: 3.3 periods) and spreads into every band: the routing would read wrong.
        processes.start("jackd", ["jackd", "--no-realtime", "--sync", "-n", env["JACK_DEFAULT_SERVER"], "-t", "10000",
                                  "-d", "dummy", "-r", "48000", "-p", "256", "-C", "4", "-P", "2"], env)
        run_tool([tools.probe, "wait", "system:capture_1", "system:playback_1"], env)
        gui = dict(env, DISPLAY=start_display(processes, env, (1920, 1200)))
        run_tool([tools.window_tool, "prepare"], gui)

        # 1. First start: muted, closed by its close button.
        write_settings(settings_file, {"audioSetup": ET.fromstring(
            '<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>')})
        app = processes.start("app-1", [tools.app], gui)
        x, y, _, _ = map(int, run_tool([tools.window_tool, "wait", WINDOW_TITLE], gui).split())
        report = measure(tools, env, work, "run-1-muted", until_sound=False)
        check(report["peak"] == 0.0, "run 1: the muted input made a sound (peak %g)" % report["peak"])
        run_tool([tools.window_tool, "close", WINDOW_TITLE], gui)
        wait_for_exit(app, "run 1")

        saved = read_settings(settings_file)
        check(parameter(juce_b64_decode(saved["filterState"]), "mix") == DEFAULT_MIX, "run 1: saved mix")
        setup = saved["audioSetup"]
        check(isinstance(setup, ET.Element) and setup.get("deviceType") == "JACK"
              and float(setup.get("audioDeviceRate", "0")) == 48000.0, "run 1: saved audioSetup")
        check(saved.get("shouldMuteInput") == "1", "run 1: saved shouldMuteInput")
        check((saved.get("windowX"), saved.get("windowY")) == (str(x), str(y)),
              "run 1: saved window position %s, %s; it was at %d, %d" % (saved.get("windowX"), saved.get("windowY"), x, y))

        # 2. Second start: unmuted, placed and with a known mix; quit by SIGTERM.
        saved["shouldMuteInput"] = "0"
        saved["windowX"], saved["windowY"] = "40", "30"
        saved["filterState"] = juce_b64_encode(bare_state_with(juce_b64_decode(saved["filterState"]), "mix",
                                                               SEEDED_MIX))
        write_settings(settings_file, saved)
        app = processes.start("app-2", [tools.app], gui)
        position = tuple(map(int, run_tool([tools.window_tool, "wait", WINDOW_TITLE], gui).split()[:2]))
        check(position == (40, 30), "run 2: the window came up at %s, not at 40, 30" % (position,))
        check_reverberated(measure(tools, env, work, "run-2-window", until_sound=True), "run 2")
        save_picture(tools, gui, "run-2-window")
        app.send_signal(signal.SIGTERM)
        wait_for_exit(app, "run 2")

        saved = read_settings(settings_file)
        check(parameter(juce_b64_decode(saved["filterState"]), "mix") == SEEDED_MIX, "run 2: saved mix")
        check(saved["audioSetup"].get("deviceType") == "JACK", "run 2: saved audioSetup")
        check(saved.get("shouldMuteInput") == "0", "run 2: saved shouldMuteInput")
        check((saved.get("windowX"), saved.get("windowY")) == ("40", "30"), "run 2: saved window position")

        # 3. Third start, no display: the holder alone plays; quit by SIGINT.
        app = processes.start("app-3", [tools.app], dict(env, DISPLAY=NO_DISPLAY))
        check_reverberated(measure(tools, env, work, "run-3-headless", until_sound=True), "run 3")
        app.send_signal(signal.SIGINT)
        wait_for_exit(app, "run 3")

        saved = read_settings(settings_file)
        check(parameter(juce_b64_decode(saved["filterState"]), "mix") == SEEDED_MIX, "run 3: saved mix")
        check(saved.get("shouldMuteInput") == "0", "run 3: saved shouldMuteInput")
        check((saved.get("windowX"), saved.get("windowY")) == ("40", "30"), "run 3: window position kept")

        input_picker_runs(tools, env, gui, work, processes, settings_file, product_file)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print("FAILED: %s (logs in %s)" % (failure, work), file=sys.stderr)
        return 1
    finally:
        processes.stop_all()
    print("passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
