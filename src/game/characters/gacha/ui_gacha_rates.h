#pragma once
// The draw-rate popups. UIGachaPercentagePopup ("UI_GachaPercentagePopup"), opened from the
// gacha's help button, lists the normal and the premium draw side by side and can switch the
// premium list to the equal shares of the guaranteed A-grade card; UIGachaPercentageByType
// ("UI_GachaPercentageByType") lists one ticket's or one sale package's rates. Their openers
// hand them the server's rates; neither sends a request. Rows: grade, name, rate, boost mark.

#include <vector>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "game/ui/ui_base.h"
#include "game/ui/vx_scroll_view.h"

namespace Velmor::Store {
class GetCharacterGachaRatiosRes;
}

// The row component of both lists.
class UIGachaPercentageListitem : public VXUIListItem {
public:
    static void Describe(engine::Type<UIGachaPercentageListitem>& type);
};

struct GachaRates {
    // Higher grade first, then the smaller tens digit of the kind, then its hundreds; rows
    // equal in all three keep their order.
    static void Sort(std::vector<Velmor::Struct::CharacterGachaRatio>& rows);
    // "{0:0.00}%" of the row's rate, or of an equal share among `equalShareOf` rows.
    static std::string RateText(const Velmor::Struct::CharacterGachaRatio& row, int equalShareOf = 0);
    static void ShowRow(engine::Node* row, const Velmor::Struct::CharacterGachaRatio& ratio, int equalShareOf);
};

class UIGachaPercentagePopup : public UIBaseOf<UIGachaPercentagePopup> {
public:
    static void Describe(engine::Type<UIGachaPercentagePopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetInfo(const Velmor::Store::GetCharacterGachaRatiosRes& res);

    std::vector<Velmor::Struct::CharacterGachaRatio> lstNormal;
    std::vector<Velmor::Struct::CharacterGachaRatio> lstPremium;
    std::vector<Velmor::Struct::CharacterGachaRatio> lstGradeA;  // the A rows of lstPremium
    engine::Ref<VXUIScrollView> scrollNormal;
    engine::Ref<VXUIScrollView> scrollPremium;

private:
    void ShowPremium(bool gradeA);
    bool _gradeA = false;
};

class UIGachaPercentageByType : public UIBaseOf<UIGachaPercentageByType> {
public:
    static void Describe(engine::Type<UIGachaPercentageByType>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetInfo(const Velmor::Store::GetCharacterGachaRatiosRes& res,
                 Velmor::Enum::CharacterGachaTicketItemSId ticketID);

    std::vector<Velmor::Struct::CharacterGachaRatio> lstRatio;
    Velmor::Enum::CharacterGachaTicketItemSId _ticketID = Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED;
};
