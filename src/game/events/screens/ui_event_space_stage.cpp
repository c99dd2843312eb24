/*
 * Draws a path of ten planets from one server answer and starts the stage whose planet is clicked.
 * A static request fetches the answer, its handler creates the screen, and SetInfo derives the
 * current and the free stage before it places and fills the planets. The fill of a planet reads
 * those two numbers, so they have to be set first. Each play button carries its stage number,
 * which the click handler passes on to the series' start request. A flag remembers whether the
 * twinkle loops, so that a refill or the screen's end stops it just when it runs.
 */
#include "game/events/screens/ui_event_space_stage.h"

#include <string>

#include "common/Struct.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/sound.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UIEventSpaceStage::EnterRes;

constexpr const char* kScreen = "UIEventSpaceStage";
constexpr const char* kTwinkle = "sfx_event_space_02";

// The path: along the bottom to the left, back along the top to the right, and down to the
// tenth planet.
constexpr engine::Vec3 kStagePositions[UIEventSpaceStage::kStageCount] = {
    {6, -170, 0}, {-170, -170, 0}, {-346, -170, 0}, {-440, 30, 0}, {-264, 30, 0},
    {-88, 30, 0}, {88, 30, 0},     {264, 30, 0},    {440, 30, 0},  {220, -170, 0},
};

// The two strings differ in their last pair alone: FF against 40, which is 64 of 255, about a
// quarter.
const engine::Color kLit = UIBase::GetColorFromString("FFFFFFFF");
const engine::Color kDim = UIBase::GetColorFromString("FFFFFF40");

// The initializer makes the call while the program starts, so the screen is registered before
// anyone asks for it; the constant merely gives the call a place to stand.
const bool registered = RegisterSeriesScreen(kScreen, &UIEventSpaceStage::RequestEnter, "text_event_space_title");

void PixelPerfect(engine::Node* root, std::string_view name) {
    engine::Node* node = YUUtils::FindGameObject(root, name);
    if (auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr) sprite->MakePixelPerfect();
}

}  // namespace

void UIEventSpaceStage::Describe(engine::Type<UIEventSpaceStage>& type) { type.Base<EventScreen>(); }

// Needs a row under kScreen in the event table; RequestEnter looks for it first and creates no
// screen without one.
const EventRow& UIEventSpaceStage::Row() const { return *FindEventRow(kScreen); }

// True means that the request went out, not that a screen opened. The answer is dispatched on the
// UI manager because the screen does not exist yet, hence the check for a manager.
bool UIEventSpaceStage::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::UniverseStageEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            // Without a row the cast receives null and yields null, so the answer is dropped and
            // no screen opens.
            const EventRow* row = FindEventRow(kScreen);
            if (auto* screen = dynamic_cast<UIEventSpaceStage*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

// Stages count from 1 and the table from 0: stage 4 reads entry 3, {-440, 30, 0}, while 0 or 11
// falls back to stage 1 at {6, -170, 0}.
engine::Vec3 UIEventSpaceStage::GetStagePosition(int stage) {
    if (stage < 1 || stage > kStageCount) stage = 1;
    return kStagePositions[stage - 1];
}

void UIEventSpaceStage::OnDestroy() {
    EventScreen::OnDestroy();
    StopEffectSound();
}

void UIEventSpaceStage::StopEffectSound() {
    if (_effectSound) Sound::Stop(kTwinkle);
    _effectSound = false;
}

void UIEventSpaceStage::SetInfo(const EnterRes& res) {
    SetActive("Stages", true);
    StartPeriod(res.period());
    SetLabelText("Label_Title", YUUtils::GetText("text_event_space_title"));
    for (int n = 1; n <= 4; ++n)
        SetLabelText(engine::Format("Label_Desc ({0})", n),
                     YUUtils::GetText(engine::Format("1.1.0_event_stage_space_{0}", n + 2)));
    // With 3 stages cleared the current one is 4: planets 1 to 3 draw as cleared and 5 to 10 as
    // ahead. With 10 cleared it becomes 11, and no planet is current.
    _currentStage = res.clearstageno() + 1;
    _freeStage = res.tofreestageno();
    // Stopping before the test keeps a refill from starting a second loop over a running one, and
    // silences the twinkle once the last stage is cleared.
    StopEffectSound();
    if (res.clearstageno() < res.laststageno()) {
        Sound::Loop(kTwinkle);
        _effectSound = true;
    }

    engine::Node* first = GetControl("Stage (1)");
    engine::Node* stages = GetControl("Stages");
    if (!first || !stages) return;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const std::string name = engine::Format("Stage ({0})", stage);
        // Stage 1 is the template for the others and is filled before they are cloned, so a clone
        // starts with stage 1's state. On a refill the clones are found by name and reused.
        engine::Node* go = stage == 1 ? first : stages->Find(name);
        if (!go) {
            go = engine::Instantiate(*first, stages);
            go->SetName(name);
            go->SetLocalScale(engine::Vec3(1));
        }
        go->SetLocalPosition(GetStagePosition(stage));
        // A stage without an entry in the reward map passes null, which the fill takes as nothing
        // to show.
        auto it = res.stagereward().find(stage);
        UpdateStageItem(go, stage, it != res.stagereward().end() ? &it->second : nullptr);
    }
}

void UIEventSpaceStage::UpdateStageItem(engine::Node* go, int stage, const Velmor::Struct::Reward* reward) {
    const bool current = stage == _currentStage;
    const bool cleared = stage < _currentStage;
    const bool final = stage == kFinalStage;
    BindRowButton(go->FindDeep("Button_Play", true), stage);
    // Only the current planet moves.
    for (auto* clip : go->GetComponentsInChildren<engine::ClipPlayer>(true)) clip->SetEnabled(current);

    // With _freeStage at 5 and stage 4 current, the mark shows on planet 4 alone, although planet
    // 5 is within the free range too.
    SetEnable(go, "Free", current && _freeStage >= stage);
    SetEnable(go, "Current", current);
    SetEnable(go, "Sprite_FinalReward", final);
    const bool showReward = reward && !final && !cleared;
    SetEnable(go, "Sprite_Shadow", showReward);
    SetEnable(go, "Sprite_Reward", showReward);
    SetSprite(go, "Sprite_Reward", showReward ? ItemUtil::GetSpriteName(reward) : std::string());
    SetLabelText(go, "Label_Reward", showReward ? engine::FormatValue(reward->itemqty(), "x#0") : std::string());

    SetSpriteTint(go, "Sprite_Select_Stage", current ? kLit : kDim);
    SetSprite(go, "Sprite_Select_Effect",
              final ? "effect_110_eventSpace_select_02" : "effect_110_eventSpace_select_01");
    if (engine::Node* effect = YUUtils::FindGameObject(go, "Sprite_Select_Effect"))
        effect->SetLocalPosition(final ? engine::Vec3(44, 1, 0) : engine::Vec3(-2, 9, 0));
    PixelPerfect(go, "Sprite_Select_Effect");
    SetEnable(go, "Sprite_Select_Effect", current);

    // The number is padded to two digits: stage 3 cleared gives
    // "imgTxt_110_event_space_stage_clear_03".
    SetSprite(
        go, "Sprite_Stage",
        engine::Format(cleared ? "imgTxt_110_event_space_stage_clear_{0:00}" : "imgTxt_110_event_space_stage_{0:00}",
                       stage));
    engine::Node* plate = YUUtils::FindGameObject(go, "Sprite_Stage");
    engine::Node* select = YUUtils::FindGameObject(go, "Sprite_Select_Stage");
    if (plate) {
        // On the lit frame it sits at the frame's middle; on the planet, where the frame is.
        engine::Node* parent = current && select ? select : go;
        // The plate may hang under the frame from an earlier fill or from the cloned template, so
        // its parent is settled anew each time, and its position after that.
        if (plate->Parent() != parent) plate->SetParent(parent, false);
        plate->SetLocalPosition(parent == go && select ? select->LocalPosition() : engine::Vec3(0, 0, 0));
    }

    SetSprite(go, "Sprite_Planet",
              final ? (cleared ? "frm_110_event_space_level10_off" : "frm_110_event_space_level10_on")
                    : (cleared ? "frm_110_event_space_level_off" : "frm_110_event_space_level_on"));
    PixelPerfect(go, "Sprite_Planet");
    if (final)
        if (engine::Node* planet = YUUtils::FindGameObject(go, "Sprite_Planet"))
            planet->SetLocalPosition(engine::Vec3(46, -8, 0));
}

void UIEventSpaceStage::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    // SlotNum is the stage number itself, as UpdateStageItem bound it, so it needs no shift.
    const std::string& name = obj->Name();
    if (name == "Button_Close")
        OnCloseUI();
    else if (name == "Button_Play")
        RequestGameStartPopup(SlotNum);
}

void UIEventSpaceStage::RequestGameStartPopup(int stage) { RequestSeriesReady(stage, _freeStage >= stage); }

MABREL_COMPONENT(UIEventSpaceStage)
