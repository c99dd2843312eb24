/*
 * Builds and drives one mission entry made of an icon, a remaining-count label and a completion
 * tick. BuildTemplate assembles the node tree once and stores references to its parts, and the
 * update methods then work only through those references. Each update method tests a reference
 * before using it, so an entry with unset parts skips the visual change.
 */
#include "game/puzzle/mission_item.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"

namespace game::puzzle {

using engine::Vec2;
using engine::Vec3;

void MissionItem::Describe(engine::Type<MissionItem>& type) {
    type.Field("completeMark", &MissionItem::_completeMark)
        .Field("singleSprite", &MissionItem::_singleSprite)
        .Field("singleCount", &MissionItem::_singleCount)
        .Field("panelCount", &MissionItem::_panelCount)
        .Field("highlightCount", &MissionItem::_highlightCount);
}

// The root is switched off before its parts are added and is returned that way, so whoever uses
// the template has to activate it.
engine::Node* MissionItem::BuildTemplate(engine::Node* parent) {
    engine::Node* root = parent->AddChild("MissionItem");
    root->SetActive(false);
    engine::Node* iconNode = root->AddChild("Sprite_Icon");
    auto* icon = iconNode->AddComponent<engine::UISprite>();
    icon->SetSpriteName("icon_mission_001");
    icon->SetSize(Vec2(kIconSize, kIconSize));
    icon->SetDepth(2);
    engine::Node* countNode = root->AddChild("Panel_Count");
    // The count gets a panel of its own so that SetHighlightCount can change its sorting order
    // separately from the icon and the tick.
    auto* panel = countNode->AddComponent<engine::UIPanel>();
    panel->SetSortingOrder(kCountOrderLow);
    engine::Node* labelNode = countNode->AddChild("Label_Count");
    labelNode->SetLocalPosition(Vec2(0, -46));
    auto* label = labelNode->AddComponent<engine::UILabel>();
    label->SetOverflow(engine::TextOverflow::ResizeFreely);
    label->SetFontSize(30);
    label->SetColor(engine::Color(0.17f, 0.13f, 0.25f, 1));
    label->SetEffect(engine::TextEffect::Outline);
    label->SetEffectColor(engine::Color(1, 1, 1, 1));
    label->SetDepth(3);
    label->SetText("0");
    engine::Node* tick = root->AddChild("Sprite_Complete");
    tick->SetLocalPosition(Vec2(24, -24));
    auto* tickSprite = tick->AddComponent<engine::UISprite>();
    tickSprite->SetSpriteName("icon_check_small");
    tickSprite->SetSize(Vec2(38, 38));
    tickSprite->SetDepth(4);
    // The tick starts hidden because no count has reached zero yet; UpdateSingleCount turns it on.
    tick->SetActive(false);
    auto* item = root->AddComponent<MissionItem>();
    item->_completeMark = engine::Ref<engine::Node>(tick);
    item->_singleSprite = engine::Ref<engine::UISprite>(icon);
    item->_singleCount = engine::Ref<engine::UILabel>(label);
    item->_panelCount = engine::Ref<engine::UIPanel>(panel);
    return root;
}

void MissionItem::OnDestroy() {
    _completeMark = {};
    _singleSprite = {};
    _singleCount = {};
    _panelCount = {};
}

// The value is stored even without a panel. Values of 0 or less select the low order, and 1 or
// more selects the high one.
void MissionItem::SetHighlightCount(int value) {
    _highlightCount = value;
    if (_panelCount) _panelCount->SetSortingOrder(value < 1 ? kCountOrderLow : kCountOrderHigh);
}

// Negative counts are shown as zero, so a count of -2 writes "0" and shows the tick, while 3
// writes "3" and hides it.
void MissionItem::UpdateSingleCount(int count) {
    const int shown = std::max(count, 0);
    if (_singleCount) _singleCount->SetText(fmt::format("{}", shown));
    if (_completeMark) _completeMark->SetActive(shown == 0);
}

void MissionItem::SetForm(float checkScale, int fontSize) {
    if (_completeMark) _completeMark->SetLocalScale(Vec3(checkScale, checkScale, 1));
    if (_singleCount) _singleCount->SetFontSize(fontSize);
}

// Unlike UpdateSingleCount, this writes the count as given and hides the tick whatever the count
// is, so a count of 0 shows "0" without a tick.
void MissionItem::SetSingle(const char* icon, int count) {
    if (_completeMark) _completeMark->SetActive(false);
    if (_singleSprite) _singleSprite->SetSpriteName(icon);
    if (_singleCount) _singleCount->SetText(fmt::format("{}", count));
}

std::string MissionItem::CollectIcon(Category category) {
    switch (category) {
        case Category::Happiness: return "icon_mission_001";
        case Category::Pink: return "icon_mission_006";
        case Category::Blue: return "icon_mission_007";
        case Category::Brown: return "icon_mission_002";
        case Category::Yellow: return "icon_mission_005";
        case Category::White: return "icon_mission_003";
        case Category::Red: return "icon_mission_004";
        default: return "";
    }
}

void MissionItem::SetCollectBlock(Category category, int count) {
    const std::string icon = CollectIcon(category);
    // An empty name leaves the current sprite in place; the count below is updated either way.
    if (_singleSprite && !icon.empty()) _singleSprite->SetSpriteName(icon);
    UpdateSingleCount(count);
}

engine::Node* MissionItem::GetMissionIconTransform() const {
    return _singleSprite ? _singleSprite->GetNode() : nullptr;
}

std::string MissionItem::CountText() const { return _singleCount ? _singleCount->Text() : std::string(); }
bool MissionItem::completeShown() const { return _completeMark && _completeMark->ActiveSelf(); }
std::string MissionItem::IconName() const { return _singleSprite ? _singleSprite->SpriteName() : std::string(); }

MABREL_COMPONENT(MissionItem)

}  // namespace game::puzzle
