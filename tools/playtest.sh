#!/usr/bin/env bash
# Plays every level with the built-in driver and writes the per-level table.
#
# Each level starts from a fresh archive at that level and is played until it
# is passed (a win with all its tasks fulfilled), at most three attempts; a
# second pass plays one race per level all out (every shortcut and boost), the
# best a skilled player does; a third plays levels 1 to 10 as a new player
# (--skill novice: the middle of the track, no boost, no shortcut), again at
# most three attempts. The table goes to docs/PLAYTEST.md.
#
# Usage: tools/playtest.sh [--build DIR] [--seed N] [--jobs N] [--out FILE]
#   --build DIR  build folder with the tilefall executable (default: build-playtest)
#   --seed N     seed of every run (default: 1)
#   --jobs N     levels played at once (default: 4)
#   --out FILE   the table (default: docs/PLAYTEST.md; "-" for standard output)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-playtest
seed=1
jobs=4
out=$root/docs/PLAYTEST.md
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--seed N] [--jobs N] [--out FILE]" >&2; exit 2 ;;
  esac
done
exe=$build/tilefall
[[ -x $exe ]] || { echo "playtest: no executable at $exe (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {  # level, mode (task|allout|novice)
  local level=$1 mode=$2 args=(--races 3 --until-passed)
  [[ $mode == allout ]] && args=(--races 1 --all-out)
  [[ $mode == novice ]] && args=(--races 3 --until-passed --skill novice)
  "$exe" --headless --autoplay --level "$level" "${args[@]}" --seed "$seed" --assets "$root/assets" \
    --data-dir "$work/$mode-$level" --report "$work/$mode-$level.jsonl" > "$work/$mode-$level.log" 2>&1 ||
    echo "playtest: level $level ($mode) exited with $?" >&2
}
export -f play
export exe seed root work
for mode in task allout; do
  seq 1 30 | xargs -P "$jobs" -I{} bash -c "play {} $mode"
done
seq 1 10 | xargs -P "$jobs" -I{} bash -c "play {} novice"

python3 - "$work" "$root" "$seed" "$out" "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)" <<'PY'
import json, os, sys

work, root, seed, out, commit = sys.argv[1:6]
cfg = os.path.join(root, "assets", "Config")
tasks = {t["ID"]: t for t in json.load(open(os.path.join(cfg, "TaskInfo.json"), encoding="utf-8"))}
levels = {l["ID"]: l for l in json.load(open(os.path.join(cfg, "LevelInfo.json"), encoding="utf-8"))}


def task_text(t):
    kind = t["TaskType"]
    if kind == 3:
        n = t.get("Ranking", 10)
        return "first" if n == 1 else ("finish" if n >= 10 else "top %d" % n)
    if kind == 5:
        return "%d diamonds" % t.get("DiamondNumber", 0)
    if kind == 1:
        return "%d flight%s" % (t.get("FlightNumber", 0), "" if t.get("FlightNumber", 0) == 1 else "s")
    if kind == 2:
        return "finish in flight" if t.get("PassLevelManner") == 2 else "finish on track"
    return "task %d" % t["ID"]


def level_tasks(n):
    row = levels.get(n)
    if not row:
        return "-"
    ids = []
    for k in ("TaskID1", "TaskID2", "TaskID3"):
        if row.get(k) and row[k] not in ids:
            ids.append(row[k])
    return ", ".join(task_text(tasks[i]) for i in ids if i in tasks)


def rows(mode, n):
    path = os.path.join(work, "%s-%d.jsonl" % (mode, n))
    return [json.loads(l) for l in open(path)] if os.path.exists(path) else []


def race_text(r):
    if r["result"] != "win":
        return "fell %.1f s" % r["seconds"]
    marks = "".join("✓" if t else "✗" for t in r["tasks"])
    return "%s %.1f s %s" % (ordinal(r["place"]), r["seconds"], marks)


def ordinal(p):
    return "%d%s" % (p, {1: "st", 2: "nd", 3: "rd"}.get(p if p < 20 else p % 10, "th"))


lines = []
novice_passed = {}
passed = 0
all_races = []
places = {}
strength = {k: [0, 0, 0] for k in ("high", "medium", "low")}
for n in range(1, 31):
    rs = rows("task", n)
    all_races += rs
    for r in rs:
        for k in strength:
            for i in range(3):
                strength[k][i] += r["ai"][k][i]
    win = next((i for i, r in enumerate(rs) if r["result"] == "win" and r["tasksFulfilled"]), None)
    novice = rows("novice", n)
    if not novice:
        novice_text = "-"
    else:
        nwin = next((i for i, r in enumerate(novice) if r["result"] == "win" and r["tasksFulfilled"]), None)
        novice_text = "; ".join(race_text(x) for x in novice)
        novice_text += " (passed)" if nwin is not None else " (not passed)"
        novice_passed[n] = nwin is not None
    best = rows("allout", n)
    if not best:
        best_text = "-"
    elif best[0]["result"] == "win":
        best_text = "%s %.1f s" % (ordinal(best[0]["place"]), best[0]["seconds"])
    else:
        best_text = "fell %.1f s" % best[0]["seconds"]
    if win is not None:
        passed += win < 3
        r = rs[win]
        places[r["place"]] = places.get(r["place"], 0) + 1
        lines.append("| %d | %s | %d | %s | %.1f | %s | %s | %s |" % (
            n, level_tasks(n), win + 1, ordinal(r["place"]), r["seconds"], "; ".join(race_text(x) for x in rs),
            best_text, novice_text))
    else:
        lines.append("| %d | %s | not passed | - | - | %s | %s | %s |" % (
            n, level_tasks(n), "; ".join(race_text(x) for x in rs) or "no race", best_text, novice_text))

secs = [r["seconds"] for r in all_races]
wins = [r for r in all_races if r["result"] == "win"]
doc = []
doc.append("# Playtest: the built-in driver on every level\n")
doc.append("Written by `tools/playtest.sh` (seed %s, commit %s). Reproduce with:\n" % (seed, commit))
doc.append("```sh\ncmake -S . -B build-playtest -G Ninja && cmake --build build-playtest -j8 --target tilefall\n"
           "tools/playtest.sh --seed %s\n```\n" % seed)
doc.append("One level, as the table plays it: `build-playtest/tilefall --headless --autoplay --level N --races 3 "
           "--until-passed --seed %s --data-dir /tmp/d --report /tmp/d/r.jsonl --trace /tmp/d/t.png`; "
           "add `--all-out` (and `--races 1`) for the last column.\n" % seed)
doc.append("Each level starts from a fresh archive at that level and is raced until it is passed (a win with every "
           "task fulfilled), at most three attempts; task progress carries over between attempts as in the game. "
           "The driver plays through the input layer only (taps, drags, the boost button). On a first attempt it "
           "plays for the place the level's rank task asks, with a margin (about half the place number): it takes "
           "shortcuts and boosts only while it is behind that place. After a miss it aims higher, and a third attempt "
           "is all out. *All out* is one race per level with every shortcut and boost from the start: the best a "
           "skilled player does.\n")
doc.append("How it steers: before each decision it tries a few dozen moves on a point model of its runner (a lane "
           "across the tile, a sideways skate off the edge for so many frames, a turn and climb setting in the air, a "
           "press of the boost button) for a second and a half ahead, and keeps the one that ends farthest along the "
           "track, with credit for the diamonds and flights the level still asks for and, near the end, for arriving "
           "in the manner and at the place the level asks. A skate off a switchback leg lands on the leg below and "
           "skips the turn; a whole switchback is crossed in about a second.\n")
doc.append("*Novice* plays levels 1 to 10 as a new player does (`--skill novice`, at most three attempts, the tasks "
           "carried over as above): it keeps to the middle of the track and steers only to stay on it, takes the "
           "pads and diamonds that lie on that line, never holds the boost button and takes no shortcut; it plays "
           "for no task.\n")
doc.append("| Level | Tasks | Attempts | Place | Seconds | Every attempt (place, seconds, tasks) | All out | Novice |")
doc.append("|---|---|---|---|---|---|---|---|")
doc += lines
doc.append("")
doc.append("Levels passed within three attempts: **%d of 30**. Races: %d, of which %d won; race length %.1f to %.1f s "
           "of game time." % (passed, len(all_races), len(wins), min(secs) if secs else 0, max(secs) if secs else 0))
doc.append("The novice passes %d of levels 1 to 10 within three attempts (levels 1 to 3: %s)." % (
    sum(novice_passed.values()), ", ".join("%d %s" % (n, "passed" if novice_passed.get(n) else "not passed")
                                            for n in (1, 2, 3))))
doc.append("Places of the passing races: %s.\n" % ", ".join(
    "%s: %d" % (ordinal(p), c) for p, c in sorted(places.items())))
doc.append("AI runners over all races, by strength: raced / arrived before the player / dropped out.\n")
doc.append("| Strength | Raced | Ahead of the player | Dropped out |")
doc.append("|---|---|---|---|")
for k in ("high", "medium", "low"):
    doc.append("| %s | %d | %d | %d |" % (k.capitalize(), *strength[k]))
doc.append("")
text = "\n".join(doc) + "\n"
if out == "-":
    sys.stdout.write(text)
else:
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    print("playtest: %d of 30 levels passed within three attempts; table in %s" % (passed, out))
PY
