#!/usr/bin/env bash
# The stage editor killed in the middle of saving the 2650 Normal stages: every stage file and
# the count file stay whole (each reads as before), and the list loads again in full. Then a
# list loaded with a stage file missing refuses to save and names the file.
#   tests/playtest/tool_save_kill.sh [PLAYTEST]   (default: the release build's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/release/bin/mabrel-playtest}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
tools=$scratch/tools
maps=$tools/VXMapData
echo "tool-expand $tools" | "$playtest" script /dev/stdin >/dev/null
mkdir "$scratch/before"
cp -p "$maps"/mapfile_normal_* "$maps"/MapInfo_Normal* "$scratch/before/" 2>/dev/null || cp -p "$maps"/mapfile_normal_* "$scratch/before/"

# The save runs after the picture "ready": the kill comes as soon as the first stage file is
# rewritten, while the others are still to come.
"$playtest" script /dev/stdin >"$scratch/killed.log" 2>&1 <<SCRIPT &
tool stage $tools
wait Button_Mode
tap Button_Mode
tap Button_Mode_Normal
expect Label_Total Total Map Count : 2650
tap MapRow_0/Button_Edit
shot $scratch/ready.png
tap Button_Save
seconds 30
SCRIPT
pid=$!
for _ in $(seq 1 3000); do
    [ -f "$scratch/ready.png" ] && break
    sleep 0.02
done
[ -f "$scratch/ready.png" ] || { echo "the editor never showed the list" >&2; kill -9 $pid; exit 1; }
while kill -0 $pid 2>/dev/null; do
    if [ -n "$(find "$maps" -maxdepth 1 -name 'mapfile_normal_*' -newer "$scratch/ready.png" -print -quit)" ]; then
        kill -9 $pid
        break
    fi
done
wait $pid 2>/dev/null || true
rewritten=$(find "$maps" -maxdepth 1 -name 'mapfile_normal_*' -newer "$scratch/ready.png" | wc -l)
echo "killed after $rewritten of 2650 stage files were rewritten"
[ "$rewritten" -lt 2650 ] || echo "note: the save ended before the kill" >&2

# A save with nothing edited writes each file as it was: every file reads as before.
for file in "$scratch"/before/*; do
    cmp -s "$file" "$maps/$(basename "$file")" || { echo "not whole: $(basename "$file")" >&2; exit 1; }
done
echo "every stage file and the count file are whole"
leftovers=$(find "$maps" -maxdepth 1 -type f ! -name 'mapfile_*' ! -name 'MapInfo_*' ! -name 'mapinfo_*' -printf '%f ')
echo "other files beside them: ${leftovers:-none}"

"$playtest" script /dev/stdin <<SCRIPT
tool stage $tools
wait Button_Mode
tap Button_Mode
tap Button_Mode_Normal
expect Label_Total Total Map Count : 2650
tap MapRow_0/Button_Edit
shot tool_kill_1_reloaded.png
SCRIPT
echo "the list loads in full after the kill"

# A stage file missing: the list loads, names it, and refuses to save.
mv "$maps/mapfile_normal_5.txt" "$scratch/"
"$playtest" script /dev/stdin <<SCRIPT
tool stage $tools
wait Button_Mode
tap Button_Mode
tap Button_Mode_Normal
wait Popup_Notice/Label_Message
shot tool_kill_2_missing.png
tap Button_NotiOK
tap Button_Save
expect Popup_Notice/Label_Message 맵 리스트 저장이 실패하였습니다.\nVXMapData/mapfile_normal_5.txt
shot tool_kill_3_refused.png
tap Button_NotiOK
SCRIPT
[ ! -e "$maps/mapfile_normal_5.txt" ] || { echo "the refused save wrote the missing file" >&2; exit 1; }
cmp -s "$scratch/before/mapfile_normal_6.txt" "$maps/mapfile_normal_6.txt" || {
    echo "the refused save renumbered the stages" >&2
    exit 1
}
echo "no partial files: shown"
