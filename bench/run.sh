#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times Imbrivo's batch against vipsthumbnail, ImageMagick and GraphicsMagick on
# the same job and the same pictures: 600 pixels wide, proportional height,
# JPEG quality 80, no border. The tools run interleaved, round after round,
# and the table gives the medians. The pictures are the photos of Debian's
# gnome-backgrounds and mate-backgrounds packages.
#
#   bench/run.sh            three rounds
#   ROUNDS=5 bench/run.sh   more rounds
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${ROUNDS:-3}
scripts/setup libvips-tools imagemagick graphicsmagick gnome-backgrounds mate-backgrounds time bc >&2
scripts/build >&2
bench=$PWD/build/bench/imbrivo_bench
batch=$PWD/build/imbrivo/imbrivo-batch
border=$PWD/build/imbrivo/bk/金色边框.png

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The corpus under names of our own, so that every tool's output maps back to its picture.
mkdir -p "$work/corpus"
mapfile -t sources < <(find /usr/share/backgrounds -type f \( -iname '*.jpg' -o -iname '*.png' \) | sort)
corpus=()
for i in "${!sources[@]}"; do
    source=${sources[$i]}
    name=$(printf 'c%03d.%s' "$i" "${source##*.}")
    ln -s "$source" "$work/corpus/$name"
    corpus+=("$name")
done
# Every tool runs in the corpus folder on relative names: gm mogrify would
# otherwise rebuild the whole input path under its output folder.
cd "$work/corpus"
pixels=$(for f in "${corpus[@]}"; do identify -format '%w %h\n' "$f[0]"; done | awk '{ s += $1 * $2 } END { printf "%.0f", s / 1e6 }')

# A picture watermark of our own for the everything-on job.
convert -size 180x50 xc:none -fill 'rgba(255,255,255,0.55)' -draw 'roundrectangle 0,0 179,49 12,12' \
    -fill 'rgba(40,40,40,0.8)' -draw 'circle 25,25 25,8' -draw 'rectangle 55,18 165,32' "$work/mark.png"

# run NAME COMMAND...: times one run into a fresh $work/out/NAME.
run() {
    local name=$1
    shift
    rm -rf "$work/out/$name"
    mkdir -p "$work/out/$name"
    local dir=$work/out/$name
    /usr/bin/time -f '%e %M' -o "$work/time" "${@//@OUT@/$dir}" >/dev/null 2>"$work/stderr" ||
        { cat "$work/stderr" >&2; echo "$name failed" >&2; exit 1; }
    echo "$name $(cat "$work/time")" >>"$work/times"
}

: >"$work/times"
for round in $(seq "$rounds"); do
    echo "round $round of $rounds" >&2
    run imbrivo "$bench" --out @OUT@ --width 600 "${corpus[@]}"
    run imbrivo-batch "$batch" -q -o @OUT@ --width 600 "${corpus[@]}"
    run vipsthumbnail vipsthumbnail --size 600x -o '@OUT@/%s.jpg[Q=80]' "${corpus[@]}"
    run imagemagick mogrify -path @OUT@ -format jpg -resize 600x -quality 80 "${corpus[@]}"
    run graphicsmagick gm mogrify -output-directory @OUT@ -format jpg -resize 600x -quality 80 "${corpus[@]}"
    run everything "$bench" --out @OUT@ --width 600 --border "$border" --picture "$work/mark.png" \
        --text "版权所有 Imbrivo" "${corpus[@]}"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
wall() { awk -v n="$1" '$1 == n { print $2 }' "$work/times" | median; }
memory() { awk -v n="$1" '$1 == n { print $3 }' "$work/times" | median; }

# Quality: PSNR of every output against ImageMagick's Lanczos shrink of the
# full-size decode, kept as 16-bit PNG, with transparency shown on white as
# Imbrivo shows it. (Kept at 8 bits, ImageMagick's rounding leaves the
# reference half a level darker than the picture on average, which favours
# shrinks that truncate.) Sizes that differ by a rounding are compared on
# their common part.
mkdir -p "$work/ref" "$work/cmp"
psnr() {
    local out=$1 ref=$2
    read -r w1 h1 < <(identify -format '%w %h' "$out")
    read -r w2 h2 < <(identify -format '%w %h' "$ref")
    local w=$((w1 < w2 ? w1 : w2)) h=$((h1 < h2 ? h1 : h2))
    convert "$out" -crop "${w}x${h}+0+0" +repage "$work/cmp/a.png"
    convert "$ref" -crop "${w}x${h}+0+0" +repage "$work/cmp/b.png"
    # Identical pictures have an infinite PSNR; they count as 99 dB.
    compare -metric PSNR "$work/cmp/a.png" "$work/cmp/b.png" null: 2>&1 | sed 's/^inf$/99/' || true
}
: >"$work/psnr"
for i in "${!corpus[@]}"; do
    picture=${corpus[$i]}
    base=$(basename "${picture%.*}")
    ref=$work/ref/$base.png
    convert "$picture[0]" -background white -alpha remove -alpha off -filter Lanczos -resize 600x -depth 16 "$ref"
    opaque=$(identify -format '%[opaque]' "$picture[0]")
    printf '%s %s %s %s %s %s\n' "$base" "$opaque" \
        "$(psnr "$work/out/imbrivo/$(printf 'QZPic%04d' "$i").jpg" "$ref")" \
        "$(psnr "$work/out/vipsthumbnail/$base.jpg" "$ref")" \
        "$(psnr "$work/out/imagemagick/$base.jpg" "$ref")" \
        "$(psnr "$work/out/graphicsmagick/$base.jpg" "$ref")" >>"$work/psnr"
done

# Preview: the 214-pixel-wide composition of the largest picture against its full-size one.
largest=$(for f in "${corpus[@]}"; do identify -format "%w %h $f\n" "$f[0]"; done |
    awk '{ print $1 * $2, $1, $3 }' | sort -n | tail -1)
largest_width=$(echo "$largest" | awk '{ print $2 }')
largest_file=$(echo "$largest" | awk '{ print $3 }')
preview_ms=$("$bench" --render-only 15 --width 214 "$largest_file" 2>/dev/null | awk '{ print $2 }')
full_ms=$("$bench" --render-only 5 --width "$largest_width" "$largest_file" 2>/dev/null | awk '{ print $2 }')

# Memory follows the output: a 20000 x 20000 PNG and a 16384 x 16384 JPEG, tiled by vips
# (which streams them) from a corner of the largest photo, made 600 wide by Imbrivo and vipsthumbnail.
vips crop "$largest_file" "$work/tile.png" 0 0 250 250
vips replicate "$work/tile.png" "$work/huge.png[compression=1]" 80 80
vips crop "$largest_file" "$work/tile.jpg" 0 0 256 256
vips replicate "$work/tile.jpg" "$work/huge.jpg[Q=85]" 64 64
# huge EXTENSION TOOL: "seconds peak-MB" of one 600-wide run on the huge picture.
huge() {
    local dir=$work/out/huge-$2-$1
    mkdir -p "$dir"
    if [ "$2" = imbrivo ]; then
        /usr/bin/time -f '%e %M' -o "$work/time" "$bench" --out "$dir" --width 600 "$work/huge.$1" >/dev/null 2>&1
    else
        /usr/bin/time -f '%e %M' -o "$work/time" vipsthumbnail --size 600x -o "$dir/%s.jpg[Q=80]" "$work/huge.$1"
    fi
    awk '{ printf "%.2f s, peak %.0f MB", $1, $2 / 1024 }' "$work/time"
}

# Memory at large outputs: the corpus's JPEGs twice at 4000 wide, and one 12000 x 8992
# JPEG (a corner of a photo, tiled by vips) at its natural size.
# large_job NAME TOOL WIDTH PICTURE...: "seconds peak-MB" of one run.
mapfile -t jpegs < <(printf '%s\n' "${corpus[@]}" | grep -i '\.jpg$')
twice=("${jpegs[@]}" "${jpegs[@]}")
vips crop "$largest_file" "$work/natural-tile.jpg" 0 0 750 562
vips replicate "$work/natural-tile.jpg" "$work/natural12000.jpg[Q=85]" 16 16
large_job() {
    local dir=$work/out/large-$1-$2 tool=$2 width=$3
    shift 3
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$tool" = imbrivo ]; then
        /usr/bin/time -f '%e %M' -o "$work/time" "$bench" --out "$dir" --width "$width" "$@" >/dev/null 2>&1
    else
        /usr/bin/time -f '%e %M' -o "$work/time" vipsthumbnail --size "${width}x" -o "$dir/%s.jpg[Q=80]" "$@" 2>/dev/null
    fi
    awk '{ printf "%.2f s, peak %.0f MB", $1, $2 / 1024 }' "$work/time"
}

# The command line's own costs: starting to answer --version, and 10,000 tiny pictures
# against the benchmark program, which runs the same engine without a command line.
version_ms=$(for _ in $(seq 21); do
    start=$(date +%s%N)
    "$batch" --version >/dev/null
    echo $((($(date +%s%N) - start) / 1000))
done | median | awk '{ printf "%.1f", $1 / 1000 }')
mkdir -p "$work/tiny"
convert -size 64x48 gradient:red-blue "$work/tiny/t.jpg"
for i in $(seq -w 0 9999); do ln "$work/tiny/t.jpg" "$work/tiny/t$i.jpg"; done
rm "$work/tiny/t.jpg"
tiny() {
    rm -rf "$work/out/tiny"
    mkdir -p "$work/out/tiny"
    local start
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    echo $((($(date +%s%N) - start) / 10000000))
}
tiny_bench=$(for _ in $(seq "$rounds"); do tiny "$bench" --out "$work/out/tiny" --width 32 "$work"/tiny/*.jpg; done | median)
tiny_batch=$(for _ in $(seq "$rounds"); do tiny "$batch" -q -o "$work/out/tiny" --width 32 "$work/tiny"; done | median)

cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
echo
echo "Machine: $(nproc) cores, $cpu"
echo "Corpus: ${#corpus[@]} pictures ($pixels megapixels), $rounds rounds, medians"
echo
ours_wall=$(wall imbrivo)
ours_memory=$(memory imbrivo)
printf '| %-16s | %9s | %12s | %16s | %16s |\n' tool "wall (s)" "peak (MB)" "Imbrivo's time" "Imbrivo's peak"
printf '|%s|%s|%s|%s|%s|\n' ------------------ ----------- -------------- ------------------ ------------------
for tool in imbrivo vipsthumbnail imagemagick graphicsmagick; do
    w=$(wall $tool)
    m=$(memory $tool)
    printf '| %-16s | %9.2f | %12.0f | %16s | %16s |\n' "$tool" "$w" "$(echo "$m / 1024" | bc -l)" \
        "$(echo "scale=2; $ours_wall / $w" | bc -l | sed 's/^\./0./')" \
        "$(echo "scale=2; $ours_memory / $m" | bc -l | sed 's/^\./0./')"
done
echo
# The files' bytes at quality 80, from the last round: the same pictures, each tool's encoder.
bytes() { du -sb "$work/out/$1" | awk '{ printf "%.0f KB", $1 / 1024 }'; }
echo "Output bytes: imbrivo $(bytes imbrivo), vipsthumbnail $(bytes vipsthumbnail)," \
    "imagemagick $(bytes imagemagick), graphicsmagick $(bytes graphicsmagick)"
printf 'imbrivo-batch, the whole process: %.2f s, %s x the benchmark program; peak %.0f MB\n' "$(wall imbrivo-batch)" \
    "$(echo "scale=2; $(wall imbrivo-batch) / $ours_wall" | bc -l | sed 's/^\./0./')" \
    "$(echo "$(memory imbrivo-batch) / 1024" | bc -l)"
printf 'imbrivo-batch --version: %s ms (median of 21)\n' "$version_ms"
printf '10,000 pictures of 64 x 48 at 32 wide: imbrivo-batch %s ms a picture, the benchmark program %s ms\n' \
    "$(echo "scale=3; $tiny_batch / 1000" | bc -l | sed 's/^\./0./')" \
    "$(echo "scale=3; $tiny_bench / 1000" | bc -l | sed 's/^\./0./')"
printf 'Everything on (border, picture and text watermark): %.2f s, %s x the plain job\n' "$(wall everything)" \
    "$(echo "scale=2; $(wall everything) / $ours_wall" | bc -l | sed 's/^\./0./')"
printf 'Preview of the largest picture (%s px wide): %s ms to compose at 214 px, %s ms at full size\n' \
    "$largest_width" "$preview_ms" "$full_ms"
printf 'The %d JPEGs twice at 4000 wide: Imbrivo %s; vipsthumbnail %s\n' "${#jpegs[@]}" \
    "$(large_job twice imbrivo 4000 "${twice[@]}")" "$(large_job twice vipsthumbnail 4000 "${twice[@]}")"
printf 'One 12000 x 8992 JPEG at its natural size (its canvas: 432 MB): Imbrivo %s; vipsthumbnail %s\n' \
    "$(large_job natural imbrivo 12000 "$work/natural12000.jpg")" \
    "$(large_job natural vipsthumbnail 12000 "$work/natural12000.jpg")"
for ext in png jpg; do
    printf '%s x %s %s at 600 wide: Imbrivo %s; vipsthumbnail %s\n' \
        "$(vipsheader -f width "$work/huge.$ext")" "$(vipsheader -f height "$work/huge.$ext")" "${ext^^}" \
        "$(huge $ext imbrivo)" "$(huge $ext vipsthumbnail)"
done
echo
echo "PSNR against ImageMagick's Lanczos shrink (dB): mean / worst"
printf '| %-16s | %20s | %20s |\n' tool "all pictures" "opaque pictures"
printf '|%s|%s|%s|\n' ------------------ ---------------------- ----------------------
column=3
for tool in imbrivo vipsthumbnail imagemagick graphicsmagick; do
    all=$(awk -v c=$column '{ s += $c; n++; if (n == 1 || $c < w) w = $c } END { printf "%.2f / %.2f", s / n, w }' "$work/psnr")
    opaque=$(awk -v c=$column '$2 == "true" { s += $c; n++; if (n == 1 || $c < w) w = $c } END { printf "%.2f / %.2f", s / n, w }' "$work/psnr")
    printf '| %-16s | %20s | %20s |\n' "$tool" "$all" "$opaque"
    column=$((column + 1))
done
echo
echo "Opaque pictures where Imbrivo is more than 1 dB below vipsthumbnail:"
awk '$2 == "true" && $3 < $4 - 1 { printf "  %s: %.2f against %.2f\n", $1, $3, $4; n++ } END { if (!n) print "  none" }' "$work/psnr"
