#!/usr/bin/env python3
"""Writes resources/pinyin/pinyin.txt, the pinyin table that PinyinService compiles in.

Reads the Mandarin readings of the Unihan database as Debian's unicode-data package installs it
(/usr/share/unicode/Unihan_Readings.txt.bz2) and lists every Chinese character of GBK with its
pronunciations. Run it by hand after the Unihan data changes and commit the result:

    python3 tools/make_pinyin_table.py [--unihan PATH] [--output PATH]

A character of GBK is every two-byte code with lead byte 0x81-0xFE and trail byte 0x40-0xFE (except
0x7F). The codes are decoded with the iconv GB18030 converter, the same one the program uses, so that
the table agrees with the bytes the program produces (Python's own codec maps a few codes differently).
A code counts as a Chinese character when Unihan gives it at least one Mandarin reading. A compatibility
ideograph takes the readings of the unified ideograph it stands for, and the ideographic number zero
(U+3007), which Unihan does not cover, reads ling.

Readings come from kXHC1983, kTGHZ2013, kHanyuPinyin and kMandarin. Tone marks are removed, u with
diaeresis is written v, e with circumflex plain e; readings that become equal are listed once. The
reading that kMandarin gives first (the most common one) is listed last, because the short code takes
the last reading. Without kMandarin, the first reading of the dictionaries in the order above stands
in for it.
"""

import argparse
import bz2
import os
import re
import subprocess
import sys
import unicodedata

SOURCES = ("kXHC1983", "kTGHZ2013", "kHanyuPinyin")  # in order of preference after kMandarin
FIELDS = SOURCES + ("kMandarin",)
EXTRA = {0x3007: {"kMandarin": ["ling"]}}  # ideographic number zero, not an ideograph of Unihan
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def gbk_codes():
    return [bytes((lead, trail)) for lead in range(0x81, 0xFF) for trail in range(0x40, 0xFF) if trail != 0x7F]


def decode_with_iconv(codes):
    # One code per line; every two-byte code of this range is defined in GB18030, so lines stay aligned.
    data = b"\n".join(codes) + b"\n"
    result = subprocess.run(["iconv", "-f", "GB18030", "-t", "UTF-8"], input=data, capture_output=True, check=True)
    texts = result.stdout.decode("utf-8").split("\n")[:-1]
    if len(texts) != len(codes):
        sys.exit("iconv returned %d characters for %d codes" % (len(texts), len(codes)))
    return texts


def plain_syllable(reading):
    text = unicodedata.normalize("NFD", reading.strip().lower())
    text = text.replace("u\u0308", "v")
    text = "".join(c for c in text if not unicodedata.combining(c))
    if not re.fullmatch(r"[a-z]+", text):
        raise ValueError("unexpected reading %r" % reading)
    return text


def field_readings(field, value):
    if field == "kMandarin":
        return value.split()
    # "location[,location]:reading[,reading]" entries separated by spaces
    readings = []
    for entry in value.split():
        readings.extend(entry.split(":", 1)[1].split(","))
    return readings


def read_unihan(path):
    fields = {}  # code point -> {field: [syllables]}
    with bz2.open(path, "rt", encoding="utf-8") as source:
        for line in source:
            if line.startswith("#") or not line.strip():
                continue
            point, field, value = line.rstrip("\n").split("\t", 2)
            if field in FIELDS:
                syllables = [plain_syllable(r) for r in field_readings(field, value)]
                fields.setdefault(int(point[2:], 16), {})[field] = syllables
    return fields


def ordered_readings(fields):
    """Every distinct reading, the most common last."""
    mandarin = fields.get("kMandarin", [])
    others = mandarin[1:] + [r for source in SOURCES for r in fields.get(source, [])]
    common = mandarin[0] if mandarin else others[0]
    result = []
    for reading in others:
        if reading != common and reading not in result:
            result.append(reading)
    return result + [common]


def readings_of(unihan, text):
    if len(text) != 1:
        return None
    unified = unicodedata.normalize("NFC", text)  # a compatibility ideograph becomes its unified form
    return unihan.get(ord(text)) or unihan.get(ord(unified)) or EXTRA.get(ord(text))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan", default="/usr/share/unicode/Unihan_Readings.txt.bz2")
    parser.add_argument("--output", default=os.path.join(ROOT, "resources", "pinyin", "pinyin.txt"))
    args = parser.parse_args()

    unihan = read_unihan(args.unihan)
    codes = gbk_codes()
    lines = []
    for code, text in zip(codes, decode_with_iconv(codes)):
        fields = readings_of(unihan, text)
        if fields:
            lines.append("%s %s" % (code.hex().upper(), ",".join(ordered_readings(fields))))

    with bz2.open(args.unihan, "rt", encoding="utf-8") as source:
        version = next((l.split(":", 1)[1].strip() for l in source if l.startswith("# Unicode version")), "?")
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        out.write("# Pinyin of the Chinese characters of GBK, derived (modified) from the Unihan database %s,\n"
                  "# (c) Unicode, Inc.; terms of use in README.md beside this file.\n"
                  "# Made by tools/make_pinyin_table.py. One line per character: GBK code in hex, readings\n"
                  "# without tones (v for u with diaeresis) separated by commas, the most common last.\n" % version)
        out.write("\n".join(lines) + "\n")
    print("%d characters written to %s" % (len(lines), args.output))


if __name__ == "__main__":
    main()
