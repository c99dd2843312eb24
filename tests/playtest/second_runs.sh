#!/usr/bin/env bash
# The scripts that start the game a second time on the data folder of a first script, each pair
# on a fresh folder: the first run, then the second, each with the scenario its head names.
# A second script alone meets a new player and stops early; run it through this.
#   tests/playtest/second_runs.sh [PLAYTEST]   (default: the release build's)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/release/bin/mabrel-playtest}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# first script, second script, the scenario of both (empty: none)
pairs=(
    "main_road second_start -"
    "cartoon_stages cartoon_stages_again event_series.json"
    "character_lessons character_lessons_restart lesson_characters.json"
    "victories_best victories_best_again victories_best.json"
)
failed=0
for pair in "${pairs[@]}"; do
    read -r first second scenario <<<"$pair"
    options=(--data-dir "$scratch/$second")
    [ "$scenario" != - ] && options+=(--scenario "$here/scenarios/$scenario")
    for script in "$first" "$second"; do
        if timeout -k 10 600 "$playtest" "${options[@]}" script "$here/scripts/$script.txt" \
            >"$scratch/$script.log" 2>&1; then
            echo "$script: $(tail -n 1 "$scratch/$script.log")"
        else
            echo "$script: $(tail -n 1 "$scratch/$script.log")"
            grep -E "^line [0-9]+" "$scratch/$script.log" | tail -n 3
            failed=1
            break
        fi
    done
done
exit "$failed"
