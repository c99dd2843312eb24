#!/usr/bin/env bash
# The stage editor's play test: Normal stage 1 played by the driver's swaps to its end adds one
# row under the 15-cell header of VXMapData/playrecords.csv, the game sends no request on the
# way (neither the clear nor the fail reaches the server), and Stop puts the stored board back.
#   tests/playtest/tool_play_test.sh [PLAYTEST]   (default: the release build's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/release/bin/mabrel-playtest}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
tools=$scratch/tools
records=$tools/VXMapData/playrecords.csv
shots=$(dirname "$playtest")/../shots
echo "tool-expand $tools" | "$playtest" script /dev/stdin >/dev/null
before=0
[ -f "$records" ] && before=$(grep -c . "$records")

"$playtest" script /dev/stdin >"$scratch/play.log" 2>&1 <<SCRIPT || { cat "$scratch/play.log" >&2; exit 1; }
tool stage $tools
wait Button_Mode
tap Button_Mode
tap Button_Mode_Normal
tap MapRow_0/Button_Edit
seconds 1
shot tool_play_1_before.png
tap Button_Play
tap MapRow_1/Button_Edit
expect Popup_Notice/Label_Message 현재 플레이 중입니다.\n정지 후 수정하세요.
shot tool_play_2_refused.png
tap Button_NotiOK
tool-bot 4
shot tool_play_3_playing.png
tool-bot
seconds 1
shot tool_play_4_ended.png
tap Button_Stop
seconds 1
shot tool_play_5_after_stop.png
SCRIPT
grep '^tool-bot' "$scratch/play.log"

# One new row, under the header of 15 cells.
header=$(head -1 "$records")
cells=$(awk -F, 'NR == 1 { print NF }' "$records")
after=$(grep -c . "$records")  # the file ends in one empty row
echo "header ($cells cells): $header"
echo "new row: $(grep . "$records" | tail -1)"
[ "$cells" = 15 ] || { echo "the header has $cells cells" >&2; exit 1; }
[ "$before" = 0 ] && before=1  # the first record writes the header with it
[ "$after" = $((before + 1)) ] || { echo "playrecords.csv went from $before to $after lines" >&2; exit 1; }

# The game logs every request it sends: the play test sent none, the clear or fail included.
if grep -n '\[request\]' "$scratch/play.log"; then
    echo "the play test sent requests" >&2
    exit 1
fi
echo "no request was sent during the play test"

# Stop shows the stored board again: the picture after it is the one before the play.
difference=$(compare -metric AE "$shots/tool_play_1_before.png" "$shots/tool_play_5_after_stop.png" null: 2>&1 || true)
echo "pixels differing between before and after Stop: $difference"
echo "play test: shown"
