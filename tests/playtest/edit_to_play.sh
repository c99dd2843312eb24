#!/usr/bin/env bash
# From the stage editor to the game: the moves of Normal stage 1 typed as 17 in the editor and
# saved, taken back into assets/ and packed; the adopt changes exactly one source, and stage 1
# played from the lobby shows 17 moves. The sources and the pack are put back afterwards.
#   tests/playtest/edit_to_play.sh [BUILD]   (default: build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
playtest=$build/bin/mabrel-playtest
scratch=$(mktemp -d)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$root"
if [ -n "$(git status --porcelain assets/stages)" ]; then
    echo "assets/stages has changes of its own: commit or put them back first" >&2
    exit 1
fi
restore() {
    git checkout -q -- assets/stages
    git clean -fq assets/stages
    ninja -C "$build" mabrel_assets >/dev/null
    rm -rf "$scratch"
}
trap restore EXIT

"$playtest" script /dev/stdin <<SCRIPT
tool-expand $scratch/tools
tool stage $scratch/tools
wait Button_Mode
tap Button_Mode
tap Button_Mode_Normal
expect Label_Total Total Map Count : 2650
tap MapRow_0/Button_Edit
tap Input_TurnCount
key Backspace
key Backspace
key Backspace
type 17
expect Input_TurnCount 17
shot edit_to_play_1_editor.png
tap Button_Save
expect Popup_Notice/Label_Message 맵 리스트가 저장되었습니다.
tap Button_NotiOK
tool-adopt $scratch/tools
SCRIPT

# Exactly one source changed: a regenerated grid, or a text source in place of its grid.
changed=$(git status --porcelain assets | sed 's/^...//' | sed 's/\.\(grid\|txt\)$//' | sort -u)
echo "changed sources: $changed"
[ "$changed" = "assets/stages/mapfile_normal_1" ] || {
    echo "the adopt changed more than stage 1:" >&2
    git status --porcelain assets >&2
    exit 1
}
ninja -C "$build" mabrel_assets >/dev/null

"$playtest" script /dev/stdin <<'SCRIPT'
login
wait E_TUTORIAL_LOBBY_START
seconds 1
tap Button_Dialog
wait Button_Confirm
seconds 1
tap Button_Confirm
seconds 2
tap Button_GameStart
wait GameHUD
seconds 1
expect Label_Turn 17
shot edit_to_play_2_stage.png
SCRIPT
echo "edit to play: stage 1 shows the 17 moves typed in the editor"
