/*
 * Opens and runs one stage event that is drawn in two skins. A request entry point asks the server
 * for the event state, and the reply creates the screen from its registered row and passes the
 * message to SetInfo. That fill lays one entry per stage on the template's spots, sums the stars,
 * chooses how the last stage's reward is shown and sets the claim button. Clicks then read what
 * the fill left behind: the stage map, the two claim flags and the final reward's id. Claiming
 * sends the bonus request and refills through the same SetInfo.
 */
#include "game/events/screens/ui_concept_stage_event.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/Struct.pb.h"
#include "engine/anim/skeleton.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_pool.h"

namespace {

namespace ev = Velmor::Event;
using Res = UIConceptStageEvent::EnterRes;

constexpr const char* kConcept = "UIConceptStageEvent";
constexpr const char* kWinter = "UIWinterSportsStageEvent";
constexpr float kFinalScale = 0.6f;
// The bonus decoration stands a little above the spot's centre.
constexpr float kBonusDecoRise = 25;

const engine::Color kClaimOn = UIBase::GetColorFromString("a0471d");
// A switched-off claim reads in the ink of every other greyed button.
const engine::Color kClaimOff = engine::UILabel::kDisabledInk;

// Row 0 is the concept skin and row 1 the winter one. The Skin() overrides, both RequestEnter
// functions and the twin's registration pick them by position, so the order must stay.
constexpr ConceptSkin kSkins[] = {
    {kConcept, "UI_ConceptStageEvent", "concept_eventstage_title", "concept_eventstage_subtitle_1",
     "concept_eventstage_subtext", "concept_eventstage_subtitle_2", "[FAEB46]{0}[-]/{1}", "btn_180_amusementpark_on",
     "btn_180_amusementpark_dim", true, true, true, 15},
    {kWinter, "UI_WinterSportsStageEvent", "eventstage_150_dinor_title", "eventstage_150_dinor_subtitle",
     "eventstage_150_dinor_subtext", "event_winter_sports_4", "[ffe771]{0}[-]/{1}", "btn_150_dinosaur_on",
     "btn_150_dinosaur_dim", false, false, false, 0},
};

// The twin stands on the concept's row with its own template and period label; no lobby button
// and no return lead to it.
const bool registered =
    RegisterSeriesScreen(kConcept, &UIConceptStageEvent::RequestEnter, "concept_eventstage_reward_popup") && [] {
        // The && runs this lambda only after the first registration returned true, so the
        // concept's row is copied after it was made. Fields that are not overwritten below stay
        // equal in both rows.
        EventRow twin = *FindEventRow(kConcept);
        twin.screenClass = kWinter;
        twin.templateName = kSkins[1].templateName;
        twin.lobbyButton = nullptr;
        twin.requestEnter = &UIWinterSportsStageEvent::RequestEnter;
        twin.periodLabel = "Label_Period";
        twin.returnBy = EventRow::Return::None;
        twin.claimTitle = "text_mail_pacakge_dinor";
        return RegisterFrameScreen(twin);
    }();

}  // namespace

void UIConceptStageEvent::Describe(engine::Type<UIConceptStageEvent>& type) { type.Base<EventScreen>(); }
const EventRow& UIConceptStageEvent::Row() const { return *FindEventRow(kConcept); }
const ConceptSkin& UIConceptStageEvent::Skin() const { return kSkins[0]; }

void UIWinterSportsStageEvent::Describe(engine::Type<UIWinterSportsStageEvent>& type) {
    type.Base<UIConceptStageEvent>();
}
const EventRow& UIWinterSportsStageEvent::Row() const { return *FindEventRow(kWinter); }
const ConceptSkin& UIWinterSportsStageEvent::Skin() const { return kSkins[1]; }

// True means that the request went out, not that a screen stands: the screen is created later, by
// the reply. Without a UI manager nothing is sent.
bool UIConceptStageEvent::Enter(const ConceptSkin& skin) {
    if (!UIManager::Exists()) return false;
    const std::string screenClass = skin.screenClass;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::ConceptStageEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [screenClass](const Res& res) {
            const EventRow* row = FindEventRow(screenClass);
            // A missing row, a failed creation and a screen of another class all end as null here,
            // and the reply is dropped. The winter screen passes the cast because it derives from
            // this class, and its own Skin() then steers the fill.
            if (auto* screen = dynamic_cast<UIConceptStageEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

bool UIConceptStageEvent::RequestEnter() { return Enter(kSkins[0]); }
bool UIWinterSportsStageEvent::RequestEnter() { return Enter(kSkins[1]); }

// Writes the texts that depend on the skin alone; whatever depends on the event's state waits for
// SetInfo. Skin() is virtual, so the winter screen gets its own keys without overriding this
// method.
void UIConceptStageEvent::InitUI() {
    EventScreen::InitUI();
    const ConceptSkin& skin = Skin();
    SetLabelText("Label_Title", YUUtils::GetText(skin.title));
    SetLabelText("Label_TitleShadow", YUUtils::GetText(skin.title));
    SetLabelText("Label_Subject", YUUtils::GetText(skin.subject));
    SetLabelText("Label_Desc", YUUtils::GetText(skin.desc));
    SetLabelText("Label_SpecialReward", YUUtils::GetText(skin.special));
    SetLabelText("Label_Get", YUUtils::GetText("text_post_005"));
}

// ---- rules ---------------------------------------------------------------------------------------

int UIConceptStageEvent::PlayLimit(const EnterRes& res) {
    // The first stage without a star is the last one open for play. Star counts of 3, 2, 0, 0 on
    // stages 1 to 4 give 3, so stage 4 stays closed. If every stage has a star, or the list is
    // empty, the result is kNoLimit.
    for (const StageInfo& info : res.stageinfos())
        if (info.starcnt() == 0) return info.stageno();
    return kNoLimit;
}

bool UIConceptStageEvent::ShowsStageReward(const ConceptSkin& skin, const StageInfo& info) {
    const int type = info.reward().itemtype();
    // These three cases hide the reward in either skin: a cleared stage, an item type of 0, and
    // the decoration item.
    if (info.clear() || type == 0 || type == Velmor::Enum::HEART_TREE_DECO_ITEM) return false;
    // With a limit of 15, stage 14 still shows its reward and stage 15 does not.
    if (skin.rewardHiddenFrom > 0 && info.stageno() >= skin.rewardHiddenFrom) return false;
    // A skin that draws everything as an icon leaves character items out of its entries.
    return skin.rewardsByKind || type != Velmor::Enum::CHARACTER_ITEM;
}

// ---- the fill ------------------------------------------------------------------------------------

void UIConceptStageEvent::SetInfo(const EnterRes& res) {
    StartPeriod(res.period());
    SetActive("Stages", true);
    engine::Node* stages = GetControl("Stages");
    engine::Node* origin = GetControl("StageOrigin");
    // With no time left no entry is playable, whatever its stars say.
    const bool running = res.period().remainmills() >= 1;
    const int limit = PlayLimit(res);
    _stageInfoes.clear();
    int stars = 0, maxStars = 0;
    // The spots are the children of "Stages" that hold an entry ("Stage_01", ...).
    std::vector<engine::Node*> spots;
    // Spots are paired with stages by their order among the children: the third spot gets the
    // third stage of the message. The digits in the node names are not read.
    if (stages)
        for (const auto& child : stages->Children())
            if (child->Name().starts_with("Stage_")) spots.push_back(child.get());
    // The smaller count wins, so 15 spots and 12 stages give 12 entries.
    const int shown = std::min(static_cast<int>(spots.size()), res.stageinfos_size());
    for (int i = 0; i < shown && origin; ++i) {
        const StageInfo& info = res.stageinfos(i);
        engine::Node* spot = spots[static_cast<size_t>(i)];
        // Entries are made once and reused by a refill.
        engine::Node* go = i == 0 ? origin : spot->Find("StageOrigin");
        // The first spot takes the template entry itself; a later spot gets a copy only if none is
        // found under it. On the first fill the copies are made after stage one was written into
        // the template entry, so UpdateStageItem has to set everything that differs between
        // stages.
        if (!go) go = engine::Instantiate(*origin, spot);
        if (go->Parent() != spot) go->SetParent(spot, false);
        go->SetActive(true);
        // Position and scale are local, so they are reset after the entry hangs under its spot.
        go->SetLocalPosition(engine::Vec3(0, 0, 0));
        go->SetLocalScale(engine::Vec3(1));
        // The key is the number that the play button carries, which is how a click finds its stage
        // again.
        _stageInfoes[info.stageno()] = info;
        // The large reward is drawn only if the last entry shown is also the last stage of the
        // message. With 12 spots and 15 stages the loop ends at index 11, not 14, and no final
        // reward is drawn.
        if (i == shown - 1 && i == res.stageinfos_size() - 1) {
            const auto& reward = info.reward();
            // Set before the calls below, because CreateSpineBonusDeco and CreateSpineCharacter
            // take no argument and read this field. Despite its name it holds the id of any kind
            // of item.
            finalRewardCharacterID = ItemUtil::GetItemId(reward.itemtype(), reward.itemsid());
            if (reward.itemtype() == Velmor::Enum::HEART_TREE_DECO_ITEM)
                CreateSpineBonusDeco();
            else if (reward.itemtype() == Velmor::Enum::CHARACTER_ITEM)
                CreateSpineCharacter();
            else if (Skin().finalItemIcon)
                CreateFinalReward(reward);
        }
        // A stage needs time left, at most two stars and a number within the limit. One with all
        // three stars cannot be started again.
        UpdateStageItem(go, &info, running && info.starcnt() <= 2 && limit >= info.stageno());
        stars += info.starcnt();
        // The maximum grows with the entries drawn: 15 of them make 45.
        maxStars += kFullStars;
    }
    // A fill of fewer stages than the one before leaves no entry of the old fill standing.
    for (size_t i = static_cast<size_t>(std::max(shown, 0)); i < spots.size(); ++i)
        if (engine::Node* stale = i == 0 ? origin : spots[i]->Find("StageOrigin")) stale->SetActive(false);

    if (engine::Node* bonus = GetControl("BonusReward")) DrawReward(bonus, res.bonusreward());
    SetLabelText("Label_SpecialRewardCount", engine::Format(Skin().starFormat, stars, maxStars));
    isRewarded = res.isrewardedbonus();
    // The skins differ only above the maximum: 46 of 45 counts as completed for the concept skin
    // and not for the winter one.
    isAllCompleted = Skin().completeAtLeast ? stars >= maxStars : stars == maxStars;
    // Comes last because it reads the two flags set just above.
    UpdateGetButton();
}

void UIConceptStageEvent::DrawReward(engine::Node* root, const Velmor::Struct::Reward& reward) {
    // One of the three picture nodes is switched on and the other two off, so a refill with
    // another kind of reward leaves no old picture. If the skin does not draw by kind, both flags
    // are false and the plain icon is used.
    const int type = reward.itemtype();
    const bool character = Skin().rewardsByKind && type == Velmor::Enum::CHARACTER_ITEM;
    const bool badge = Skin().rewardsByKind && type == Velmor::Enum::BADGE_DECO_ITEM;
    SetEnable(root, "Texture_Char", character);
    SetEnable(root, "Sprite_RewardBadge", badge);
    SetEnable(root, "Sprite_Reward", !character && !badge);
    if (character) {
        const std::string sprite = ItemUtil::GetSpriteName(reward.itemtype(), reward.itemsid());
        // The costume's picture keeps the box the template gives it: at its own pixel size it
        // would spill over the entry's stars.
        if (!sprite.empty()) SetCostumePicture(root, "Texture_Char", "Sprite_Reward", sprite, false);
    } else if (badge) {
        SetSprite(root, "Sprite_RewardBadge", engine::Format("badge_set_eco_{0}_small", reward.itemsid()));
    } else {
        SetSprite(root, "Sprite_Reward", ItemUtil::GetSpriteName(&reward));
    }
    SetLabelText(root, "Label_RewardCount",
                 badge ? YUUtils::GetText("common_badge") : engine::FormatValue(reward.itemqty(), "x#0"));
}

void UIConceptStageEvent::UpdateStageItem(engine::Node* go, const StageInfo* info, bool isPlayable) {
    if (!go || !info) return;
    // Star k is lit while k is at most the count: two stars light (1) and (2) and switch (3) off.
    for (int k = 1; k <= kFullStars; ++k) SetEnable(go, engine::Format("Sprite_Star ({0})", k), k <= info->starcnt());
    const bool reward = ShowsStageReward(Skin(), *info);
    if (engine::Node* node = SetEnable(go, "Reward", reward); node && reward) DrawReward(node, info->reward());
    SetEnable(go, "Free_Stage", isPlayable && info->free());
    SetEnable(go, "Button_Play", isPlayable);
    SetLabelText(go, "Label_StageNum", std::to_string(info->stageno()));
    SetLabelText(go, "Label_Play", YUUtils::GetText("text_game_play"));
    // The stage number comes back as SlotNum in OnClicked.
    BindRowButton(go->FindDeep("Button_Play", true), info->stageno());
}

void UIConceptStageEvent::CreateSpineCharacter() {
    // "CharacterRenderTexture" and "FinalReward" are alternatives. Each path through the three
    // Create functions switches one on and the other off, so a refill may change the kind of
    // reward.
    SetActive("CharacterRenderTexture", true);
    SetActive("FinalReward", false);
    auto* user = UserDataManager::instance();
    CharacterRef costume = user ? user->GetTabelCostumeInfo(finalRewardCharacterID) : nullptr;
    if (!costume) {
        // A character item with no figure (a level-up bottle) stands as its big icon rather
        // than an empty spot.
        SetActive("CharacterRenderTexture", false);
        SetActive("FinalReward", true);
        // The remainder by kItemIdScale recovers the item's own number from the combined id that
        // SetInfo stored.
        std::string icon =
            ItemUtil::GetSpriteName(Velmor::Enum::CHARACTER_ITEM, finalRewardCharacterID % ItemUtil::kItemIdScale);
        // A name ending in "_small" gets "_big" instead; 6 is the length of "_small". A name
        // without it is used unchanged.
        if (auto at = icon.find("_small"); at != std::string::npos) icon.replace(at, 6, "_big");
        SetSprite(GetNode(), "FinalReward", icon);
        return;
    }
    auto* portrait =
        SetSpineCharacterRenderTexture(GetNode(), "CharacterRenderTexture", costume->spinePath, kFinalScale, true);
    engine::Node* player = portrait ? portrait->Player() : nullptr;
    if (auto* character = player ? player->GetComponentInChildren<WorldSpineCharacter>(true) : nullptr)
        character->SetCostumeSkin(costume->costumeID);
}

void UIConceptStageEvent::CreateSpineBonusDeco() {
    // The decoration's own rig, named by its master row, idling in "CharacterRenderTexture";
    // a decoration the content draws as a picture only stands there as its picture.
    std::string rig;
    // The master row is found by comparing combined ids. The loop does not stop at a match, so the
    // last matching row gives the name; with no match it stays empty.
    if (auto* master = SQLiteDataManager::instance().GetMasterData<BonusdecodataMaster>())
        for (const auto& [id, data] : master->GetDataList())
            if (auto deco = std::dynamic_pointer_cast<BonusdecodataSQLData>(data))
                if (ItemUtil::GetItemId(static_cast<Velmor::Enum::ItemType>(deco->itemtype), deco->itemsid) ==
                    finalRewardCharacterID)
                    rig = deco->keyname;
    // The loader is called here as a test that the rig can be loaded. It is a hook that may be
    // unset, so it is checked before the call.
    if (!rig.empty() && WorldFactory::loadSkeleton && WorldFactory::loadSkeleton(rig + "_SkeletonData.asset")) {
        SetActive("CharacterRenderTexture", true);
        SetActive("FinalReward", false);
        auto* portrait = SetSpineCharacterRenderTexture(GetNode(), "CharacterRenderTexture", rig, 1.0f, true, {},
                                                        engine::Vec3(0, kBonusDecoRise, 0));
        engine::Node* player = portrait ? portrait->Player() : nullptr;
        if (auto* skeleton = player ? player->GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr)
            if (skeleton->State()) skeleton->SetAnimation(0, "IDLE", true);
        return;
    }
    SetActive("CharacterRenderTexture", false);
    SetActive("FinalReward", true);
    YUUtils::SetPriceTypeSprite(GetNode(), "FinalReward", Velmor::Enum::HEART_TREE_DECO_ITEM,
                                finalRewardCharacterID % ItemUtil::kItemIdScale, true);
}

void UIConceptStageEvent::CreateFinalReward(const Velmor::Struct::Reward& reward) {
    // SetInfo comes here only for a skin with finalItemIcon; without it a plain final item touches
    // neither node.
    SetActive("CharacterRenderTexture", false);
    SetActive("FinalReward", true);
    YUUtils::SetPriceTypeSprite(GetNode(), "FinalReward", reward.itemtype(), reward.itemsid(), true);
}

void UIConceptStageEvent::UpdateGetButton() {
    // Collider, sprite and text colour follow this one condition, so the button looks claimable
    // exactly when it can be pressed.
    const bool on = !isRewarded && isAllCompleted;
    SetColliderEnabled("Button_Get", on);
    SetSpriteName("Button_Sprite_Get", on ? Skin().claimOn : Skin().claimOff);
    SetLabelTint(GetNode(), "Label_Get", on ? kClaimOn : kClaimOff);
}

// ---- clicks --------------------------------------------------------------------------------------

void UIConceptStageEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // A click that the shared frame has handled must not be handled a second time by name.
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play") {
        RequestGameStartPopup(SlotNum);
    } else if (name == "Button_Get") {
        if (!isRewarded && isAllCompleted) RequestGetReward();
    } else if (name == "Button_Character") {
        auto* user = UserDataManager::instance();
        if (CharacterRef costume = user ? user->GetTabelCostumeInfo(finalRewardCharacterID) : nullptr)
            UICharacterInfoPopup::RequestEnter(costume, E_FRIENDSINFO_POPUP_MODE_COLLECTION, false, true, {});
    }
}

void UIConceptStageEvent::RequestGameStartPopup(int stageNo) {
    // A number the last fill did not store is ignored. The stored entry also supplies the free
    // flag, which the button does not carry.
    auto it = _stageInfoes.find(stageNo);
    if (it != _stageInfoes.end()) RequestSeriesReady(it->second.stageno(), it->second.free());
}

void UIConceptStageEvent::RequestGetReward() {
    // Two callbacks go along: the first runs once the bonus is claimed, the second refills the
    // screen from a fresh event state.
    engine::Ref<UIConceptStageEvent> self(this);
    ClaimSeriesBonus<ev::ConceptStageEvent_BonusRewardReq, ev::ConceptStageEvent_BonusRewardRes,
                     ev::ConceptStageEvent_EnterReq, Res>(
        [self] {
            // Claimed: the button is off at once, not only after the refill.
            self->isRewarded = true;
            self->UpdateGetButton();
        },
        [self](const Res& res) { self->SetInfo(res); });
}

MABREL_COMPONENT(UIConceptStageEvent)
MABREL_COMPONENT(UIWinterSportsStageEvent)
