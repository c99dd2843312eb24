#pragma once
// Two small popups of the town decorations. UISpecialDecoEvent shows an event around one
// special decoration, as a count of draws towards a target or as a row of event stages with
// a reward for completing them all; UIPopupBuildingUnlock is a notice closed by any tap.
// Whoever opens them fills their static settings first.

#include <memory>
#include <string>
#include <vector>

#include "game/ui/ui_base.h"

struct WorldtownvariationdataSQLData;

enum E_SPECIAL_DECO_EVENT_TYPE {
    E_SPECIAL_DECO_EVENT_TYPE_NONE = 0,
    E_SPECIAL_DECO_EVENT_TYPE_GACHA = 1,
    E_SPECIAL_DECO_EVENT_TYPE_EVENT_STAGE = 2,
};

// One stage of the stage form.
struct EventStageInfo {
    int stageNum = 0;
    bool bCompleted = false;
};

class UISpecialDecoEvent : public UIBase {
public:
    static void Describe(engine::Type<UISpecialDecoEvent>& type);

    static inline E_SPECIAL_DECO_EVENT_TYPE m_eEventType = E_SPECIAL_DECO_EVENT_TYPE_NONE;
    static inline int VariationID = 0;
    static inline int m_nGachaCount = 0;
    static inline int m_nGachaMaxCount = 0;
    static inline std::vector<EventStageInfo> m_EventStageList;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // Whether the reward can be taken: the draw target met, or every stage completed.
    static bool RewardReady();

private:
    void InitGacha();
    void InitEventStages();
    void InitBuilding();

    engine::Ref<engine::Node> objEventStage;
    engine::Ref<engine::Node> objEventStageGrid;
};

class UIPopupBuildingUnlock : public UIBase {
public:
    static void Describe(engine::Type<UIPopupBuildingUnlock>& type);

    // The variation concerned, for whoever opens the notice.
    static inline std::shared_ptr<const WorldtownvariationdataSQLData> sqlData;

    void OnClicked(engine::Node* obj, int SlotNum) override;
};
