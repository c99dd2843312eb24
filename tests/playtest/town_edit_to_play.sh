#!/usr/bin/env bash
# From the town layout editor to the game: the season-1 layout renamed in the editor and saved,
# taken back into assets/ and packed; the game's first town looks as it did before (the name
# is all that was edited, and the town does not show it). The sources and the pack are put
# back afterwards.
#   tests/playtest/town_edit_to_play.sh [BUILD]   (default: build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
playtest=$build/bin/mabrel-playtest
shots=$build/shots
scratch=$(mktemp -d)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$root"
if [ -n "$(git status --porcelain assets/towns)" ]; then
    echo "assets/towns has changes of its own: commit or put them back first" >&2
    exit 1
fi
restore() {
    git checkout -q -- assets/towns
    git clean -fq assets/towns
    ninja -C "$build" mabrel_assets >/dev/null
    rm -rf "$scratch"
}
trap restore EXIT

# The first town as a new player sees it, under the lobby.
town_shot() {
    "$playtest" script /dev/stdin <<SCRIPT
login
wait E_TUTORIAL_LOBBY_START
seconds 1
tap Button_Dialog
wait Button_Confirm
seconds 1
tap Button_Confirm
wait UI_MainStatus
seconds 2
shot $1
SCRIPT
}
town_shot town_edit_1_before.png

"$playtest" script /dev/stdin <<SCRIPT
tool-expand $scratch/tools
tool town $scratch/tools
wait Button_Load
tap Button_Load
expect Label_Total Total Town Count : 2
tap WorldRow_0/Button_Edit
seconds 1
shot town_edit_2_editor.png
tap Input_WorldName
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
type Meadow
key Return
expect Input_WorldName Meadow
tap Button_Save
expect Label_WorldNoticeMessage 마을 리스트가 저장되었습니다.
tap Button_NotiOK
tool-adopt $scratch/tools
SCRIPT

changed=$(git status --porcelain assets | sed 's/^...//' | sed 's/\.[a-z]*$//' | sort -u)
echo "changed sources: $changed"
[ "$changed" = "assets/towns/world_normal_1" ] || {
    echo "the adopt changed more than the first layout:" >&2
    git status --porcelain assets >&2
    exit 1
}
grep -q '"Meadow"' assets/towns/world_normal_1.txt || { echo "the new name was not adopted" >&2; exit 1; }
ninja -C "$build" mabrel_assets >/dev/null

town_shot town_edit_3_after.png
difference=$(compare -metric AE "$shots/town_edit_1_before.png" "$shots/town_edit_3_after.png" null: 2>&1 || true)
echo "pixels differing between the town before and after: $difference"
[ "$difference" = 0 ] || { echo "the adopted town looks different" >&2; exit 1; }
echo "town edit to play: the adopted layout plays the same town"
