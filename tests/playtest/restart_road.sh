#!/usr/bin/env bash
# The stage road, then the game started again on its data folder: the stage reached, the
# hearts and the purse read in the first run's town, and the star total on its star map, are
# what the second run shows.
#   tests/playtest/restart_road.sh [PLAYTEST]   (default: the release build's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/release/bin/mabrel-playtest}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The first run ends in the idle town and lists what it shows.
# The road follows the quest lesson to the lobby on its way to stage 2.
{
    cat "$here/scripts/stage_road.txt"
    printf 'home\ntree\n'
    # the star total, on the star map
    printf 'tap Button_StarMap\nwait UI_StarMapPopup\nseconds 1\ntree\n'
} >"$scratch/first.txt"
timeout -k 10 600 "$playtest" --data-dir "$scratch/data" script "$scratch/first.txt" >"$scratch/first.log" 2>&1 || true
tail -n 1 "$scratch/first.log"
cp "$here/scripts/stage_road_again.txt" "$scratch/again.txt"
for label in Label_Level Label_Heart Label_Gem Label_Bell Label_Medal; do
    value=$(grep -m 1 -oE "^ *$label \"[^\"]*\"" "$scratch/first.log" | sed -E 's/.*"(.*)"/\1/') || true
    if [ -z "$value" ]; then
        echo "restart road: the first run's town shows no $label"
        exit 1
    fi
    echo "expect $label $value" >>"$scratch/again.txt"
done
stars=$(grep -m 1 -oE '^ *Label_MyStarCount "[^"]*"' "$scratch/first.log" | sed -E 's/.*"(.*)"/\1/') || true
if [ -z "$stars" ]; then
    echo "restart road: the first run's star map shows no star total"
    exit 1
fi
printf 'tap Button_StarMap\nwait UI_StarMapPopup\nseconds 1\nexpect Label_MyStarCount %s\n' "$stars" >>"$scratch/again.txt"
grep "^expect" "$scratch/again.txt" | tr "\n" " "; echo
timeout -k 10 300 "$playtest" --data-dir "$scratch/data" script "$scratch/again.txt" 2>&1 | tail -n 1
