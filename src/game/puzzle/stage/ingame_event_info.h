#pragma once
// The small panels of the events that ride on play, beside the move counter or at the board's
// lower right: the event's picture, its name and, for the collecting events, the blocks
// collected in this stage. The board controller makes each from its event's template (one
// panel a kind, kept in its own field) and shows it; a collecting panel counts the board's
// own counter of that event's blocks.
//
// `IngameEventInfo` is the shared body; each event kind is its own component, named for
// the panel its template carries, and answers its own counter. (The room event's counter is
// the town's own component.)

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Velmor::Struct {
class Reward;
}  // namespace Velmor::Struct

namespace engine {
class Node;
class TweenScale;
class UILabel;
template <class C>
class Type;
}  // namespace engine

namespace game::puzzle {

class IngameEventInfo : public engine::Component {
public:
    static void Describe(engine::Type<IngameEventInfo>& type);

    void Start() override;
    void Update() override;
    // The board's set-up: fill from the event's state (the count shows again at once).
    virtual void SetInfo();
    // The shower of the panels that decide for themselves what to show.
    virtual void SetEnableEvent();

    // The collected-block count this panel shows, or -1 for a panel with no counter.
    virtual int Count() const { return -1; }
    std::string CountText() const;

protected:
    // A new count has just been written to the label.
    virtual void CountShown(int count);
    // The count's pop: a new count plays it unless it is still playing; `restart` plays it
    // again from the start.
    void PlayPop(bool restart);

    engine::Ref<engine::UILabel> _label;
    engine::Ref<engine::TweenScale> _aniScale;
    // The count's colour, given to the label when the panel starts; a clear colour (the
    // default) keeps the label's own.
    engine::Color _labelColor{0, 0, 0, 0};

private:
    int _shown = -2;
};

// The collecting panels: each shows its event's blocks collected in this stage.
class UICakeCollectIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UICakeCollectIngameInfo>& type);
    int Count() const override;
};
class UIEventBlockCollectNRoyalPassRewardIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIEventBlockCollectNRoyalPassRewardIngameInfo>& type);
    int Count() const override;
};
// The gift count rings each time it passes the highest count it has shown; a count back at
// 0 (the next stage) starts the highest again.
class UIChristmasIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIChristmasIngameInfo>& type);
    int Count() const override;
    void Reset() { prevCount = 0; }

    static constexpr const char* kCountSound = "sfx_event_christmas_02";

protected:
    void CountShown(int count) override;

private:
    int prevCount = 0;
};
// Below the battle's first ranked stage the panel shows a warning of where the ranking starts
// in place of the count; the bursts count all the same.
class UISpecialBlockBattleIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UISpecialBlockBattleIngameInfo>& type);
    int Count() const override;
    void SetInfo() override;

protected:
    // Each new count pops again from the start.
    void CountShown(int count) override;

private:
    engine::Ref<engine::UILabel> _labelWarning;
    engine::Ref<engine::Node> _objWarning, _objCounter;
};
class UICloverEventIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UICloverEventIngameInfo>& type);
    int Count() const override;
};
class UIEventBlockCollectIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIEventBlockCollectIngameInfo>& type);
    int Count() const override;
};

// The stamp and sunrise strips: the reward the stage being played pays when cleared, from the
// event's push at the stage's start ("Text_RewardInfo" with the stage, "x{qty}", the item's
// picture). The strip takes the push when it is made, hides itself without a reward, and
// the push goes with it.
class UIStageRewardStrip : public IngameEventInfo {
public:
    void Awake() override;
    void Start() override;
    void SetInfo() override;
    void SetEnableEvent() override;
    void OnDestroy() override;

    bool HasReward() const { return _hasReward; }
    const Velmor::Struct::Reward* reward() const { return _reward.get(); }
    int curStage() const { return _curStage; }

protected:
    // The event's cached push of the stage about to be played: its stage and reward, false
    // when none is cached.
    virtual bool TakePush(int& stage, Velmor::Struct::Reward& reward) const = 0;
    virtual void RemovePush() const = 0;

private:
    std::shared_ptr<Velmor::Struct::Reward> _reward;
    int _curStage = 0;
    bool _hasReward = false;
};
class UIStampEventIngameInfo final : public UIStageRewardStrip {
public:
    static void Describe(engine::Type<UIStampEventIngameInfo>& type);

protected:
    bool TakePush(int& stage, Velmor::Struct::Reward& reward) const override;
    void RemovePush() const override;
};
class UIRazorivEventIngameInfo final : public UIStageRewardStrip {
public:
    static void Describe(engine::Type<UIRazorivEventIngameInfo>& type);

protected:
    bool TakePush(int& stage, Velmor::Struct::Reward& reward) const override;
    void RemovePush() const override;
};
// The crown battle's strip: the running streak and the best one, as the battle's start
// popup copied them from its start reply.
class UIEndContentsIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIEndContentsIngameInfo>& type);
    void SetInfo() override;

    static inline int myTrySuccessiveVictories = 0, myBestSuccessiveVictories = 0;

private:
    engine::Ref<engine::UILabel> _labelWinningCount, _labelBestRecordCount;
};
// The Tilvi stage's strip: the melon buns the stage pays ("x{0}"), as the event's start popup
// copied them from its start reply.
class UITilviEventIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UITilviEventIngameInfo>& type);
    void SetInfo() override;

    static inline int melonBreadCnts = 0;
};
// The comic and theme series' reward strips: what the stage's first clear pays, from the
// event's push at the stage's start ("Text_RewardInfo", the picture, "x{qty}"). A strip with no
// reward to show stays hidden, and the push goes with the strip.
class UICartoonEventIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UICartoonEventIngameInfo>& type);
    void SetInfo() override;
    void SetEnableEvent() override;
    void OnDestroy() override;
    bool HasReward() const { return _hasReward; }

private:
    bool _hasReward = false;
};
class UIConceptEventIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIConceptEventIngameInfo>& type);
    void SetInfo() override;
    void SetEnableEvent() override;
    void OnDestroy() override;
    bool HasReward() const { return _hasReward; }

private:
    bool _hasReward = false;
};
// The dessert and secret-tool strips: the ingredient or the tool the selected stage gives.
class UIDessertEventIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIDessertEventIngameInfo>& type);
    void SetInfo() override;
};
class UIFindSecretToolEventIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIFindSecretToolEventIngameInfo>& type);
    void SetInfo() override;
};
// The tower's panel names the floor being climbed ("{0}F").
class UIPankoroTowerIngameInfo final : public IngameEventInfo {
public:
    static void Describe(engine::Type<UIPankoroTowerIngameInfo>& type);
    void SetInfo() override;
    void SetEnableEvent() override;
    // Its label names the floor, written when the panel is filled: no block count overwrites it.
    void Update() override {}
    // The floor shown (the tower stage selected when the panel was filled).
    int floor() const { return _floor; }

private:
    int _floor = 0;
};

}  // namespace game::puzzle
