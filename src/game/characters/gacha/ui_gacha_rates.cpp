/*
 * Turns a server response of character draw ratios into sorted list rows for two popups, one
 * showing the normal and premium draws separately and one merging several kinds into a single
 * list. In both, SetInfo copies the rows out of the response into member vectors, sorts them, and
 * hands them to a scroll view whose callback writes each row when asked. That callback keeps a
 * pointer to the vector, so the vector must outlive the list's use of it. In the two-draw popup
 * InitUI has to run before SetInfo, because it finds the scroll views that SetInfo fills.
 */
#include "game/characters/gacha/ui_gacha_rates.h"

#include <algorithm>

#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/panel.h"
#include "engine/values/format.h"
#include "game/core/stable_sort.h"
#include "game/core/user_data_manager.h"
#include "game/ui/yu_utils.h"

namespace en = Velmor::Enum;
using Velmor::Struct::CharacterGachaRatio;

namespace {

// The grade's letter; none for a grade outside N..S.
const char* GradeLetter(int grade) {
    switch (grade) {
        case en::N: return "N";
        case en::C: return "C";
        case en::B: return "B";
        case en::A: return "A";
        case en::S: return "S";
        default: return nullptr;
    }
}

// Gives an empty name when there is no user data or no record for the kind, so a row can still be
// shown.
std::string NameOf(int kind) {
    auto* user = UserDataManager::instance();
    CharacterRef record = user ? user->GetTabelCostumeInfo(kind) : nullptr;
    return record ? YUUtils::GetText(record->charName, false) : std::string();
}

VXUIScrollView* ScrollUnder(UIBase& screen, std::string_view root) {
    engine::Node* node = screen.GetControl(root);
    return node ? node->GetComponentInChildren<VXUIScrollView>(true) : nullptr;
}

// Returns copies, which callers can sort and filter without touching the response. A type the
// response lacks gives an empty list.
std::vector<CharacterGachaRatio> RowsOf(const Velmor::Store::GetCharacterGachaRatiosRes& res, int type) {
    auto it = res.charactergacharatio().find(type);
    if (it == res.charactergacharatio().end()) return {};
    return {it->second.ratios().begin(), it->second.ratios().end()};
}

// The callback captures the address of the vector, not its contents, so callers pass members and
// never a local. equalShareOf is captured by value and stays fixed until the next Fill.
void Fill(engine::Ref<VXUIScrollView> scroll, const std::vector<CharacterGachaRatio>* rows, int equalShareOf) {
    if (!scroll) return;
    scroll->Init(static_cast<int>(rows->size()), [rows, equalShareOf](VXUIListItem* item, int index) {
        // The size is read again on each call, so an index from before the vector shrank is
        // dropped instead of read out of range.
        if (!item || index < 0 || index >= static_cast<int>(rows->size())) return;
        GachaRates::ShowRow(item->GetNode(), (*rows)[index], equalShareOf);
    });
}

}  // namespace

void UIGachaPercentageListitem::Describe(engine::Type<UIGachaPercentageListitem>& type) { type.Base<VXUIListItem>(); }
MABREL_COMPONENT(UIGachaPercentageListitem)

// ---- rows ------------------------------------------------------------------------------------------

void GachaRates::Sort(std::vector<CharacterGachaRatio>& rows) {
    // Equal rows keep the server's order.
    StableSortBy(rows, [](const CharacterGachaRatio& a, const CharacterGachaRatio& b) {
        // The larger grade value comes first; the id digits below only decide within one grade.
        if (a.grade() != b.grade()) return a.grade() > b.grade();
        // The tens digit of the id decides next, ascending: 1203145 gives 45 / 10 = 4 and goes
        // ahead of 1200250, which gives 5, whatever their higher digits.
        const int tensA = (a.charitemuid() % 100) / 10, tensB = (b.charitemuid() % 100) / 10;
        if (tensA != tensB) return tensA < tensB;
        // Last come the three digits above the lowest two: 1203145 gives 3145 / 100 = 31. The
        // units digit is never compared, so 1203141 and 1203145 count as equal.
        return (a.charitemuid() % 100000) / 100 < (b.charitemuid() % 100000) / 100;
    });
}

// A positive equalShareOf replaces the row's own ratio with an even split: 8 gives 12.50%, 3 gives
// 33.33%. Zero selects the row's ratio and also keeps the division from meeting a zero.
std::string GachaRates::RateText(const CharacterGachaRatio& row, int equalShareOf) {
    // The equal share is worked in single precision, as the grade-A view always showed it.
    const double rate = equalShareOf > 0 ? static_cast<double>(100.0f / static_cast<float>(equalShareOf)) : row.ratio();
    return engine::Format("{0:0.00}%", rate);
}

void GachaRates::ShowRow(engine::Node* row, const CharacterGachaRatio& ratio, int equalShareOf) {
    if (!row) return;
    if (const char* letter = GradeLetter(ratio.grade())) UIBase::SetLabelText(row, "Label_Grade", std::string(letter));
    UIBase::SetLabelText(row, "Label_CharacterName", NameOf(ratio.charitemuid()));
    UIBase::SetLabelText(row, "Label_Percentage", RateText(ratio, equalShareOf));
    // The mark belongs to the row's own ratio, so it stays off while an equal share is shown.
    UIBase::SetEnable(row, "Sprite_RatioUp", equalShareOf == 0 && ratio.ratioup());
}

// ---- both draws -------------------------------------------------------------------------------------

void UIGachaPercentagePopup::Describe(engine::Type<UIGachaPercentagePopup>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIGachaPercentagePopup)

void UIGachaPercentagePopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", GetText("text_character_gacha_prob_1"));
    SetLabelText("Label_Desc", GetText("text_character_gacha_prob_2"));
    SetLabelText("Label_Info", GetText("text_character_gacha_prob_3"));
    SetLabelText("Label_NormalGachaTitle", GetText("text_character_gacha_normal"));
    SetLabelText("Label_PremiumGachaTitle", GetText("text_character_gacha_premium"));
    for (const char* name : {"Label_NormalGrade", "Label_PremiumGrade"})
        SetLabelText(name, GetText("text_character_manage_9"));
    for (const char* name : {"Label_NormalCharacterName", "Label_PremiumCharacterName"})
        SetLabelText(name, GetText("text_character_gacha_prob_6"));
    for (const char* name : {"Label_NormalPercentage", "Label_PremiumPercentage"})
        SetLabelText(name, GetText("text_character_gacha_prob_5"));
    for (const char* name : {"Label_ShowAGrade", "Label_ShowAllGrade"}) SetLabelText(name, GetText("newcharac_fix_a"));
    // The popup opens on all grades, so only the button leading to the grade-A view is visible.
    // ShowPremium keeps exactly one of the two active.
    SetActive("Button_ShowAGrade", true);
    SetActive("Button_ShowAllGrade", false);
    scrollNormal = engine::Ref<VXUIScrollView>(ScrollUnder(*this, "NormalGachaListViewRoot"));
    scrollPremium = engine::Ref<VXUIScrollView>(ScrollUnder(*this, "PremiumGachaListViewRoot"));
}

void UIGachaPercentagePopup::SetInfo(const Velmor::Store::GetCharacterGachaRatiosRes& res) {
    lstNormal = RowsOf(res, en::NORMAL_GACHA);
    lstPremium = RowsOf(res, en::PREMIUM_GACHA);
    GachaRates::Sort(lstNormal);
    GachaRates::Sort(lstPremium);
    // Cleared first because copy_if appends; a second SetInfo would otherwise pile new rows onto
    // the old ones. Filtering after the sort lets the grade-A list inherit its order.
    lstGradeA.clear();
    std::copy_if(lstPremium.begin(), lstPremium.end(), std::back_inserter(lstGradeA),
                 [](const CharacterGachaRatio& r) { return r.grade() == en::A; });
    Fill(scrollNormal, &lstNormal, 0);
    Fill(scrollPremium, &lstPremium, 0);
}

// Switches the premium list between all rows and grade A alone, using the vectors SetInfo
// prepared, so no new response is needed. The normal list is not touched.
void UIGachaPercentagePopup::ShowPremium(bool gradeA) {
    _gradeA = gradeA;
    SetActive("Button_ShowAGrade", !gradeA);
    SetActive("Button_ShowAllGrade", gradeA);
    if (!scrollPremium) return;
    scrollPremium->RemoveAll();
    // The clip offset back to zero with the view's own move, which takes the view back to where
    // it stood when the popup first showed its rows; zeroing the offset alone, or a reset of the
    // empty view, would leave the new rows shifted under their frame.
    if (auto* panel = scrollPremium->GetNode()->GetComponent<engine::UIPanel>())
        scrollPremium->MoveRelative(panel->ClipOffset());
    const auto* rows = gradeA ? &lstGradeA : &lstPremium;
    // The list's own size is the divisor, so 8 grade-A rows each show 12.50%, their chance within
    // the grade rather than in the whole draw. An empty list passes 0, but then there is no row to
    // write.
    Fill(scrollPremium, rows, gradeA ? static_cast<int>(lstGradeA.size()) : 0);
}

void UIGachaPercentagePopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close")
        OnCloseUI();
    else if (name == "Button_ShowAGrade")
        ShowPremium(true);
    else if (name == "Button_ShowAllGrade")
        ShowPremium(false);
}

// ---- one ticket ------------------------------------------------------------------------------------------

void UIGachaPercentageByType::Describe(engine::Type<UIGachaPercentageByType>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIGachaPercentageByType)

void UIGachaPercentageByType::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", GetText("text_character_gacha_prob_1"));
    SetLabelText("Label_Desc", GetText("text_character_gacha_prob_2"));
    SetLabelText("Label_Grade", GetText("text_character_manage_9"));
    SetLabelText("Label_CharacterName", GetText("text_character_gacha_prob_6"));
    SetLabelText("Label_Percentage", GetText("text_character_gacha_prob_5"));
}

// The ticket chooses only the title and info texts; the rows come from whichever of the listed
// kinds the response carries.
void UIGachaPercentageByType::SetInfo(const Velmor::Store::GetCharacterGachaRatiosRes& res,
                                      Velmor::Enum::CharacterGachaTicketItemSId ticketID) {
    lstRatio.clear();
    _ticketID = ticketID;
    // The protocol's map has no order: the listed kinds are read in this one.
    for (int type : {10001, 10002, 20001, 20005, 20002, 20003, 20004}) {
        auto rows = RowsOf(res, type);
        lstRatio.insert(lstRatio.end(), rows.begin(), rows.end());
    }
    const char* title = nullptr;
    const char* info = nullptr;
    if (ticketID == en::NORMAL_TICKET) {
        title = "text_character_gacha_normal", info = "text_character_gacha_prob_3_2";
    } else if (ticketID == en::PREMIUM_TICKET) {
        title = "text_character_gacha_premium", info = "text_character_gacha_prob_3_2";
    } else if (ticketID >= en::KOBBLE_FIX_TICKET && ticketID <= en::BORVIK_FIX_TICKET) {
        title = "text_popup_characterticket_1", info = "text_popup_characterticket_2";
    }
    if (title) {
        SetLabelText("Label_GachaTitle", GetText(title));
        SetLabelText("Label_Info", GetText(info));
    }
    GachaRates::Sort(lstRatio);
    // Filled only after the sort, since the callback reads lstRatio in place. The view is looked
    // up on each call, so this popup holds no reference to it.
    if (auto* scroll = ScrollUnder(*this, "GachaListViewRoot")) Fill(engine::Ref<VXUIScrollView>(scroll), &lstRatio, 0);
}

void UIGachaPercentageByType::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj && obj->Name() == "Button_Close") OnCloseUI();
}
