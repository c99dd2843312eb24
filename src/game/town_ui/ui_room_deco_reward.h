#pragma once
// The room-decoration event's collection rewards: one row per goal (a number of owned
// stickers over both rooms), claimable once reached, and the popup that lists what a claim
// gave. The event screen's sticker counter opens the list through RequestEnter.

#include <vector>

#include "common/Struct.pb.h"
#include "content/Mission.pb.h"
#include "game/ui/ui_base.h"

class UIRoomDecoRewardPopup : public UIBaseSingleton<UIRoomDecoRewardPopup> {
public:
    static void Describe(engine::Type<UIRoomDecoRewardPopup>& type);

    static constexpr float kFadeWait = 0.3f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kHiddenAlpha = 0.01f;

    static void RequestEnter();
    static void ReuqestReward(int rewardId);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // A list that goes while its rows fade in gives back the UI input the fade took.
    void OnDestroy() override;

    // With a reply: the rewards sorted by goal; in every case the rows are drawn.
    void SetReward(const Velmor::Mission::StickerDeco_GetRewardListRes* res);
    void SetRewarded(int rewardId);

    // The scroll bar's target for rewards ordered by goal: the lowest unclaimed goal, counted
    // from the highest one, into view.
    static float ScrollTarget(const std::vector<Velmor::Struct::StickerDecoReward>& sorted);

    const std::vector<Velmor::Struct::StickerDecoReward>& rewards() const { return lstRewards; }

private:
    engine::Routine FadeIn(float scrollValue);
    void HoldUIInput(bool hold);

    std::vector<Velmor::Struct::StickerDecoReward> lstRewards;
    engine::Ref<engine::Node> scroll;
    bool _fadeHoldsInput = false;
};

class UIRoomDecoRewardResultPopup : public UIBase {
public:
    static void Describe(engine::Type<UIRoomDecoRewardResultPopup>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetReward(const Velmor::Mission::StickerDeco_RewardRes& res);
};

// The event's welcome, shown by the lobby after the login at most once a month while the
// event runs; its confirm button opens the event screen.
class UIRoomDecoWelcomePopup : public UIBase {
public:
    static void Describe(engine::Type<UIRoomDecoWelcomePopup>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

// The counter in the board's HUD during an event stage: the silver bells its clear gives.
// The HUD makes it from "RoomDecoIngameInfo" and decides when it shows.
class UIRoomDecoIngameInfo : public UIBase {
public:
    static void Describe(engine::Type<UIRoomDecoIngameInfo>& type);

    void SetInfo();
};
