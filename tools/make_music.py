#!/usr/bin/env python3
"""Writes the ten background-music pieces of the data folder (resources/music/*.mid).

Each piece is a short setting of a traditional Chinese tune, written below as a note list in numbered
notation: the melody on one instrument and, under it, a soft held drone of the tonic and its fifth, one
per bar. Run it by hand after changing a note list and commit the result:

    python3 tools/make_music.py [--output FOLDER]

Note lists: tokens separated by spaces; "|" ends a bar (each bar must fill the metre, which is checked).
A note is a degree 1-7 of the major scale (0 is a rest), raised an octave by each "'" or lowered by
each ",", lasting one beat; each "_" halves it, a "." makes it half as long again. Notes of one beam may
be written together ("3_5_"). A "-" holds the previous note one beat longer.

The files are Standard MIDI Files of format 0 (one track), 480 ticks a beat, channels 0 (melody) and
1 (drone), General MIDI instruments.
"""

import argparse
import os
import re
import struct

TICKS_PER_BEAT = 480
SCALE = {1: 0, 2: 2, 3: 4, 4: 5, 5: 7, 6: 9, 7: 11}

# file, title, tempo (beats a minute), beats a bar, MIDI note of degree 1, melody instrument, notes
PIECES = [
    ("51.mid", "茉莉花", 66, 2, 65, 73, """
        3 3_5_ | 6_1'_ 1'_6_ | 5 5_6_ | 5 - |
        3 3_5_ | 6_1'_ 1'_6_ | 5 5_6_ | 5 - |
        5 5 | 5 3_5_ | 6 6 | 5 - |
        3 2_3_ | 5 3_2_ | 1 1_2_ | 1 - |
        3_2_ 1_3_ | 2 3_5_ | 6_1'_ 6_5_ | 5 - |
        3 2_3_ | 5_3_ 2_1_ | 6, 1_2_ | 1 - |
        2_3_ 1_6,_ | 5, - |
    """),
    ("501.mid", "康定情歌", 84, 3, 62, 75, """
        3_5_ 6_6_ 5_6_ | 3 2 - |
        3_5_ 6_6_ 5_6_ | 3 - - |
        3_5_ 6_6_ 5_6_ | 3 2 - |
        5_3_ 2_3_ 2_1_ | 6, - - |
        5_3_ 2 2_3_ | 2_1_ 6, - |
        5_3_ 2_3_ 2_1_ | 6, - - |
    """),
    ("75.mid", "孟姜女", 60, 4, 64, 77, """
        6 5_3_ 5 6_1'_ | 5_6_ 5_3_ 2 - |
        3 5_6_ 1' 6_5_ | 3_5_ 3_2_ 1 - |
        2 3_5_ 3_2_ 1_6,_ | 5, 6,_1_ 2 - |
        3_2_ 1_2_ 3 5_6_ | 5_3_ 2_3_ 1 - |
    """),
    ("124.mid", "凤阳花鼓", 100, 2, 67, 13, """
        1' 2'_1'_ | 6 5 | 6_1'_ 5_6_ | 3 - |
        5 5_3_ | 5_6_ 1' | 6_5_ 3_2_ | 1 - |
        3_5_ 6_1'_ | 5_3_ 2 | 3_2_ 1_6,_ | 5, - |
        5,_6,_ 1_2_ | 3_5_ 2_3_ | 1_6,_ 2_3_ | 1 - |
    """),
    ("716.mid", "紫竹调", 76, 2, 65, 107, """
        5 6_5_ | 3_5_ 2_3_ | 5 6_1'_ | 5 - |
        6_1'_ 6_5_ | 3_5_ 6 | 5_3_ 2_1_ | 2 - |
        3_2_ 3_5_ | 6 5_3_ | 2_3_ 1_6,_ | 5, - |
        1_2_ 3_5_ | 2_3_ 1_2_ | 6,_1_ 2_3_ | 1 - |
    """),
    ("709.mid", "小白菜", 56, 2, 62, 110, """
        3 3_5_ | 3_2_ 1 | 2 2_3_ | 2_1_ 6, |
        1 1_2_ | 3_5_ 3_2_ | 1_2_ 1_6,_ | 5, - |
        6, 1_2_ | 3 2_1_ | 6,_1_ 2_3_ | 1_6,_ 5, |
        6,_5,_ 6,_1_ | 2 3_2_ | 1_2_ 6, | 6, - |
    """),
    ("524.mid", "梅花三弄", 60, 4, 60, 46, """
        5 2' 2' - | 3'_5'_ 3'_2'_ 1' 6 | 5 2' 2' - | 1'_6_ 5_3_ 5 - |
        6 1' 2'_3'_ 2'_1'_ | 6 5 3 - | 2_3_ 5_6_ 1'_6_ 5_3_ | 2 - - - |
    """),
    ("513.mid", "阳关三叠", 58, 4, 62, 73, """
        5 6_1'_ 6 5 | 3_5_ 6_5_ 3 2 | 1 2_3_ 5 3_2_ | 1 - - - |
        6, 1 2_3_ 5 | 6_5_ 3_5_ 2 - | 3_2_ 1_6,_ 5,_6,_ 1_2_ | 1 - - - |
    """),
    ("359.mid", "月儿弯弯照九州", 60, 4, 64, 75, """
        3 5_6_ 1' 6_5_ | 6 5_3_ 2 - | 3_5_ 3_2_ 1 6,_1_ | 2 - - - |
        2 3_5_ 6_1'_ 6_5_ | 3 5_3_ 2_1_ 6, | 1_2_ 3_5_ 2_3_ 2_1_ | 6, - - - |
    """),
    ("53.mid", "太阳出来喜洋洋", 96, 2, 67, 12, """
        5 3_5_ | 6 5 | 3_5_ 3_2_ | 1 - |
        2_3_ 5_3_ | 2_3_ 1 | 6,_1_ 2_3_ | 1 - |
        5_6_ 1'_6_ | 5_3_ 5 | 6_5_ 3_2_ | 1 - |
    """),
]

NOTE = re.compile(r"([0-7])([',]*)(_*)(\.?)")


def parse_notes(text, tonic, beats_per_bar):
    """Returns the bars, each a list of [note or None for a rest, length in ticks]."""
    bars = []
    for number, bar_text in enumerate(t for t in text.split("|") if t.strip()):
        bar = []
        filled = 0
        for token in bar_text.split():
            if token == "-":
                (bar[-1] if bar else bars[-1][-1])[1] += TICKS_PER_BEAT
                filled += TICKS_PER_BEAT
                continue
            if not re.fullmatch(f"(?:{NOTE.pattern})+", token):
                raise ValueError(f"bad token {token!r}")
            for degree, octaves, halves, dot in NOTE.findall(token):
                length = TICKS_PER_BEAT >> len(halves)
                if dot:
                    length += length // 2
                shift = 12 * (octaves.count("'") - octaves.count(","))
                note = None if degree == "0" else tonic + SCALE[int(degree)] + shift
                bar.append([note, length])
                filled += length
        if filled != beats_per_bar * TICKS_PER_BEAT:
            raise ValueError(f"bar {number + 1} does not fill {beats_per_bar} beats: {bar_text.strip()}")
        bars.append(bar)
    return bars


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def timed_events(bars, tonic, beats_per_bar):
    """(tick, order, bytes): note-offs sort before note-ons at the same tick."""
    events = []
    tick = 0
    bar_length = beats_per_bar * TICKS_PER_BEAT
    for index, bar in enumerate(bars):
        start = index * bar_length
        for drone in (tonic - 24, tonic - 17):
            events.append((start, 1, bytes([0x91, drone, 40])))
            events.append((start + bar_length, 0, bytes([0x81, drone, 0])))
        for note, length in bar:
            if note is not None:
                events.append((tick, 1, bytes([0x90, note, 88])))
                events.append((tick + length - 20, 0, bytes([0x80, note, 0])))
            tick += length
    return sorted(events, key=lambda e: (e[0], e[1])), tick


def midi_file(title, tempo, beats_per_bar, tonic, program, notes):
    bars = parse_notes(notes, tonic, beats_per_bar)
    head = [
        (0, b"\xff\x03" + variable_length(len(title.encode())) + title.encode()),
        (0, b"\xff\x51\x03" + struct.pack(">I", 60_000_000 // tempo)[1:]),
        (0, bytes([0xFF, 0x58, 0x04, beats_per_bar, 2, 24, 8])),
        (0, bytes([0xC0, program])),
        (0, bytes([0xC1, 48])),  # string ensemble for the drone
        (0, bytes([0xB1, 7, 70])),
    ]
    events, end = timed_events(bars, tonic, beats_per_bar)
    track = bytearray()
    now = 0
    for tick, data in head + [(t, d) for t, _, d in events]:
        track += variable_length(tick - now) + data
        now = tick
    track += variable_length(max(0, end - now)) + b"\xff\x2f\x00"
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_BEAT) + b"MTrk" + struct.pack(">I", len(track)) + track


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=os.path.join(here, "..", "resources", "music"))
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    for file_name, title, tempo, beats, tonic, program, notes in PIECES:
        with open(os.path.join(args.output, file_name), "wb") as out:
            out.write(midi_file(title, tempo, beats, tonic, program, notes))
        print(f"{file_name}: {title}")


if __name__ == "__main__":
    main()
