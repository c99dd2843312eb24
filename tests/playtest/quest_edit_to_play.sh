#!/usr/bin/env bash
# From the quest-event editor to the game: the opening quest's camera step zoomed in the
# editor and saved (a backup keeps the old file), taken back into the quest tables and packed;
# only that step's row changes, and a new player's first start plays the quest with the new
# camera. The tables and the pack are put back afterwards.
#   tests/playtest/quest_edit_to_play.sh [BUILD]   (default: build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
playtest=$build/bin/mabrel-playtest
scratch=$(mktemp -d)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$root"
if [ -n "$(git status --porcelain assets/tables)" ]; then
    echo "assets/tables has changes of its own: commit or put them back first" >&2
    exit 1
fi
restore() {
    git checkout -q -- assets/tables
    ninja -C "$build" mabrel_assets >/dev/null
    rm -rf "$scratch"
}
trap restore EXIT

# The opening quest as a new player sees it: its camera step over the town.
quest_shot() {
    "$playtest" script /dev/stdin <<SCRIPT
login
wait VXWorld
seconds 3
shot $1
SCRIPT
}
quest_shot quest_edit_1_before.png

"$playtest" script /dev/stdin <<SCRIPT
tool-expand $scratch/tools
tool quest $scratch/tools
wait Button_Load
tap Button_Load
tap QuestRow_1/Button_Edit
expect QuestRow_1/Input_Name town1_start
expect StepRow_0/Label_Type CAMERA
tap StepRow_0/Input_Scale
key Backspace
key Backspace
key Backspace
type 1.6
key Return
expect StepRow_0/Input_Scale 1.6
tap Button_Save
expect Label_WorldNoticeMessage 이벤트 리스트가 저장되었습니다.
shot quest_edit_2_editor.png
tap Button_NotiOK
tool-adopt $scratch/tools
SCRIPT
ls "$scratch/tools/TableExcel/Backup" | sed 's/^/backup: /'

# Only the camera step's row changed.
git diff --stat assets
changed=$(git diff -U0 assets | grep '^[-+][^-+]' || true)
echo "$changed"
[ "$(echo "$changed" | wc -l)" = 2 ] && ! echo "$changed" | grep -qv 't1_start_01,' || {
    echo "the adopt changed more than the opening quest's camera row" >&2
    exit 1
}
ninja -C "$build" mabrel_assets >/dev/null

quest_shot quest_edit_3_after.png
echo "quest edit to play: the opening quest plays with the edited camera"
