#!/usr/bin/env bash
# Writes tests/fixtures/tone.mp3: one second of a 440 Hz sine tone at half of full scale, mono, 44100 Hz,
# encoded by lame at 64 kbit/s. The media test decodes it and checks duration, loudness and pitch.
#     tools/make_tone_mp3.sh [output.mp3]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/tests/fixtures/tone.mp3}"
python3 -c '
import math, struct, sys
rate = 44100
sys.stdout.buffer.write(b"".join(
    struct.pack("<h", int(16383 * math.sin(2 * math.pi * 440 * i / rate))) for i in range(rate)))
' | lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m m -b 64 - "$out"
