// The game-start popup's squad panel: the equipped puzzle character with its skill, the mini
// character with the countdown of its active skill, the golden-ticket booster and the
// mini-character balloon.

#include <algorithm>
#include <cmath>

#include "content/Character.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/characters/character_timers.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/world_character.h"
#include "game/core/character_info.h"
#include "game/core/core_hooks.h"
#include "game/core/player_changes.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr float kPuzzleCharacterScale = 0.6f;
constexpr const char* kCostumePictures = "Assets/AssetBundles/Character_Costume/";

std::string BigSprite(std::string name);

}  // namespace

std::string UIGameStart::SkillTypeSprite(int skillID) {
    switch (GetSkillType(skillID)) {
        case Velmor::Enum::PRODUCTION_SKILL: return "icon_skilltype_production_small";
        case Velmor::Enum::PUZZLE_SKILL: return "icon_skilltype_puzzle_small";
        case Velmor::Enum::BONUS_RATE_SKILL:
        case Velmor::Enum::BONUS_QTY_SKILL: return "icon_skilltype_bonus_small";
        case Velmor::Enum::ACTIVE_SKILL:
        case Velmor::Enum::ACTIVE_SUB_SKILL:
        case Velmor::Enum::COOL_TIME_ACTIVE_SKILL: return "icon_skilltype_active_small";
        default: return "icon_skilltype_none_small";
    }
}

namespace {

std::string BigSprite(std::string name) {
    if (auto at = name.rfind("_small"); at != std::string::npos) name.replace(at, 6, "_big");
    return name;
}

// "{0}:{1:00}:{2:00}" with whole hours, minutes and seconds.
std::string ClockText(int64_t millis) {
    int64_t s = std::max<int64_t>(0, millis) / 1000;
    return engine::Format("{0}:{1:00}:{2:00}", s / 3600, s / 60 % 60, s % 60);
}

// The grade emblem of a card; the brown "none" look without one.
void SetGrade(engine::Node* group, int grade, bool brownNone) {
    if (grade >= Velmor::Enum::C && grade <= Velmor::Enum::S)
        UIBase::SetFriendsGradeSprite(group, "Sprite_Grade", grade);
    else
        UIBase::SetSprite(group, "Sprite_Grade", brownNone ? "icon_card_emblem_none" : "icon_card_emblem_n");
}

}  // namespace

namespace {
// A golden-ticket push redraws the open popup's booster.
const bool kGoldenTicketHook = [] {
    auto& changes = PlayerChanges::Get();
    changes.goldenTicketChanged.Add([] {
        if (UIGameStart::instance) UIGameStart::instance->UpdateMiniKobGoldenTicket();
    });
    changes.equippedChanged.Add([] {
        if (!UIGameStart::instance) return;
        UIGameStart::instance->UpdatePuzzleCharacterInfo();
        UIGameStart::instance->UpdateMiniCharacterInfo();
    });
    return true;
}();

// Milliseconds from the timers' clock's now to an end instant, never below 0.
int64_t MillisUntil(DateTime end) { return std::max<int64_t>(0, (end - CharacterManageTimers::Now()).count()); }
}  // namespace

float UIGameStart::MiniSkillFill(int64_t remainMillis, int64_t totalMillis) {
    if (totalMillis <= 0) return 1;
    return std::clamp(static_cast<float>(totalMillis - remainMillis) / static_cast<float>(totalMillis), 0.0f, 1.0f);
}

void UIGameStart::UpdatePuzzleCharacterInfo() {
    auto* user = UserDataManager::instance();
    CharacterRef info = user ? user->GetEquippedPuzzleCostumeInfo(true) : nullptr;
    engine::Node* group = GetControl("EquippedCharacterGroup");
    SetActive("GotoCharacterGroup", !info);
    // The way to the character room, here the empty slot's "+", is only offered while no
    // puzzle runs: over a board the slot takes no tap and says that it is empty.
    if (engine::Node* empty = GetControl("GotoCharacterGroup")) {
        const bool canReplace = !StageFlow::InPuzzle();
        UIBase::SetEnable(empty, "Label_Replace", canReplace);
        UIBase::SetEnable(empty, "Label_NoPal", !canReplace);
        UIBase::SetEnableCollider(empty, "Button_Replace", canReplace);
    }
    if (group) group->SetActive(static_cast<bool>(info));
    if (!info || !group) return;
    UIBase::SetEnable(group, "Button_Replace", !StageFlow::InPuzzle());
    UIBase::SetSprite(group, "Sprite_PuzzleSkill", BigSprite(SkillTypeSprite(info->mainSkill.skillID)));
    if (engine::Node* portrait = group->FindDeep("Texture_Char", true)) {
        auto* render = UIBase::SetSpineCharacterRenderTexture(portrait->Parent(), "Texture_Char", info->spinePath,
                                                              kPuzzleCharacterScale, true, engine::Vec3(0, -5, 0));
        // The squad's character faces into the card, mirrored, standing at its first idle.
        if (engine::Node* player = render ? render->Player() : nullptr) {
            engine::Vec3 scale = player->LocalScale();
            player->SetLocalScale(engine::Vec3(-std::abs(scale.x), scale.y, scale.z));
            if (auto* figure = player->GetComponentInChildren<WorldCharacter>(true))
                figure->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
        }
    }
    SetGrade(group, info->charGrade, false);
}

void UIGameStart::UpdateMiniCharacterInfo() {
    if (coRemainTime) StopRoutine(coRemainTime);
    coRemainTime = {};
    engine::Node* group = GetControl("EquippedMiniCharacterGroup");
    if (!group) return;
    group->SetActive(true);
    UIBase::SetEnable(group, "Button_Mini_Replace", !StageFlow::InPuzzle());
    auto* user = UserDataManager::instance();
    CharacterRef info = user ? user->GetEquippedMiniCostumeInfo() : nullptr;
    // The mini's portrait is its costume picture, mirrored; without a mini, or without its
    // picture, the slot shows the placeholder pal. No picture of a mini taken off stays behind.
    bool pictured = false;
    if (engine::Node* portrait = group->FindDeep("Texture_Char", true)) {
        if (auto* render = portrait->GetComponent<UICharacterRenderTexture>()) render->Load({});
        auto* texture = portrait->GetComponent<engine::UITexture>();
        if (texture) texture->SetRenderTexture(nullptr);
        if (info)
            UIBase::SetUITexture(portrait->Parent(), "Texture_Char", kCostumePictures + info->spinePath + "_icon");
        else if (texture)
            texture->SetTexture(nullptr);
        pictured = texture && texture->GetTexture();
        portrait->SetActive(pictured);
        portrait->SetLocalScale(info ? engine::Vec3(-1, 1, 1) : engine::Vec3(1, 1, 1));
    }
    if (engine::Node* none = group->FindDeep("Sprite_Mini_None", true)) none->SetActive(!pictured);
    if (!info) {
        UIBase::SetLabelText(group, "Label_MiniKob_Time", std::string());
        UIBase::SetEnable(group, "Button_Mini_Skill", false);
        SetGrade(group, Velmor::Enum::N, true);
        return;
    }
    UIBase::SetEnable(group, "Button_Mini_Skill", true);
    std::string skill = SkillTypeSprite(info->mainSkill.skillID);
    UIBase::SetSprite(group, "Sprite_Mini_Skill_Disable", skill + "_dim");
    UIBase::SetSprite(group, "Sprite_Mini_Skill", skill);
    SetGrade(group, info->charGrade, false);
    auto remain = static_cast<int64_t>(CharacterManageTimers::remainTimeActivateSkill());
    auto total = static_cast<int64_t>(CharacterManageTimers::totalTimeActiveSkill);
    engine::Log::Error("remainTimeActivateSkill : {}", remain);
    engine::Log::Error("totalTime : {}", total);
    if (remain == 0) {
        // Ready: a full gauge and no countdown.
        UIBase::SetSpriteFillAmount(group, "Sprite_Mini_Skill", 1);
        UIBase::SetLabelText(group, "Label_MiniKob_Time", std::string());
        return;
    }
    UIBase::SetSpriteFillAmount(group, "Sprite_Mini_Skill", MiniSkillFill(remain, total));
    coRemainTime = StartRoutine(CountMiniSkill(remain, total));
}

engine::Routine UIGameStart::CountMiniSkill(int64_t remainMillis, int64_t totalMillis) {
    // Each tick reads the time left from the skill's end, so a popup opened later shows what
    // is left now, not the whole cool-down again.
    const DateTime end = CharacterManageTimers::Now() + TimeSpan(remainMillis);
    engine::Ref<engine::Node> group(GetControl("EquippedMiniCharacterGroup"));
    engine::Log::Error("remainTime : {}", remainMillis);
    for (remainMillis = MillisUntil(end); remainMillis > 0 && group; remainMillis = MillisUntil(end)) {
        UIBase::SetSpriteFillAmount(group.Get(), "Sprite_Mini_Skill", MiniSkillFill(remainMillis, totalMillis));
        UIBase::SetLabelText(group.Get(), "Label_MiniKob_Time", ClockText(remainMillis));
        co_await engine::Seconds(1);
    }
    coRemainTime = {};
    engine::Log::Error("End");
    if (!group) co_return;
    UIBase::SetSpriteFillAmount(group.Get(), "Sprite_Mini_Skill", 1);
    UIBase::SetLabelText(group.Get(), "Label_MiniKob_Time", std::string());
}

void UIGameStart::UpdateMiniKobGoldenTicket() {
    auto remain = static_cast<int64_t>(CharacterManageTimers::remainTimeGoldTicket());
    if (remain > 0) {
        SetActive("Booster", true);
        SetMiniKobGoldenTicket(remain);
    } else {
        SetActive("Booster", false);
    }
}

void UIGameStart::SetMiniKobGoldenTicket(int64_t remainMills) {
    // One countdown at a time: an older one would hide the booster while time remains.
    if (coGoldenTicket) StopRoutine(coGoldenTicket);
    coGoldenTicket = {};
    if (remainMills < 1) {
        SetActive("Booster", false);
        return;
    }
    coGoldenTicket = StartRoutine(CountGoldenTicket(remainMills));
}

engine::Routine UIGameStart::CountGoldenTicket(int64_t remainMillis) {
    const DateTime end = CharacterManageTimers::Now() + TimeSpan(remainMillis);
    for (remainMillis = MillisUntil(end); remainMillis > 0; remainMillis = MillisUntil(end)) {
        SetLabelText("Label_UsingBooster_Time", ClockText(remainMillis));
        co_await engine::Seconds(1);
    }
    SetActive("Booster", false);
    coGoldenTicket = {};
}

void UIGameStart::PlayAnimateMiniInfoPopup(bool open) {
    isMiniInfoPopupOpen = open;
    // The balloon pops out and shrinks away by its clips; without them it shows or goes at once.
    if (engine::Node* balloon = GetControl("Popup_Mini_Info")) {
        balloon->SetActive(true);
        auto* clip = balloon->GetComponent<engine::ClipPlayer>();
        if (!clip || !clip->Play(open ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose")) balloon->SetActive(open);
    }
    SetActive("Button_FullTouch", open);
    Sound::Play(open ? "sfx_001" : "sfx_002");
}

void UIGameStart::OpenCharacterRoom() {
    // The collection opens over this popup behind the circle fade; the popup stays under it
    // and redraws its characters when the collection closes.
    auto input = [](bool on) {
        if (auto* root = VXCommon::Existing()) root->SetInputEnable(on);
    };
    input(false);
    engine::Object* owner = VXCommon::Existing() ? static_cast<engine::Object*>(VXCommon::Existing()) : this;
    using Res = Velmor::Character::EnterCharacterRoomRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterRoomReq(),
        {owner,
         [input](const Res& res) {
             VXCommon* root = VXCommon::Existing();
             if (!root || !UIManager::Exists()) return input(true);
             const int capacity = res.charactermaxinventory();
             root->ExecuteCircleSceneChangeEffect_FadeIn([input, capacity] {
                 VXCommon* common = VXCommon::Existing();
                 // No room stands to be opened: nothing is shut, input comes back.
                 if (!common || !UIManager::Exists()) return input(true);
                 // As from the town's menu: the room takes taps once it stands, or from the
                 // first-draw lesson's own step when that lesson starts here; its end opens them
                 // too, however it comes.
                 UICharacterManage::m_bClickable = false;
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UICharacterManage::kTemplate,
                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 UICharacterManage::SetInfo(capacity);
                 auto ready = [](bool started) {
                     if (!started) UICharacterManage::m_bClickable = true;
                 };
                 common->ExecuteCircleSceneChangeEffect_FadeOut([input, ready] {
                     if (const auto& lesson = TutorialHooks::Get().startGachaLesson)
                         lesson(ready);
                     else
                         ready(false);
                     input(true);
                 });
             });
         }},
        {owner, [input](Velmor::RequestEnd) { input(true); }});
}
