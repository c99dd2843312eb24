/*
 * Fills two town-decoration popups from static settings that have to be in place before InitUI
 * runs, since it reads them there. The event popup takes one of two forms, a draw count towards a
 * target or a row of stages copied from a template entry, and both forms end with the building's
 * picture and name. RewardReady decides in either form whether the reward button is offered. The
 * unlock notice just closes on a click.
 */
#include "game/town_ui/ui_special_deco_event.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/core/josa.h"
#include "game/ui/button_presets.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_object_data.h"
#include "game/world/world_pic_loader.h"

using engine::Node;

namespace {

// Written without a leading '#', as ColorHex::ToColor is given its colours.
constexpr const char* kHighlight = "FFEB79";

Node* Part(Node* root, std::string_view name) { return root ? root->FindDeep(name, true) : nullptr; }

// A button of the event: the yellow presets on its face and caption while it can be pressed,
// the gray ones with its collider off once it cannot.
void ShowButton(Node* root, std::string_view name, std::string_view caption, bool live) {
    // One preset number serves both the face and the caption, so the two cannot drift apart.
    const int preset = live ? static_cast<int>(ButtonColorPreset::Yellow) : static_cast<int>(ButtonColorPreset::Gray);
    Node* button = root ? YUUtils::FindGameObject(root, name) : nullptr;
    if (!button) return;
    UIBase::SetButtonPreset(button, preset);
    UIBase::SetLabelPreset(button, caption, preset);
    // The presets change only the look; switching the collider off is what keeps taps from
    // reaching a gray button.
    if (auto* collider = button->GetComponent<engine::Collider>()) collider->SetEnabled(live);
}

}  // namespace

void UISpecialDecoEvent::Describe(engine::Type<UISpecialDecoEvent>& type) { type.Base<UIBase>(); }
void UIPopupBuildingUnlock::Describe(engine::Type<UIPopupBuildingUnlock>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UISpecialDecoEvent)
MABREL_COMPONENT(UIPopupBuildingUnlock)

bool UISpecialDecoEvent::RewardReady() {
    // A count of 10 towards a target of 10 is ready, 9 is not. Any type other than the draws is
    // judged by the stage list, and std::all_of is true for an empty list.
    if (m_eEventType == E_SPECIAL_DECO_EVENT_TYPE_GACHA) return m_nGachaCount == m_nGachaMaxCount;
    return std::all_of(m_EventStageList.begin(), m_EventStageList.end(),
                       [](const EventStageInfo& s) { return s.bCompleted; });
}

void UISpecialDecoEvent::InitUI() {
    UIBase::InitUI();
    // With the type left at NONE neither form is filled, but the building is still shown.
    if (m_eEventType == E_SPECIAL_DECO_EVENT_TYPE_GACHA)
        InitGacha();
    else if (m_eEventType == E_SPECIAL_DECO_EVENT_TYPE_EVENT_STAGE)
        InitEventStages();
    InitBuilding();
}

void UISpecialDecoEvent::InitGacha() {
    SetActive("GachaGroup", true);
    SetActive("EventStageGroup", false);
    SetLabelText("Label_GachaDesc", GetText("TEXT_EVENT_SPDECO_GACHA_1"));
    SetLabelText("Label_GachaCount_1", GetText("TEXT_EVENT_SPDECO_GACHA_3"));
    SetLabelText("Label_GachaCount_2", std::to_string(m_nGachaCount));
    SetLabelText("Label_GachaCount_3", YUUtils::GetTextFormat("TEXT_EVENT_SPDECO_GACHA_4", m_nGachaMaxCount));
    SetLabelText("Button_Label_CheckWhere", GetText("TEXT_EVENT_SPDECO_GACHA_5"));
    for (const char* name : {"Label_GachaCount_2", "Label_GachaCount_3"})
        SetLabelTint(&node(), name, ColorHex::ToColor(kHighlight));
    // Buttons are looked up inside the group because the stage form has a reward button of the
    // same name.
    Node* group = GetControl("GachaGroup");
    // The two buttons take turns: the reward button replaces "check where" once the target is met,
    // so exactly one of them is switched on.
    if (Node* reward = Part(group, "Button_ReceiveReward")) reward->SetActive(RewardReady());
    if (Node* where = Part(group, "Button_CheckWhere")) where->SetActive(!RewardReady());
}

void UISpecialDecoEvent::InitEventStages() {
    SetActive("GachaGroup", false);
    SetActive("EventStageGroup", true);
    SetLabelText("Label_EventDesc", GetText("TEXT_EVENT_SPDECO_PLAY_1"));
    SetLabelText("Label_EventStage", GetText("TEXT_EVENT_SPDECO_PLAY_4"));
    objEventStage = GetControl("EventStageObj");
    objEventStageGrid = GetControl("EventStageObjGrid");
    Node* origin = objEventStage.Get();
    Node* grid = objEventStageGrid.Get();
    // The caption is put on the template before it is copied, so every entry inherits it. The
    // template itself is then hidden and serves only as the pattern.
    if (origin) {
        SetLabelText(origin, "Button_Label_Play", GetText("TEXT_EVENT_SPDECO_PLAY_3"));
        origin->SetActive(false);
    }
    if (origin && grid) {
        for (size_t i = 0; i < m_EventStageList.size(); ++i) {
            const EventStageInfo& stage = m_EventStageList[i];
            Node* entry = engine::Instantiate(*origin, grid);
            // The entry's place in the row, counted from 1 as a player counts stages; the
            // stage's own number stays behind the entry.
            SetLabelText(entry, "Label_EventStageNum", std::to_string(i + 1));
            // A completed stage gets a gray button that cannot be pressed, plus the cover and the
            // completion mark; an open one gets the yellow button and neither of those.
            ShowButton(entry, "Button_Play", "Button_Label_Play", !stage.bCompleted);
            if (Node* cover = Part(entry, "Sprite_EventStageCover")) cover->SetActive(stage.bCompleted);
            if (Node* done = Part(entry, "Sprite_Complete")) done->SetActive(stage.bCompleted);
            // The copy comes from a hidden template, so it is switched on here, once its contents
            // are set.
            entry->SetActive(true);
        }
        // The row stands centred under the description, however many stages it holds.
        if (auto* layout = grid->GetComponent<engine::UILayoutBase>()) layout->Reposition();
    }
    // Both forms name their reward button alike: this one is the stage form's.
    Node* group = GetControl("EventStageGroup");
    // Unlike the draw form, which hides its reward button until the target is met, this one keeps
    // the button in view and shows it gray until every stage is completed.
    bool ready = RewardReady();
    ShowButton(group, "Button_ReceiveReward", "Button_Label_Confirm", ready);
    SetLabelText(group, "Button_Label_Confirm", GetText("TEXT_EVENT_SPDECO_PLAY_5"));
}

void UISpecialDecoEvent::InitBuilding() {
    WorldObjectDataManager* catalogue = WorldObjectDataManager::instance();
    auto data = catalogue ? catalogue->GetVariationData(VariationID) : nullptr;
    if (!data) {
        SetSpriteName("Texture_BuildingIcon", "MsgBalloon");
        return;
    }
    if (Node* icon = GetControl("Texture_BuildingIcon")) {
        auto* widget = icon->GetComponent<engine::UISprite>();
        // The picture is requested at the size of the sprite already on the node; a node without a
        // sprite passes a size of zero.
        WorldObjectPicLoader::Attach(icon, data->spriteName(), widget ? widget->Size() : engine::Vec2(0));
    }
    // The description field holds a text key, not the name itself, so it goes through GetText.
    SetLabelText("Label_BuildingName", GetText(data->description()));
}

void UISpecialDecoEvent::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // The event's own buttons have no action; the popup's close button lets the player out.
    if (obj && obj->Name() == "Button_Close") OnCloseUI();
}

// The clicked node is not looked at, so every click that arrives here closes the notice.
void UIPopupBuildingUnlock::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    OnCloseUI();
}
