#!/usr/bin/env python3
"""Writes the factory presets as compiled-in, pre-parsed documents: plugin/preset/FactoryIndex.cpp.

    python3 tools/factory_presets.py            # regenerate
    python3 tools/factory_presets.py --check    # fail when the committed file differs from what this writes

Each preset is laid out as the preset writer lays out a file (top-level keys, then one header table per group),
and every node carries the line and column it has in that text, so a factory preset reports problems exactly as
the same file on disk would.
"""

import argparse
import decimal
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "plugin" / "preset" / "FactoryIndex.cpp"

FOLDERS = ["Vocal", "Guitar Electric", "Guitar Acoustic", "Drums", "Bass", "Voice-over", "FX"]
MODES = ["PLATE", "HALL", "AMBIENCE", "ROOM"]

# A preset leaves the modes it does not use at these decays; every mode's tone not its own stays at 5000 Hz.
RESTING_DECAY = {"PLATE": "2", "HALL": "3.5", "AMBIENCE": "0.8", "ROOM": "1.3"}
RESTING_TONE = "5000"

# One preset a row: source path | name | mode | decay s | tone Hz | pre-delay ms | bass | mix % | width % |
# low cut Hz/slope (always on) | low pass on/off Hz/slope | mono bass on/off Hz | de-esser on/off low-high dB
PRESETS = """
| "Vocal/01-pop-lead-plate.toml" | "Pop Lead Plate" | PLATE | 1.6 | 9000 | 70 | 0.8 | 46 | 100 | 250/12 | on 16000/6 | off 120 | on 5000-10000 -42 |
| "Vocal/02-rock-lead-plate.toml" | "Rock Lead Plate" | PLATE | 1.2 | 6000 | 30 | 0.9 | 46 | 100 | 200/12 | on 12000/6 | off 120 | on 4500-9000 -42 |
| "Vocal/03-ballad-lead-hall.toml" | "Ballad Lead Hall" | HALL | 2.4 | 2800 | 40 | 1 | 47 | 100 | 180/12 | off 8000/12 | off 120 | on 5000-10000 -42 |
| "Vocal/04-metal-lead-tight-plate.toml" | "Metal Lead Tight Plate" | PLATE | 1 | 5000 | 20 | 0.6 | 46 | 100 | 300/24 | on 8000/12 | off 120 | on 4000-9000 -42 |
| "Vocal/05-backing-vocals-set-back.toml" | "Backing Vocals (set back)" | PLATE | 2 | 5000 | 10 | 0.8 | 57 | 100 | 300/12 | on 9000/12 | off 120 | on 5000-10000 -42 |
| "Vocal/06-airy-female-lead.toml" | "Airy Female Lead" | PLATE | 2 | 12000 | 90 | 0.7 | 46 | 100 | 400/12 | off 8000/12 | off 120 | on 6000-12000 -42 |
| "Vocal/07-upfront-dry-room.toml" | "Upfront (dry room)" | AMBIENCE | 0.5 | 5000 | 0 | 0.8 | 46 | 100 | 150/12 | on 10000/12 | off 120 | on 5000-9000 -42 |
| "Guitar Electric/01-clean-plate.toml" | "Clean Plate" | PLATE | 1.8 | 5000 | 15 | 0.9 | 44 | 100 | 180/12 | on 10000/6 | off 120 | off 5000-9000 -45 |
| "Guitar Electric/02-clean-ambient-swell.toml" | "Clean Ambient / Swell" | PLATE | 7 | 7000 | 30 | 0.8 | 67 | 100 | 200/12 | on 14000/6 | off 120 | off 5000-9000 -45 |
| "Guitar Electric/03-crunch-rhythm-room.toml" | "Crunch Rhythm Room" | ROOM | 0.8 | 7000 | 5 | 0.8 | 31 | 100 | 200/12 | off 8000/12 | off 120 | off 5000-9000 -45 |
| "Guitar Electric/04-high-gain-rhythm-tight.toml" | "High-Gain Rhythm (tight)" | AMBIENCE | 0.3 | 5000 | 0 | 0.5 | 18 | 70 | 300/24 | on 5000/12 | off 120 | off 5000-9000 -45 |
| "Guitar Electric/05-lead-solo.toml" | "Lead / Solo" | PLATE | 2 | 6000 | 65 | 0.8 | 40 | 100 | 300/12 | on 9000/12 | off 120 | off 5000-9000 -45 |
| "Guitar Electric/06-ballad-lead-hall.toml" | "Ballad Lead Hall" | HALL | 3 | 3200 | 35 | 0.9 | 46 | 100 | 250/12 | off 8000/12 | off 120 | off 5000-9000 -45 |
| "Guitar Electric/07-cab-in-a-room-tight-studio.toml" | "Cab in a Room - Tight Studio" | ROOM | 0.4 | 8000 | 0 | 0.8 | 39 | 80 | 100/12 | off 8000/12 | on 150 | off 5000-9000 -45 |
| "Guitar Electric/08-cab-in-a-room-live-room.toml" | "Cab in a Room - Live Room" | ROOM | 1.1 | 7000 | 10 | 1 | 43 | 100 | 120/12 | off 8000/12 | on 150 | off 5000-9000 -45 |
| "Guitar Acoustic/01-strumming-in-a-band.toml" | "Strumming in a Band" | ROOM | 0.8 | 7000 | 10 | 0.7 | 31 | 100 | 300/12 | off 8000/12 | off 120 | off 5000-9000 -45 |
| "Guitar Acoustic/02-fingerpicking-solo.toml" | "Fingerpicking Solo" | PLATE | 2 | 8000 | 30 | 0.9 | 44 | 100 | 120/12 | on 16000/6 | off 120 | off 5000-9000 -45 |
| "Guitar Acoustic/03-nylon-classical.toml" | "Nylon / Classical" | HALL | 2 | 3500 | 15 | 1 | 48 | 100 | 80/12 | off 8000/12 | off 120 | off 5000-9000 -45 |
| "Guitar Acoustic/04-singer-songwriter.toml" | "Singer-Songwriter" | PLATE | 1.4 | 5500 | 25 | 0.9 | 39 | 100 | 160/12 | on 11000/6 | off 120 | on 5000-9000 -42 |
| "Guitar Acoustic/05-piezo-di-in-a-room.toml" | "Piezo / DI in a Room" | AMBIENCE | 0.6 | 5000 | 0 | 0.8 | 33 | 100 | 150/12 | on 8000/12 | off 120 | off 5000-9000 -45 |
| "Drums/01-snare-rock.toml" | "Snare Rock" | PLATE | 1.3 | 6000 | 20 | 0.8 | 53 | 100 | 250/12 | on 12000/6 | off 120 | off 5000-9000 -45 |
| "Drums/02-snare-pop.toml" | "Snare Pop" | PLATE | 1.3 | 10000 | 20 | 0.8 | 55 | 100 | 300/12 | off 8000/12 | off 120 | off 5000-9000 -45 |
| "Drums/03-snare-metal.toml" | "Snare Metal" | PLATE | 0.9 | 5000 | 15 | 0.6 | 48 | 100 | 250/24 | on 8000/12 | off 120 | off 5000-9000 -45 |
| "Drums/04-kick-rock.toml" | "Kick Rock" | ROOM | 0.5 | 7000 | 0 | 0.5 | 31 | 50 | 120/24 | on 6000/12 | on 200 | off 5000-9000 -45 |
| "Drums/05-kick-pop.toml" | "Kick Pop" | AMBIENCE | 0.3 | 5000 | 0 | 0.5 | 21 | 40 | 180/24 | on 8000/12 | on 250 | off 5000-9000 -45 |
| "Drums/06-kick-metal-click-air.toml" | "Kick Metal (click air)" | AMBIENCE | 0.3 | 5000 | 0 | 0.5 | 15 | 30 | 400/24 | on 10000/12 | off 120 | off 5000-9000 -45 |
| "Drums/07-toms.toml" | "Toms" | ROOM | 1.3 | 7000 | 10 | 0.7 | 48 | 100 | 150/12 | off 8000/12 | on 150 | off 5000-9000 -45 |
| "Drums/08-room-for-close-mics.toml" | "Room for Close Mics" | ROOM | 0.7 | 8000 | 0 | 0.8 | 52 | 100 | 100/12 | on 8000/6 | on 150 | off 5000-9000 -45 |
| "Drums/09-claps-percussion-pop.toml" | "Claps / Percussion (pop)" | PLATE | 1 | 12000 | 0 | 0.7 | 57 | 100 | 400/12 | off 8000/12 | off 120 | off 5000-9000 -45 |
| "Drums/10-kit-rock.toml" | "Kit Rock" | ROOM | 1 | 7000 | 8 | 0.7 | 40 | 100 | 200/12 | on 7000/12 | on 200 | off 5000-9000 -45 |
| "Drums/11-kit-pop.toml" | "Kit Pop" | AMBIENCE | 0.5 | 5000 | 0 | 0.7 | 28 | 90 | 250/12 | on 9000/12 | on 200 | off 5000-9000 -45 |
| "Drums/12-kit-metal.toml" | "Kit Metal" | ROOM | 0.5 | 7000 | 0 | 0.5 | 31 | 80 | 300/24 | on 6000/12 | off 120 | off 5000-9000 -45 |
| "Drums/13-kit-ballad.toml" | "Kit Ballad" | HALL | 2.2 | 2800 | 0 | 0.8 | 51 | 100 | 300/12 | on 7000/12 | off 120 | off 5000-9000 -45 |
| "Bass/01-bass-room-mono-lows.toml" | "Bass Room (mono lows)" | ROOM | 0.5 | 5000 | 0 | 0.5 | 28 | 60 | 120/24 | on 5000/12 | on 300 | off 5000-9000 -45 |
| "Bass/02-fretless-ballad-bass.toml" | "Fretless / Ballad Bass" | PLATE | 1.6 | 5000 | 35 | 0.6 | 43 | 100 | 200/24 | on 6000/12 | on 300 | off 5000-9000 -45 |
| "Voice-over/01-youtube-talking-head.toml" | "YouTube Talking Head" | AMBIENCE | 0.4 | 5000 | 0 | 0.8 | 17 | 60 | 200/12 | on 8000/12 | off 120 | on 5000-9000 -42 |
| "Voice-over/02-podcast.toml" | "Podcast" | AMBIENCE | 0.3 | 5000 | 0 | 0.8 | 13 | 30 | 250/12 | on 7000/12 | off 120 | on 5000-9000 -42 |
| "Voice-over/03-audiobook-barely-there.toml" | "Audiobook (barely there)" | AMBIENCE | 0.3 | 5000 | 0 | 0.8 | 10 | 0 | 250/12 | on 6000/12 | off 120 | on 5000-9000 -42 |
| "Voice-over/04-documentary-narration.toml" | "Documentary / Narration" | ROOM | 0.6 | 7000 | 5 | 0.8 | 23 | 70 | 180/12 | on 7000/12 | off 120 | on 5000-9000 -42 |
| "Voice-over/05-flashback-inner-voice-effect.toml" | "Flashback / Inner Voice (effect)" | HALL | 1.8 | 2800 | 35 | 0.8 | 47 | 100 | 250/12 | off 8000/12 | off 120 | on 5000-9000 -42 |
| "FX/01-ballad-fx1-short-plate.toml" | "Ballad FX1 - Short Plate" | PLATE | 1.4 | 6000 | 20 | 0.9 | 100 | 100 | 250/12 | on 12000/6 | off 120 | off 5000-9000 -45 |
| "FX/02-ballad-fx2-long-hall.toml" | "Ballad FX2 - Long Hall" | HALL | 3 | 2800 | 40 | 1 | 100 | 100 | 200/12 | off 8000/12 | off 120 | on 5000-9000 -45 |
| "FX/03-classic-rock-fx1-live-room.toml" | "Classic Rock FX1 - Live Room" | ROOM | 0.9 | 8000 | 5 | 1 | 100 | 100 | 120/12 | off 8000/12 | on 120 | off 5000-9000 -45 |
| "FX/04-classic-rock-fx2-long-plate.toml" | "Classic Rock FX2 - Long Plate" | PLATE | 2.4 | 5500 | 10 | 1 | 100 | 100 | 300/12 | on 10000/6 | off 120 | on 5000-9000 -45 |
| "FX/05-modern-fx1-tight-air.toml" | "Modern FX1 - Tight Air" | AMBIENCE | 0.6 | 5000 | 0 | 0.8 | 100 | 100 | 200/12 | on 10000/12 | off 120 | off 5000-9000 -45 |
| "FX/06-modern-fx2-long-bright-plate.toml" | "Modern FX2 - Long Bright Plate" | PLATE | 1.8 | 9000 | 80 | 0.8 | 100 | 100 | 300/24 | on 16000/6 | off 120 | on 5000-10000 -45 |
| "FX/07-metal-fx1-snap-plate.toml" | "Metal FX1 - Snap Plate" | PLATE | 0.9 | 5000 | 15 | 0.6 | 100 | 100 | 250/24 | on 8000/12 | off 120 | off 5000-9000 -45 |
| "FX/08-metal-fx2-lead-hall.toml" | "Metal FX2 - Lead Hall" | HALL | 2.4 | 3500 | 50 | 0.6 | 100 | 100 | 400/24 | off 8000/12 | off 120 | on 4000-9000 -45 |
"""

DECAY_KEYS = ["plate_decay_s", "hall_decay_s", "ambience_decay_s", "room_decay_s"]
TONE_KEYS = ["plate_tone_hz", "hall_tone_hz", "ambience_tone_hz", "room_tone_hz"]

# Node kinds, in the order of the document model's value alternatives.
STRING, INTEGER, DECIMAL, BOOLEAN, TABLE = 0, 1, 2, 3, 5


def unquoted(text):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise ValueError(f"expected a quoted text: {text}")
    return text[1:-1]


def number(text, scale):
    """(mantissa, scale) of an exact decimal written with scale fraction digits."""
    scaled = decimal.Decimal(text).scaleb(scale)
    if scaled != scaled.to_integral_value():
        raise ValueError(f"{text} has more than {scale} decimals")
    return ("decimal", int(scaled), scale)


def switch(text):
    if text not in ("on", "off"):
        raise ValueError(f"expected on or off: {text}")
    return ("boolean", text == "on")


def slope(text):
    if text not in ("6", "12", "24"):
        raise ValueError(f"not a slope: {text}")
    return ("integer", int(text))


def preset_of(row):
    cells = [c.strip() for c in row.strip().strip("|").split("|")]
    if len(cells) != 13:
        raise ValueError(f"expected 13 columns: {row}")
    path, name, mode, decay, tone, predelay, bass, mix, width, lowcut, lowpass, mono, deesser = cells
    path, name = unquoted(path), unquoted(name)
    if mode not in MODES:
        raise ValueError(f"unknown mode {mode}")

    top = [("name", ("string", name)), ("mode", ("string", mode))]
    for m, key in zip(MODES, DECAY_KEYS):
        top.append((key, number(decay if m == mode else RESTING_DECAY[m], 3)))
    top.append(("predelay_ms", number(predelay, 1)))
    for m, key in zip(MODES, TONE_KEYS):
        top.append((key, number(tone if m == mode else RESTING_TONE, 1)))
    top += [("bass_decay", number(bass, 2)), ("mix_pct", number(mix, 1)), ("width_pct", number(width, 1))]

    cut_hz, cut_slope = lowcut.split("/")
    pass_on, pass_setting = lowpass.split(" ")
    pass_hz, pass_slope = pass_setting.split("/")
    mono_on, mono_hz = mono.split(" ")
    dees_on, dees_band, dees_threshold = deesser.split(" ")
    dees_low, dees_high = dees_band.split("-")
    tables = [
        ("low_cut", [("on", switch("on")), ("hz", number(cut_hz, 1)), ("slope_db_oct", slope(cut_slope))]),
        ("low_pass", [("on", switch(pass_on)), ("hz", number(pass_hz, 1)), ("slope_db_oct", slope(pass_slope))]),
        ("bass_mono", [("on", switch(mono_on)), ("below_hz", number(mono_hz, 1))]),
        ("deesser", [("on", switch(dees_on)), ("low_hz", number(dees_low, 1)), ("high_hz", number(dees_high, 1)),
                     ("threshold_db", number(dees_threshold, 1))]),
    ]
    folder, _, file_name = path.partition("/")
    return {"path": path, "folder": FOLDERS.index(folder), "file": file_name, "top": top, "tables": tables}


def spelled(value):
    kind = value[0]
    if kind == "string":
        if any(c in value[1] for c in '"\\') or not value[1].isprintable():
            raise ValueError(f"text needs escapes: {value[1]}")
        return f'"{value[1]}"'
    if kind == "boolean":
        return "true" if value[1] else "false"
    if kind == "integer":
        return str(value[1])
    mantissa, scale = value[1], value[2]
    digits = str(abs(mantissa)).rjust(scale + 1, "0")
    return ("-" if mantissa < 0 else "") + digits[:-scale] + "." + digits[-scale:]


class Document:
    """The nodes of one preset, laid out as its source text: node 0 the root, then the root's children, then the
    children of each table in turn. Columns count code points, as the parser counts them."""

    def __init__(self, preset):
        self.pool = ""
        self.offsets = {}
        self.nodes = []
        self.order = []

        line = 1
        placed = []  # (key, value, line) of each top-level entry, then each table with its entries
        for key, value in preset["top"]:
            placed.append((key, value, line))
            line += 1
        table_lines = []
        for name, entries in preset["tables"]:
            line += 1  # the empty line before each header
            table_lines.append(line)
            line += 1
            for key, value in entries:
                placed.append((key, value, line))
                line += 1

        top_count = len(preset["top"])
        root_children = top_count + len(preset["tables"])
        self.nodes.append(self.node(TABLE, None, None, 1, 1, 0, 0, 1, root_children))
        for key, value, at in placed[:top_count]:
            self.nodes.append(self.leaf(key, value, at))

        first = 1 + root_children
        children = []
        for (name, entries), at in zip(preset["tables"], table_lines):
            # A header table stands at its "[", its key just after it.
            self.nodes.append(self.node(TABLE, None, self.text(name), at, 1, at, 2, first, len(entries)))
            children.append((first, len(entries)))
            first += len(entries)
        for key, value, at in placed[top_count:]:
            self.nodes.append(self.leaf(key, value, at))

        self.order = [0] * len(self.nodes)
        self.sort_children(1, root_children)
        for start, count in children:
            self.sort_children(start, count)

    def text(self, s):
        if s not in self.offsets:
            self.offsets[s] = len(self.pool.encode("utf-8"))
            self.pool += s
        return (self.offsets[s], len(s.encode("utf-8")))

    @staticmethod
    def node(kind, value, key, line, column, key_line, key_column, first_child=0, child_count=0, string=None,
             scale=0):
        return {"kind": kind, "scale": scale, "value": value or 0, "key": key or (0, 0), "string": string or (0, 0),
                "first": first_child, "count": child_count, "line": line, "column": column,
                "key_line": key_line, "key_column": key_column}

    def leaf(self, key, value, line):
        key_ref = self.text(key)
        column = len(key) + len(" = ") + 1
        kind = value[0]
        if kind == "string":
            return self.node(STRING, 0, key_ref, line, column, line, 1, string=self.text(value[1]))
        if kind == "boolean":
            return self.node(BOOLEAN, 1 if value[1] else 0, key_ref, line, column, line, 1)
        if kind == "integer":
            return self.node(INTEGER, value[1], key_ref, line, column, line, 1)
        return self.node(DECIMAL, value[1], key_ref, line, column, line, 1, scale=value[2])

    def key_of(self, index):
        offset, length = self.nodes[index]["key"]
        return self.pool.encode("utf-8")[offset:offset + length]

    def sort_children(self, start, count):
        indices = list(range(start, start + count))
        for place, index in zip(indices, sorted(indices, key=self.key_of)):
            self.order[place] = index


def text_of(preset):
    lines = [f"{key} = {spelled(value)}" for key, value in preset["top"]]
    for name, entries in preset["tables"]:
        lines += ["", f"[{name}]"] + [f"{key} = {spelled(value)}" for key, value in entries]
    return "\n".join(lines) + "\n"


def check_positions(preset, document):
    """Every node's line and column must point at its key and value in the preset's text."""
    lines = text_of(preset).split("\n")
    for index, n in enumerate(document.nodes[1:], start=1):
        source = lines[n["line"] - 1]
        key = document.key_of(index).decode("utf-8")
        if n["kind"] == TABLE:
            assert source == f"[{key}]", source
        else:
            assert source[n["key_column"] - 1:].startswith(f"{key} = "), source
            assert n["column"] == n["key_column"] + len(key) + 3, source


def cpp_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit(presets):
    out = []
    put = out.append
    put("// Generated by tools/factory_presets.py; do not edit. Regenerate with: python3 tools/factory_presets.py")
    put("// The factory presets as pre-parsed documents, so that no preset text is parsed when the program runs.")
    put("")
    put('#include "plugin/preset/FactoryIndex.h"')
    put("")
    put("#include <iterator>")
    put("")
    put("namespace reverb::factory_index")
    put("{")
    put("namespace docs")
    put("{")
    put("namespace")
    put("{")
    put("using vendrel::toml::embedded::Document;")
    put("using vendrel::toml::embedded::Node;")
    put("")
    put("// Node fields: kind, isInline, literal, scale, negativeZero, value, keyPool, keyOffset, keyLength,")
    put("// stringPool, stringOffset, stringLength, firstChild, childCount, line, column, keyLine, keyColumn.")
    for i, preset in enumerate(presets):
        document = Document(preset)
        check_positions(preset, document)
        put("")
        put(f"// {preset['path']}")
        put(f"namespace d{i}")
        put("{")
        put(f"constexpr char p0[] = {cpp_string(document.pool)};")
        put("constexpr const char* pools[] = { p0 };")
        put("constexpr Node nodes[] = {")
        for n in document.nodes:
            fields = [n["kind"], 0, 0, n["scale"], 0, n["value"], 0, n["key"][0], n["key"][1], 0, n["string"][0],
                      n["string"][1], n["first"], n["count"], n["line"], n["column"], n["key_line"], n["key_column"]]
            put("    { " + ", ".join(str(f) for f in fields) + " },")
        put("};")
        put("constexpr std::uint32_t order[] = { " + ", ".join(str(o) for o in document.order) + " };")
        put(f"}} // namespace d{i}")
    put("} // namespace")
    put("")
    for i in range(len(presets)):
        put(f"const Document preset_{i}{{ d{i}::nodes, d{i}::order, std::size (d{i}::nodes), d{i}::pools, 1 }};")
    put("} // namespace docs")
    put("")
    put("const char* const kFolders[kFolderCount] = {")
    for folder in FOLDERS:
        put(f"    {cpp_string(folder)},")
    put("};")
    put("")
    put("const Entry kEntries[kEntryCount] = {")
    for i, preset in enumerate(presets):
        put(f"    {{ {preset['folder']}, {cpp_string(preset['path'])}, &docs::preset_{i} }},")
    put("};")
    put("} // namespace reverb::factory_index")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed file instead of writing it")
    args = parser.parse_args()

    presets = [preset_of(row) for row in PRESETS.strip().splitlines()]
    places = [(p["folder"], p["file"]) for p in presets]
    if places != sorted(places):
        raise ValueError("the presets of a folder must be contiguous and ordered by file name")
    generated = emit(presets)

    if args.check:
        if OUTPUT.read_text() != generated:
            print(f"{OUTPUT.relative_to(ROOT)} is out of date: run python3 tools/factory_presets.py", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(generated)
    return 0


if __name__ == "__main__":
    sys.exit(main())
