#!/usr/bin/env bash
# Takes the README's screenshots with the game itself: start panel, race,
# result, skin shop, treasure boxes and the skin unlock offer, at 540x960 (or
# another size), under Xvfb when there is no display.
# Every run replays exactly (fixed frames, seed 1, the built-in player), so the
# pictures change only when the game does.
#
#   tools/make_screenshots.sh [build/tilefall] [docs/screenshots] [WIDTHxHEIGHT]
#   tools/make_screenshots.sh --render-stats [build/tilefall]
#
# With --render-stats the same screens (and the exit confirmation) are drawn
# for 120 frames and the renderer's figures printed per screen: up to each
# picture's frame, or a later one where the picture is taken early (the start,
# shop and exit screens once loaded, the race in full run); the pictures go to
# a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
stats=()
if [[ "${1:-}" == "--render-stats" ]]; then
  stats=(--render-stats --stats-frames 120)
  shift
fi
exe=${1:-build/tilefall}
size=${3:-540x960}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-docs/screenshots}
[[ ${#stats[@]} -gt 0 ]] && out=$work/pictures
mkdir -p "$out"

declare -A statsFrame=([start]=200 [race]=1500 [shop]=200 [exit]=200)

shot() {  # name frame archive-edits [options...]
  local name=$1 frame=$2 edits=$3
  [[ ${#stats[@]} -gt 0 && -n ${statsFrame[$name]:-} ]] && frame=${statsFrame[$name]}
  shift 3
  local data="$work/$name"
  mkdir -p "$data"
  # A returning player (no first-play guide), with the archive edits asked for.
  "$exe" --headless --scene Main --data-dir "$data" --frames 2 >/dev/null 2>&1
  sed -i "s/\"First\":true/\"First\":false/; $edits" "$data/persistentInfo.json"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --scene Main --seed 1 --data-dir "$data" --size "$size" \
    --screenshot "$out/$name.png" --at-frame "$frame" "${stats[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  if [[ ${#stats[@]} -gt 0 ]]; then
    echo "$name: $(grep '^render:' "$work/$name.log")"
  else
    echo "$out/$name.png"
  fi
}

shot start 40 ""
# Mid-race, on the switchbacks: the camera, the runners and the HUD as the player sees them.
shot race 1500 "" --autoplay
shot result 4300 "" --autoplay
# Nine skins paid for, some of them in full: their models stand in the cells.
paid='{"ID":201,"Price":0},{"ID":202,"Price":0},{"ID":203,"Price":40},{"ID":204,"Price":0},{"ID":205,"Price":100},'
paid+='{"ID":206,"Price":0},{"ID":301,"Price":0},{"ID":302,"Price":300},{"ID":303,"Price":0}'
shot shop 90 "s/\"RolePriceInfoList\":\[[^]]*\]/\"RolePriceInfoList\":[$paid]/" --tap 20:UIRoot/StartPanel/Shop
# The boxes' reveal: the awards, a skin's model among the diamonds, before the boxes close.
shot boxes 2680 "s/\"Key\":0/\"Key\":3/" --autoplay
# A first place fills the unlock progress from 80: the skin offer opens a second after the result.
shot unlock 3300 "s/\"Unlock\":0/\"Unlock\":80/" --autoplay --all-out
# The exit confirmation over the start panel (the phone's back button).
[[ ${#stats[@]} -gt 0 ]] && shot exit 90 "" --back 30
exit 0
