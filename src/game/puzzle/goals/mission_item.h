#pragma once
// One goal counter of the stage HUD's goal area: the goal's icon, the number still to do
// and the tick shown once nothing is left. `MissionControl` holds one inactive counter as
// the template; each goal type copies it under its goal object in `ShowMission` and keeps
// the copies up to date. The number has its own panel so that it can be drawn above the
// pickups that fly into the counter while the goal says so (`highlightCount`).

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
class Node;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace engine

namespace game::puzzle {

// The goal area's layout units (those of the counters' positions) in the HUD's design pixels.
inline engine::Vec3 GoalLayout(engine::Vec2 at) { return engine::Vec3(at.x * 2.2f, at.y * 1.6f, 0); }

class MissionItem : public engine::Component {
public:
    static void Describe(engine::Type<MissionItem>& type);

    // Sorting orders of the number: over the HUD while nothing flies in, over the pickups
    // (kPickupSortingOrder) while some do.
    static constexpr int kCountOrderLow = 52;
    static constexpr int kCountOrderHigh = 64;
    static constexpr float kIconSize = 68;

    // Builds the counter template under `parent` (inactive), in the HUD's design pixels.
    static engine::Node* BuildTemplate(engine::Node* parent);

    void OnDestroy() override;

    int highlightCount() const { return _highlightCount; }
    void SetHighlightCount(int value);
    // Shows max(count, 0); the tick shows exactly when that is 0.
    void UpdateSingleCount(int count);
    // The tick scaled to (checkScale, checkScale, 1) and the number in `fontSize`.
    void SetForm(float checkScale, int fontSize);

    // One setter per goal type: hides the tick, sets the icon and shows the count.
    void SetFishCount(int count) { SetSingle("icon_mission_014", count); }
    void SetSushi(int count) { SetSingle("icon_mission_009", count); }
    void SetHeartSignal(int count) { SetSingle("icon_mission_18", count); }
    void SetMakeWaffle(int count) { SetSingle("icon_mission_015", count); }
    void SetRemoveNumber(int count) { SetSingle("icon_mission_017", count); }
    void SetFindFoot(int count) { SetSingle("icon_mission_018", count); }
    void SetMakePopcorn(int count) { SetSingle("icon_mission_020", count); }
    void SetRemoveDice(int count) { SetSingle("icon_mission_021", count); }
    void SetRemoveColorStone(int count) { SetSingle("icon_mission_013", count); }
    void SetFindFake(int count) { SetSingle("icon_mission_012", count); }
    void SetFindMole(int count) { SetSingle("icon_mission_010", count); }
    void SetLottery(int count) { SetSingle("icon_mission_011", count); }
    // The icon by block colour (other categories keep the template's), then the count.
    void SetCollectBlock(Category category, int count);
    // The icon of a block colour; empty for a category with none.
    static std::string CollectIcon(Category category);

    // The icon's node, where pickups fly to; null without an icon.
    engine::Node* GetMissionIconTransform() const;
    // What the counter shows (tests, the playtest's tree).
    std::string CountText() const;
    bool completeShown() const;
    std::string IconName() const;

private:
    void SetSingle(const char* icon, int count);

    engine::Ref<engine::Node> _completeMark;
    engine::Ref<engine::UISprite> _singleSprite;
    engine::Ref<engine::UILabel> _singleCount;
    engine::Ref<engine::UIPanel> _panelCount;
    int _highlightCount = 0;
};

// The per-colour sushi widget a sushi goal's unit can carry: a plate with its colour's sushi,
// the number still to make (with a pop as it changes and a shine as it falls) and a tick
// once the colour is done.
class SushiMissionItem : public engine::Component {
public:
    static void Describe(engine::Type<SushiMissionItem>& type);
    static constexpr const char* kCountClip = "SushiMission_Count";
    static constexpr const char* kCheckClip = "SushiMission_Check";
    static constexpr const char* kShineClip = "SushiMission_Shine";

    // Builds the widget under `parent`, hidden, in the HUD's design pixels.
    static SushiMissionItem* Build(engine::Node* parent);

    Category category() const { return _category; }
    void SetCategory(Category category) { _category = category; }
    int missionCount() const { return _missionCount; }
    // A lower value shines first; the label shows it and pops, and 0 shows the tick instead.
    void SetMissionCount(int value);
    void ShowShinyEff();
    // Back to the unset state: count -1, label "0", tick and shine hidden, the item hidden.
    void Init();
    // The colour, the count and the plate's sprites; shows the item.
    void SetInfo(Category missionCategory, int count);

    std::string riceSprite() const;
    std::string plateSprite() const;
    std::string CountText() const;
    bool completeShown() const;

private:
    engine::Routine _hideShine(float seconds);

    engine::Ref<engine::UISprite> _plate, _rice;
    engine::Ref<engine::Node> _completeCheck, _missionUpdateEff;
    engine::Ref<engine::UILabel> _missionCountLabel;
    engine::Ref<engine::Node> _missionCountAni;
    Category _category = Category::None;
    int _missionCount = -1;
};

}  // namespace game::puzzle
