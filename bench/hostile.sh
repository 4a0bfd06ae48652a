#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What hostile pictures cost, and how fast a stopped batch answers. Run by hand.
#
# 1. Peak memory of the batch (600 wide) on four valid 9000 x 9000 JPEGs with a scan
#    per component, and on six JPEGs of 1.8 KB that declare 13000 x 13000 of that kind:
#    a read that holds the whole coefficient array counts against the shared budget.
# 2. The window's report after Esc: the real program under Xvfb with the accessibility
#    bridge on, started with big pictures as files, its start button clicked, Esc
#    pressed a second later; the time from Esc to the report box.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup libjpeg-turbo-progs xdotool python3 >&2
scripts/build >&2
bench=$PWD/build/bench/imbrivo_bench
program=$PWD/build/imbrivo/imbrivo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Noise of our own making, as a PPM that cjpeg takes.
noise() { # WIDTH HEIGHT FILE
    { printf 'P6\n%d %d\n255\n' "$1" "$2"; head -c $(($1 * $2 * 3)) /dev/urandom; } >"$3"
}

echo "making the pictures" >&2
printf '0;\n1;\n2;\n' >"$work/scans" # one scan per component: baseline, not interleaved
noise 9000 9000 "$work/big.ppm"
for i in 0 1 2 3; do cjpeg -quality 90 -scans "$work/scans" -outfile "$work/valid$i.jpg" "$work/big.ppm"; done
rm "$work/big.ppm"
noise 16 16 "$work/small.ppm"
cjpeg -quality 90 -scans "$work/scans" -outfile "$work/small.jpg" "$work/small.ppm"
# The small file's frame header made to declare 13000 x 13000.
python3 - "$work" <<'PYTHON'
import sys
work = sys.argv[1]
data = bytearray(open(f"{work}/small.jpg", "rb").read())
at = data.index(b"\xff\xc0")
data[at + 5:at + 9] = (13000).to_bytes(2, "big") * 2
for i in range(6):
    open(f"{work}/declared{i}.jpg", "wb").write(data)
PYTHON

peak() { # FILES...: "peak MB, seconds" of one 600-wide batch
    mkdir -p "$work/out"
    /usr/bin/time -f '%M %e' -o "$work/time" "$bench" --out "$work/out" --width 600 "$@" >/dev/null 2>&1 || true
    awk '{ printf "peak %.0f MB, %.1f s", $1 / 1024, $2 }' "$work/time"
}
echo "Four valid 9000 x 9000 JPEGs, a scan per component: $(peak "$work"/valid*.jpg)"
echo "Six 1.8 KB JPEGs declaring 13000 x 13000, a scan per component: $(peak "$work"/declared*.jpg)"

# The window: 24 pictures of 6000 x 4500, each a second or so to read.
noise 6000 4500 "$work/photo.ppm"
cjpeg -quality 90 -progressive -outfile "$work/photo.jpg" "$work/photo.ppm"
rm "$work/photo.ppm"
for i in $(seq -w 1 24); do ln "$work/photo.jpg" "$work/p$i.jpg"; done
mkdir -p "$work/home"
latency=$(HOME=$work/home QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a -s "-screen 0 1024x768x24" \
    dbus-run-session -- bash -c '
        "$1" "$2"/p*.jpg & pid=$!
        until window=$(xdotool search --onlyvisible --name "^ImbrivoV1.0正式版\$" 2>/dev/null); do sleep 0.1; done
        # The start button, where the form places it.
        xdotool mousemove --window "$window" 528 339 click 1
        sleep 1
        xdotool key --window "$window" Escape
        esc=$(date +%s%N)
        until xdotool search --onlyvisible --name "^Imbrivo\$" >/dev/null 2>&1; do sleep 0.02; done
        echo $((($(date +%s%N) - esc) / 1000000))
        kill "$pid"' latency "$program" "$work")
echo "The window's report after Esc, with pictures read ahead: $latency ms"
