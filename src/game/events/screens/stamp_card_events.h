#pragma once
// The stamp cards that fill as the player plays: the main-stage card (a stamp and a reward for
// each listed stage, paid by the clear itself), the sticker card (eight target stages, then a
// messenger sticker package in the messenger's shop) and the item card (three stage items used,
// then one reward claimed here). The item card also opens from its banner over the item shop.

#include <string>
#include <string_view>

#include "game/events/screens/event_screen.h"

namespace Velmor::Event {
class MainStageClearStampEvent_EnterRes;
class MainStageClearStampEvent_EnterRes_StageInfo;
class OvvoStickerStageStampEvent_EnterRes;
class ItemStampEvent_EnterRes;
}  // namespace Velmor::Event

class UIMainStageClearStampEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::MainStageClearStampEvent_EnterRes;
    static void Describe(engine::Type<UIMainStageClearStampEvent>& type);
    const EventRow& Row() const override;
    static bool RequestEnter();
    void SetInfo(const EnterRes& res);
    void UpdateListItem(engine::Node* slot, const Velmor::Event::MainStageClearStampEvent_EnterRes_StageInfo& info);
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

class UIStampEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::OvvoStickerStageStampEvent_EnterRes;
    static void Describe(engine::Type<UIStampEvent>& type);
    const EventRow& Row() const override;
    // Opens the card, which asks for its state itself.
    static bool Open();
    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    static constexpr int kStamps = 8;
    // The stamps a card shows: as far as both lists reach, at most eight.
    static int StampCount(int targets, int flags);
    // The messenger's shop page of a sticker package; an id holding anything but letters,
    // digits, '_' and '-' is percent-encoded, so that it stays one path segment.
    static std::string ShopAddress(std::string_view packageId);

private:
    void SendFinish();
    bool _finishing = false;
};

class UIItemStampEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::ItemStampEvent_EnterRes;
    static void Describe(engine::Type<UIItemStampEvent>& type);
    const EventRow& Row() const override;
    static bool RequestEnter();
    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void RequestGetReward();
    void OnClicked(engine::Node* obj, int SlotNum) override;

    static constexpr int kStamps = 3;
    static bool RewardReady(int usedItemCnt, bool isRewarded) { return usedItemCnt == kStamps && !isRewarded; }

private:
    void SetRewardButton(bool on);
};

// The item card's banner: the item shop places it while the event runs, and its button opens
// the card.
class UIItemStampBanner : public UIBase {
public:
    static void Describe(engine::Type<UIItemStampBanner>& type);
    void OnClicked(engine::Node* obj, int SlotNum) override;
};
