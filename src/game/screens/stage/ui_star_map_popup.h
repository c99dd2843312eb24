#pragma once
// The star map: every main stage eight to a page with its stars, the player's star total,
// a filter between all stages and those still short of three stars, and a replay of any open
// stage (the stage then counts as a star stage). The map asks the server for the whole strip
// once when it opens; one replay request is in flight at a time.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"
#include "game/ui/vx_scroll_view.h"

namespace Velmor::Game {
class EnterMainStageStarMapRes;
}

enum class StarMapType : int { All = 0, UNCOMP = 1 };

// The stamp card's mark on a stage button ("UI_StarMapStageEvent", made on first use).
class UIStarMapStageEvent : public engine::Component {
public:
    static void Describe(engine::Type<UIStarMapStageEvent>& type);
    static void SetEvent(engine::Node* parent, int stage);
    static UIStarMapStageEvent* GetNode(engine::Node* parent);
    // "StampEvent" shows on the stage the cached stamp-card push names; the push stays.
    void UpdateOvvoStickerStageStampEvent(int stage);
};

// Marks the pages of the star map's strip: only items of this class are filled.
class UIStarMapListItem : public VXUIListItem {
public:
    static void Describe(engine::Type<UIStarMapListItem>& type);
};

class UIStarMapPopup : public UIBaseOf<UIStarMapPopup> {
public:
    static void Describe(engine::Type<UIStarMapPopup>& type);
    static constexpr int kStagesPerPage = 8;
    static constexpr int kUncompMinSlots = 20;
    static constexpr int kProgressWidth = 620;
    static constexpr float kPagesPerScreen = 2.5f;
    // The stage to celebrate when the town is entered after a star-stage play; 0 for none.
    static inline int preStage = 0;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

    void SetStarMapInfo(const Velmor::Game::EnterMainStageStarMapRes& res);
    void SetMapType(StarMapType type);
    StarMapType mapType() const { return _mapType; }
    int PageCount() const;
    // The page the strip was last brought to (the focus stage's page less one, from -1).
    int TargetPage() const { return _targetPage; }
    // The strip's fill callback: one page of eight stages.
    void SetMapInfo(VXUIListItem* item, int index);
    void RequestReadyMainStage(int stageNo);

    struct Stage {
        int stageNo = 0, starQty = 0;
    };
    int badgeId = 0, starQty = 0, lastStage = 0;
    std::vector<Stage> lstStageInfo, lstUnComStageInfo;

private:
    void RequetEnterMainStageStarMapReq();
    void RefreshAndSortMapList();
    void ShowStarInfo();
    void UpdateMapListIem(VXUIListItem* item, int index);
    void FillSlot(engine::Node* button, int position);
    void BindStageButton(engine::Node* button, int stageNo);
    // Brings the strip to the target page once its panel exists.
    void PlaceList();
    // The stage just played, cheered once; the map takes no taps meanwhile.
    engine::Routine showPlayStageEff(engine::Ref<engine::Node> objStage);

    engine::Ref<VXUIScrollView> m_mapScrollView;
    StarMapType _mapType = StarMapType::All;
    int _targetPage = 0;
    bool _readyInFlight = false;
};
