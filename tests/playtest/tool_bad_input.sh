#!/usr/bin/env bash
# Bad input leaves no lock: a corrupt stage file and a quest file that does not parse each give
# their notice in the running editor, neither is overwritten, and the next operation still
# works and shows its own notice.
#   tests/playtest/tool_bad_input.sh [PLAYTEST]   (default: the release build's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/release/bin/mabrel-playtest}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
tools=$scratch/tools
echo "tool-expand $tools" | "$playtest" script /dev/stdin >/dev/null

# A stage file cut in the middle.
stage=$tools/VXMapData/mapfile_dessert_3.txt
head -c 200 "$stage" >"$scratch/cut" && mv "$scratch/cut" "$stage"
cp "$stage" "$scratch/stage.before"
"$playtest" script /dev/stdin <<SCRIPT
tool stage $tools
wait Button_Mode
tap Button_Mode
tap Button_Mode_Dessert
expect Popup_Notice/Label_Message VXMapData/mapfile_dessert_3.txt is not a JSON object
shot tool_bad_1_stage_notice.png
tap Button_NotiOK
tap MapRow_1/Button_Edit
expect Label_Total Total Map Count : 8
shot tool_bad_2_stage_next.png
tap Button_Save
expect Popup_Notice/Label_Message 맵 리스트 저장이 실패하였습니다.\nVXMapData/mapfile_dessert_3.txt
tap Button_NotiOK
tap Button_Mode
tap Button_Mode_Normal
expect Popup_Notice/Label_Message 맵 리스트 저장이 실패하였습니다.\nVXMapData/mapfile_dessert_3.txt
tap Button_NotiOK
expect Label_Total Total Map Count : 2650
tap Button_Save
expect Popup_Notice/Label_Message 맵 리스트가 저장되었습니다.
shot tool_bad_3_stage_saved.png
tap Button_NotiOK
SCRIPT
cmp -s "$stage" "$scratch/stage.before" || { echo "the corrupt stage file was overwritten" >&2; exit 1; }
echo "corrupt stage file: noticed, kept, and the next save works"

# A quest file that does not parse.
quests=$tools/TableExcel/quest_data_xml.xml
head -c 5000 "$quests" >"$scratch/cut" && printf '<<<' >>"$scratch/cut" && mv "$scratch/cut" "$quests"
cp "$quests" "$scratch/quests.before"
"$playtest" script /dev/stdin <<SCRIPT
tool quest $tools
wait Button_Load
tap Button_Load
expect Label_WorldNoticeMessage TableExcel/quest_data_xml.xml 파일을 읽지 못했습니다.\n덮어쓰지 않습니다.
shot tool_bad_4_quest_notice.png
tap Button_NotiOK
tap Button_Save
expect Label_WorldNoticeMessage TableExcel/quest_data_xml.xml 파일을 읽지 못했습니다.\n덮어쓰지 않습니다.
tap Button_NotiOK
tap Button_New
tap Button_Paste
expect Label_WorldNoticeMessage 복사된 항목이 없습니다.
shot tool_bad_5_quest_next.png
tap Button_NotiOK
SCRIPT
cmp -s "$quests" "$scratch/quests.before" || { echo "the unreadable quest file was overwritten" >&2; exit 1; }
[ -z "$(ls -A "$tools/TableExcel/Backup" 2>/dev/null)" ] || echo "backup folder: $(ls "$tools/TableExcel/Backup")"
echo "unparsable quest file: noticed, kept, and the next operation shows its own notice"
