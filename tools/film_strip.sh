#!/usr/bin/env bash
# Draws one race as the player sees it into a contact sheet: a picture every
# second (the window's look, 540x960, offscreen), from the start to two seconds
# after the finish, played by the built-in driver on a fresh archive at that
# level (a first-time player, so the first diamond shows the guide). Runs under
# Xvfb when there is no display; the same level and seed give the same sheet.
#
# Usage: tools/film_strip.sh LEVEL [--seed N] [--out FILE] [--exe FILE]
#   default out: film_LEVEL.png in the current folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 1 && $1 =~ ^[0-9]+$ ]] || { echo "usage: $0 LEVEL [--seed N] [--out FILE] [--exe FILE]" >&2; exit 2; }
level=$1
shift
seed=1
out=film_$level.png
exe=$root/build/tilefall
while [[ $# -gt 0 ]]; do
  case $1 in
    --seed) seed=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    *) echo "film_strip: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ -x $exe ]] || { echo "film_strip: no executable at $exe (build it first)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run=("$exe" --scene Main --seed "$seed" --data-dir "$data" --assets "$root/assets" --autoplay --level "$level" --film-strip "$out")
if [[ -n ${DISPLAY:-} ]]; then
  "${run[@]}" >"$data/log" 2>&1 || { cat "$data/log" >&2; exit 1; }
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" >"$data/log" 2>&1 || { cat "$data/log" >&2; exit 1; }
fi
echo "$out"
