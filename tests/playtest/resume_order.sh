#!/usr/bin/env bash
# A paid order survives the game killed between the charge and the grant: at each of ten
# moments of a gem purchase (before the confirmation, then from the charge to well after the
# finish) the game is killed with SIGKILL; the next start on the same data folder finishes a
# charged order and grants it once, a third start grants nothing more, and the server's ledger
# holds at most one granted order, none left paid.
#   tests/playtest/resume_order.sh [PLAYTEST]   (default: the release build's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/release/bin/mabrel-playtest}
scenario=$here/scenarios/store.json
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The store's first gem: 60 on top of the scenario's 5.
before=5
gems=60
failed=0
# The server's ledger of the player's orders: how many are granted, how many paid and not granted.
ledger() {
    python3 - "$1/server/server.db" <<'PY'
import json, sqlite3, sys
orders = {}
for (state,) in sqlite3.connect(sys.argv[1]).execute("select state from players"):
    orders.update(json.loads(state).get("marketOrders", {}))
states = [o.get("state") for o in orders.values()]
print(states.count("granted"), states.count("paid"))
PY
}
# "confirm" kills with the confirmation standing; the others that many seconds after its OK.
for moment in confirm 0 0.2 0.4 0.7 0.9 1.1 1.4 2 4; do
    data=$scratch/$moment
    {
        printf 'login\ntap Gem\nwait UI_IntegratedStore\nseconds 1.5\ntap Gem_1/Button_Buy\nwait UI_MessagePopup\nseconds 1\n'
        if [ "$moment" != confirm ]; then printf 'tap Confirm_Button\nseconds %s\n' "$moment"; fi
        printf 'die\n'
    } >"$scratch/kill.txt"
    ("$playtest" script "$scratch/kill.txt" --scenario "$scenario" --data-dir "$data" >"$scratch/kill.log" 2>&1 || true) 2>/dev/null
    # Two starts after the kill: the first finishes what was charged, the second adds nothing.
    for start in first second; do
        printf 'login\nwait UI_MainStatus\nseconds 4\n' >"$scratch/start.txt"
        if ! "$playtest" script "$scratch/start.txt" --scenario "$scenario" --data-dir "$data" >"$scratch/start.log" 2>&1; then
            echo "killed at $moment: the $start start failed" >&2
            failed=1
        fi
        read -r granted paid <<<"$(ledger "$data")"
        expected=$((before + gems * granted))
        printf 'login\nwait UI_MainStatus\nseconds 2\nexpect Label_Gem %s\n' "$expected" >"$scratch/look.txt"
        if [ "$granted" -gt 1 ] || [ "$paid" != 0 ] ||
            ! "$playtest" script "$scratch/look.txt" --scenario "$scenario" --data-dir "$data" >"$scratch/look.log" 2>&1; then
            echo "killed at $moment, after the $start start: $granted granted and $paid paid orders, gems:" >&2
            grep -E '^line' "$scratch/look.log" >&2 || true
            failed=1
        fi
        [ "$start" = first ] && first_granted=$granted
    done
    [ "$first_granted" = "$granted" ] || { echo "killed at $moment: the second start granted again" >&2; failed=1; }
    echo "killed at $moment: $granted order granted" >&2
done
if [ "$failed" = 0 ]; then echo '{"moments":10,"errors":0}'; else echo '{"moments":10,"errors":1}'; exit 1; fi
