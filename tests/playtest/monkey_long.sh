#!/usr/bin/env bash
# The careless player run long: 50 seeds, the even ones on a poor network (--faults), from
# scenarios that together reach every screen and from first starts, each with INPUTS inputs
# (1,000,000 in all by default).
#   tests/playtest/monkey_long.sh [PLAYTEST] [INPUTS] [JOBS]
# MONKEY_SEEDS="3 8 12" runs only those seeds of the table.
# PLAYTEST defaults to the sanitize build's. Prints one line per run, then the sums as JSON;
# each run's own report (stalls and errors with the inputs that led to them) is kept in
# OUT/seed-N.log, OUT being $MONKEY_OUT or a fresh temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/sanitize/bin/mabrel-playtest}
inputs=${2:-20000}
jobs=${3:-4}
out=${MONKEY_OUT:-$(mktemp -d)}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=$here/../lsan.supp
# seed, scenario (- for a first start)
runs=(
    "1 far_into_game" "2 town_cleared" "3 last_stage" "4 event_gallery" "5 lobby_events"
    "6 events_at_once" "7 events_all" "8 store" "9 store_popups_gallery" "10 -"
    "11 store_shops_gallery" "12 sale_packages" "13 package_gallery" "14 mailbox"
    "15 social_thirty_friends" "16 friends_gifts" "17 friends_ranking" "18 characters_collection"
    "19 gacha" "20 -" "21 room_deco" "22 event_series_hub" "23 event_race" "24 crown"
    "25 event_bingo_full" "26 challenges" "27 continuous_clear" "28 heart_shop" "29 no_hearts"
    "30 -" "31 stage_items" "32 victories_squad" "33 town_visit" "34 story_town9_last" "35 notices"
    "36 platform_popups" "37 event_pass_buy" "38 event_boards" "39 event_exchange" "40 -"
    "41 event_collect" "42 event_rank" "43 dessert_package" "44 town_harbour" "45 gift_boxes"
    "46 event_stage_tower" "47 gacha_events" "48 stage_basket" "49 stage_flower" "50 -"
)
one() {
    local seed=$1 scenario=$2 args=()
    [ "$scenario" != - ] && args+=(--scenario "$here/scenarios/$scenario.json")
    [ $((seed % 2)) -eq 0 ] && faults=(--faults) || faults=()
    "$playtest" "${args[@]}" --seed "$seed" monkey --inputs "$inputs" "${faults[@]}" >"$out/seed-$seed.log" 2>&1 || true
    echo "seed $seed ${scenario} ${faults[*]:-}: $(grep '^{' "$out/seed-$seed.log" | tail -n 1)"
}
export -f one
export playtest inputs out here
if [ -n "${MONKEY_SEEDS:-}" ]; then
    picked=()
    for run in "${runs[@]}"; do
        for seed in $MONKEY_SEEDS; do [ "${run%% *}" = "$seed" ] && picked+=("$run"); done
    done
    runs=("${picked[@]}")
fi
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'one {}'
# A run that printed no report crashed (a sanitizer's report is in its log).
for log in "$out"/seed-*.log; do
    grep '^{"inputs"' "$log" | tail -n 1 | grep . || echo '{"inputs":0,"screens":0,"stalls":0,"errors":0,"crashed":1}'
done | sed 's/[{}"]//g' | awk -F'[:,]' '
    { runs++; inputs += $2; if ($4 > screens) screens = $4; stalls += $6; errors += $8; if (NF > 8) crashes++ }
    END { printf "{\"runs\":%d,\"inputs\":%d,\"screens\":%d,\"stalls\":%d,\"errors\":%d,\"crashes\":%d,",
                 runs, inputs, screens, stalls, errors, crashes }'
# The screens and scenes met by all the runs together, each counted once.
grep -h '^monkey: screens:' "$out"/seed-*.log | grep -o '\[[^]]*\]' | sort -u >"$out/screens.txt"
# A leak is told after the run's report, so the logs are searched for every sanitizer's word.
reports=$(grep -l -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$out"/seed-*.log | wc -l || true)
echo "\"all_screens\":$(wc -l <"$out/screens.txt"),\"sanitizer_reports\":$reports}"
echo "logs in $out"
