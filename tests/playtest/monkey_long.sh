#!/usr/bin/env bash
# The careless player run long: 20 seeds, half of them on a poor network (--faults), some
# from players far into the game, each with INPUTS inputs (200,000 in all by default).
#   tests/playtest/monkey_long.sh [PLAYTEST] [INPUTS] [JOBS]
# PLAYTEST defaults to the sanitize build's. Prints one line per run, then the sums as JSON;
# each run's own report (stalls and errors with the inputs that led to them) is kept in
# OUT/seed-N.log, OUT being $MONKEY_OUT or a fresh temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/sanitize/bin/mabrel-playtest}
inputs=${2:-10000}
jobs=${3:-4}
out=${MONKEY_OUT:-$(mktemp -d)}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=$here/../lsan.supp
# seed, scenario (- for a first start)
runs=(
    "1 far_into_game" "2 town_cleared" "3 last_stage" "4 event_gallery" "5 lobby_events"
    "6 sale_packages" "7 -" "8 -" "9 -" "10 -"
    "11 far_into_game" "12 town_cleared" "13 last_stage" "14 event_stages" "15 room_deco"
    "16 package_gallery" "17 -" "18 -" "19 -" "20 -"
)
one() {
    local seed=$1 scenario=$2 args=()
    [ "$scenario" != - ] && args+=(--scenario "$here/scenarios/$scenario.json")
    [ "$seed" -gt 10 ] && faults=(--faults) || faults=()
    "$playtest" "${args[@]}" --seed "$seed" monkey --inputs "$inputs" "${faults[@]}" >"$out/seed-$seed.log" 2>&1 || true
    echo "seed $seed ${scenario} ${faults[*]:-}: $(grep '^{' "$out/seed-$seed.log" | tail -n 1)"
}
export -f one
export playtest inputs out here
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'one {}'
# A run that printed no report crashed (a sanitizer's report is in its log).
for log in "$out"/seed-*.log; do
    grep '^{"inputs"' "$log" | tail -n 1 | grep . || echo '{"inputs":0,"screens":0,"stalls":0,"errors":0,"crashed":1}'
done | sed 's/[{}"]//g' | awk -F'[:,]' '
    { runs++; inputs += $2; if ($4 > screens) screens = $4; stalls += $6; errors += $8; if (NF > 8) crashes++ }
    END { printf "{\"runs\":%d,\"inputs\":%d,\"screens\":%d,\"stalls\":%d,\"errors\":%d,\"crashes\":%d}\n",
                 runs, inputs, screens, stalls, errors, crashes }'
echo "logs in $out"
