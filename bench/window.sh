#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's own cost in a batch: 10,000 tiny JPEGs given to the real program
# as a file manager gives them, started with a click on "开始处理" through the X
# server, timed until the report box shows, against the same pictures through the
# engine alone (the benchmark program, at the window's width of 600). And
# "添加文件夹" on folders of 5,000, 10,000 and 20,000 pictures (and of none: the
# probe's own time): the chooser's "确定" clicked, timed until the window answers a
# click on "输出文件夹" with its chooser.
# The program runs under Xvfb with an accessibility bus and Qt's bridge on, as a
# screen reader's user has it. Run by hand, not by the test command.
#
#   bench/window.sh                          three rounds
#   ROUNDS=5 bench/window.sh
#   IMBRIVO=/path/to/imbrivo bench/window.sh   another build of the program
#   ACCESSIBILITY=off bench/window.sh          without the accessibility bridge
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${ROUNDS:-3}
count=${COUNT:-10000}
if [ -z "${IMBRIVO_WINDOW_BENCH_INNER:-}" ]; then
    scripts/setup xvfb xauth xdotool dbus at-spi2-core imagemagick >&2
    scripts/build >&2
    export IMBRIVO_WINDOW_BENCH_INNER=1
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

program=${IMBRIVO:-$PWD/build/imbrivo/imbrivo}
bench=$PWD/build/bench/imbrivo_bench
output=$(dirname "$program")/图片输出
work=$(mktemp -d)
trap 'rm -rf "$work"; rm -f "$output"/QZPic*.jpg' EXIT

# The accessibility bus, as a desktop session starts it, and Qt's bridge on it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
if [ "${ACCESSIBILITY:-on}" = on ]; then
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi
export HOME=$work/home
mkdir -p "$HOME"

mkdir -p "$work/tiny"
convert -size 64x48 gradient:red-blue "$work/tiny/t.jpg"
for i in $(seq -w 0 $((count - 1))); do ln "$work/tiny/t.jpg" "$work/tiny/t$i.jpg"; done
rm "$work/tiny/t.jpg"
files=("$work"/tiny/*.jpg)

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of the window: prints "listed_ms batch_ms".
window_run() {
    rm -f "$output"/QZPic*.jpg
    local start listed clicked done window pid
    start=$(now_ms)
    "$program" "${files[@]}" >/dev/null 2>&1 &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$pid" --name 'ImbrivoV1.0' | head -1)
    # The list is filled before the event loop starts, so the window answering is the list done.
    xdotool getwindowgeometry "$window" >/dev/null
    listed=$(now_ms)
    sleep 1
    # The start button's middle, where the form puts it.
    xdotool mousemove --window "$window" 528 339 click 1
    clicked=$(now_ms)
    # The report box is the program's second window.
    until [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ]; do sleep 0.02; done
    done=$(now_ms)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local written
    written=$(find "$output" -name 'QZPic*.jpg' | wc -l)
    [ "$written" -eq "$count" ] || { echo "the window wrote $written of $count" >&2; exit 1; }
    echo "$((listed - start)) $((done - clicked))"
}

# "添加文件夹" on a folder of COUNT pictures, in ms. A copy of the program's folder
# holds them, since the chooser of a program run from its own folder opens there.
folder_run() { # COUNT
    local prog=$work/prog$1 pid window chooser clicked answered
    if [ ! -d "$prog" ]; then
        cp -r "$(dirname "$program")" "$prog"
        for i in $(seq 0 $(($1 - 1))); do ln "${files[0]}" "$prog/p$i.jpg"; done
    fi
    "$prog/$(basename "$program")" >/dev/null 2>&1 &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$pid" --name 'ImbrivoV1.0' | head -1)
    sleep 1
    # "添加文件夹", then the chooser's "确定", where the forms put them.
    xdotool mousemove --window "$window" 50 42 click 1
    until chooser=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window"); do sleep 0.02; done
    sleep 1
    xdotool mousemove --window "$chooser" 390 19 click 1
    clicked=$(now_ms)
    # Queued behind the adding: the output folder's chooser opens once the window
    # answers again (opening it takes a few milliseconds of its own).
    xdotool mousemove --window "$window" 300 309 click 1
    until xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vxq -e "$window" -e "$chooser"; do sleep 0.01; done
    answered=$(now_ms)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $((answered - clicked))
}

engine_run() {
    rm -rf "$work/out"
    mkdir -p "$work/out"
    local start
    start=$(now_ms)
    "$bench" --out "$work/out" --width 600 "${files[@]}" >/dev/null 2>&1
    echo $(($(now_ms) - start))
}

: >"$work/window"
: >"$work/engine"
for round in $(seq "$rounds"); do
    echo "round $round of $rounds" >&2
    window_run >>"$work/window"
    engine_run >>"$work/engine"
done
for folder in 0 5000 10000 20000; do
    : >"$work/folder$folder"
    for round in $(seq "$rounds"); do
        folder_run "$folder" >>"$work/folder$folder"
    done
done
listed=$(awk '{ print $1 }' "$work/window" | median)
batch=$(awk '{ print $2 }' "$work/window" | median)
engine=$(median <"$work/engine")
printf '%d pictures, %d rounds, medians\n' "$count" "$rounds"
printf 'listed from the command line: %.2f s\n' "$(echo "$listed / 1000" | bc -l)"
printf 'window batch: %.2f s; engine alone: %.2f s; window / engine: %.2f\n' \
    "$(echo "$batch / 1000" | bc -l)" "$(echo "$engine / 1000" | bc -l)" "$(echo "$batch / $engine" | bc -l)"
for folder in 0 5000 10000 20000; do
    printf '添加文件夹 of %d pictures: %.2f s\n' "$folder" "$(echo "$(median <"$work/folder$folder") / 1000" | bc -l)"
done
