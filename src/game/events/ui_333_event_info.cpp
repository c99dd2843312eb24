/*
 * Fills a small badge from the four values its opener hands in: InitUI sets the fixed texts, and
 * SetInfo redraws the wins, the arrow and the note. The class keeps no state of its own, so a
 * later SetInfo overwrites what the earlier one showed.
 */
#include "game/events/ui_333_event_info.h"

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/values/format.h"
#include "game/core/sound.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr const char* kAppearClip = "UI333EventCharacter_Appear";

// A missing node or one without a ClipPlayer is passed over, so the badge still shows, only
// without the motion.
void PlayClip(engine::Node* node, const char* clip) {
    if (!node) return;
    if (auto* player = node->GetComponent<engine::ClipPlayer>()) player->Play(clip);
}
}  // namespace

void UI333EventInfo::Describe(engine::Type<UI333EventInfo>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UI333EventInfo)

void UI333EventInfo::InitUI() {
    SetLabelText("Label_EventPopupTitle", YUUtils::GetText("1.1.0_event_333_8"));
    SetLabelText("Label_EventPopupDesc", YUUtils::GetText("1.1.0_event_333_14"));
}

// With victories 2, wins 1 and 2 are lit, win 3 takes its disabled sprites, and only win 2 can
// play its entrance. With 0 nothing matches, as i starts at 1.
void UI333EventInfo::SetInfo(int victories, bool animateCurrent, bool arrowOnTop, bool freeContinue) {
    for (int i = 1; i <= kWins; ++i) {
        engine::Node* win = GetControl(engine::Format("Win_0{0}", i));
        if (!win) continue;
        const bool lit = victories >= i;
        SetEnable(win, "Sprite_Character", lit);
        SetEnable(win, "Deco", lit);
        SetEnable(win, "Sprite_Character_Disable", !lit);
        const std::string text = engine::Format(
            lit ? "imgTxt_110_333event_ingame_win0{0}" : "imgTxt_110_333event_ingame_win0{0}_disable", i);
        SetSprite(win, "Sprite_WinText", text);
        if (i == victories && animateCurrent) {
            PlayClip(win, kAppearClip);
            Sound::Play(engine::Format("sfx_event_333_0{0}", i));
        }
    }
    // Each pair below is set from one flag and its negation, so one tail and one of note or wins
    // is on.
    SetActive("Sprite_Event_Arrow_Top", arrowOnTop);
    SetActive("Sprite_Event_Arrow_Left", !arrowOnTop);
    SetActive("Label_EventPopupDesc", freeContinue);
    SetActive("EventState", !freeContinue);
    PlayClip(GetControl("Anchor"), arrowOnTop ? "UI333EventAni_Top" : "UI333EventAni_Left");
}
