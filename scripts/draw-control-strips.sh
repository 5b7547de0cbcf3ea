#!/usr/bin/env bash
# Redraws the picture strips of docs/controls.md with the headless renderer: for each control, four
# small frames at four values side by side (title at Size 0.2), each labelled with its value, as
# one small JPEG in docs/controls/. Run after `make build` whenever the look changes (about three
# minutes on two cores). Needs ffmpeg with its drawtext filter (Debian's package).
set -euo pipefail
cd "$(dirname "$0")/.."
render=${RENDER:-build/plumora-render}
out=docs/controls
tile=320x180
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Strips to draw: the ones named on the command line (by file name, e.g. "gloss"), else all.
wanted=" $* "

# strip FILE NAME "VALUE..." [extra renderer arguments]: four tiles of NAME at the four values.
# With tile=WxH and crop=W:H:X:Y set for the call, frames of that size are drawn and cut.
strip() {
  local file=$1 name=$2 values=$3
  shift 3
  [[ "$wanted" == "  " || "$wanted" == *" $file "* ]] || return 0
  local inputs=() i=0 filters="" stack=""
  for value in $values; do
    value=${value//_/ }  # option labels with spaces are written with underscores
    "$render" --size "$tile" --fps 10 --duration 2 --set Size=0.2 "$@" --set "$name=$value" \
      -o "$work/t$i.png" >/dev/null
    inputs+=(-i "$work/t$i.png")
    filters+="[$i:v]${crop:+crop=$crop,}drawtext=text='${name//:/\\:} = ${value}':x=6:y=6:fontsize=13:"
    filters+="fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=3[l$i];"
    stack+="[l$i]"
    i=$((i + 1))
  done
  ffmpeg -v error -y "${inputs[@]}" -filter_complex "${filters}${stack}hstack=inputs=$i" \
    -q:v 8 "$out/$file.jpg"
  echo "$out/$file.jpg"
}

strip splash-height "Splash Height" "0 0.33 0.66 1"
strip streams "Streams" "0 0.33 0.66 1"
strip wobble "Wobble" "0 0.33 0.66 1"
strip sharpness "Sharpness" "0 0.33 0.66 1"
strip droplets "Droplets" "0 0.33 0.66 1"
strip direction "Direction" "Up Down Up_+_Down No_Ink"
strip reveal "Reveal" "0 0.33 0.66 1"
strip seed "Seed" "0 1 2 50"
strip letter-width "Letter Width" "0.5 0.8 1.1 1.5"
# Without grain the red ground compresses to a third.
strip mirror-position "Mirror Position" "0.3 0.45 0.53 0.7" --style "Red Outline" --set Grain=0
# Strokes are 1 + 4 x value px at 1080 rows and never thinner than 1 px: at 180 rows all four
# would be 1 px, so this strip is a 320x180 cut from 1280x720 frames.
tile=1280x720 crop=320:180:470:420 \
  strip line-width "Line Width" "0 0.33 0.66 1" --style "Red Outline" --set Grain=0
strip contour-lines "Contour Lines" "0 0.33 0.66 1" --style "Acid Duo"
strip gloss "Gloss" "0 0.33 0.66 1" --style "Gold" --set Size=0.35 --set "Position Y=0.35"
strip grain "Grain" "0 0.33 0.66 1" --style "Paper Ink"
