#pragma once
// The dessert event's screen: eight stages, each making one of its material, and the bakery
// that turns one of every material into a set, exchanged for the event's reward while
// exchanges remain.

#include <memory>
#include <vector>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

class UIDessertEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::CollectMaterialsNCreateSetEvent_EnterRes;

    static void Describe(engine::Type<UIDessertEvent>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();
    // The open dessert screen, while one stands.
    static UIDessertEvent* Instance();

    void InitUI() override;
    void OnDestroy() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // After the package was bought: its button goes.
    void PurchasedPackage();

    // ---- rules, apart from the drawing ---------------------------------------------------------
    // The sets the materials make: the smallest count, -1 with no material read.
    static int SetsOf(const EnterRes& res);
    enum class Claim { AllClaimed, NoSet, Claimable };
    static Claim ClaimState(const EnterRes& res);
    static engine::Vec3 CellPosition(int index);

    int dessertCount = -1;

private:
    void RequestGameStartPopup(int stageNo);
    void RequestGetReward();
    void RequestRefreshInfo();

    std::shared_ptr<EnterRes> _res;
    std::vector<engine::Ref<engine::Node>> lstObjIngredient;
};
