/*
 * Runs the popup in which the player fills the numbered positions of a squad from a deck of owned
 * cards, one tab at a time. A tap arrives in OnClicked, which tells tabs, cards and slots apart by
 * node name; a chosen card passes through the detail popup to ChooseCard and then, at once or
 * after a slot tap, to RequestEquip. The squad map, the picked card and the curtain flag are the
 * shared state that the slots, the deck's check marks and the taps depend on. Slots and deck are
 * redrawn once the server has answered, and input is held while a request is under way.
 */
#include "game/screens/stage/ui_popup_challenge_successive_victories_change.h"

#include <algorithm>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/character_cards.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/yu_utils.h"

namespace {

constexpr const char* kTemplate = "UI_PopupChallengeSuccessiveVictoriesChange";
// These prefixes tie nodes to numbers: the code names each slot copy with the first, and OnClicked
// reads the number back from all three. A changed prefix must still match the node names, or taps
// on those nodes are ignored.
constexpr const char* kSlotPrefix = "EquippedFriends_";
constexpr const char* kCardPrefix = "CharCardDeck_";
constexpr const char* kTabPrefix = "Button_CharSelect_";
constexpr int kCardsPerPage = 10;
constexpr int kCardPool = 20;
// A figure on the shelf stands whole inside its 160 x 190 slot, above the grade shelf.
constexpr float kSlotCharacterScale = 0.78f;
constexpr float kSlotCharacterLift = 0;
// The skill mark sits on the figure's head, but never above the slot's top corner, where
// the popup's title ribbon begins.
constexpr float kSkillIconHeightShare = 0.8f;
// Used when the figure's node has no render component to measure. It equals the top limit, so the
// icon then stands at 66.
constexpr float kSkillIconDefaultY = 66;
// A first height for the icon, used with x at 0 until UpdateCharacterHeights sets the final place
// a frame later.
constexpr float kSkillIconY = 23;
constexpr float kSkillIconTopY = 66;
constexpr float kSkillIconX = 52;
constexpr float kPlaceSpecialPause = 1;

using Velmor::Enum::CharacterGrade;

// The number after a name's prefix, or -1.
int NumberAfter(const std::string& name, std::string_view prefix) {
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // starts-with test.
    if (name.rfind(prefix, 0) != 0) return -1;
    try {
        // "Button_CharSelect_3" gives 3. A name with no number after the prefix, or one too large
        // for an int, makes stoi throw and ends as -1, which callers rule out by testing for 0 or
        // more.
        return std::stoi(name.substr(prefix.size()));
    } catch (const std::exception&) {
        return -1;
    }
}

// Whether a figure stands in the render texture.
bool Drawn(const UICharacterRenderTexture* render) { return render && render->Player(); }

}  // namespace

void UIPopupChallengeSuccessiveVictoriesChange::Describe(
    engine::Type<UIPopupChallengeSuccessiveVictoriesChange>& type) {
    type.Base<UIBase>();
}

// Creates the popup and only then hands it the squad. The result is null when there is no UI
// manager or when the created object is not this popup.
UIPopupChallengeSuccessiveVictoriesChange* UIPopupChallengeSuccessiveVictoriesChange::RequestEnter(
    const std::map<int, CharacterRef>& squad) {
    UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr;
    if (!ui) return nullptr;
    auto* popup = dynamic_cast<UIPopupChallengeSuccessiveVictoriesChange*>(
        ui->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, true));
    if (popup) popup->SetEquipedCharacterInfo(squad);
    return popup;
}

void UIPopupChallengeSuccessiveVictoriesChange::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_straight_challenge_squad_title"));
    SetLabelText("Label_Curtain", YUUtils::GetText("text_straight_challenge_desc_9"));
    SetLabelText("LabeL_Info", YUUtils::GetText("text_straight_challenge_desc_16"));
    for (int n = 1; n <= kSpecialTab; ++n) {
        engine::Node* tab = GetControl(engine::Format("Button_CharSelect_{0}", n));
        if (!tab) continue;
        // The tabs before the last take a numbered key, so tab 2 asks for "char_90000120"; the
        // last tab has a key of its own.
        std::string key = n < kSpecialTab ? engine::Format("char_900001{0}0", n) : "text_180_new_character_category";
        UIBase::SetLabelText(tab, "Label_CharSelect", YUUtils::GetText(key));
        lstGoCard.emplace_back(tab);
    }
    objEquipedCharacterListGroup = engine::Ref<engine::Node>(GetControl("EquipedCharacterListGroup"));
    objEquipCharacterOri = engine::Ref<engine::Node>(GetControl("EquipedCharacter_Ori"));
    // The original serves only as the pattern for the slots and stays hidden;
    // UpdateEquippedFriends switches on each copy it makes.
    if (objEquipCharacterOri) objEquipCharacterOri->SetActive(false);
    if (engine::Node* grid = GetControl("EquipedCharacterGrid"))
        equipedCharacterGrid = engine::Ref<engine::UIGrid>(grid->GetComponent<engine::UIGrid>());

    objCharacterCardListRoot = engine::Ref<engine::Node>(GetControl("ListViewRoot"));
    m_CharacterCardList.uiRoot = this;
    m_CharacterCardList.ListOriName = "ListViewOri";
    m_CharacterCardList.BtnName = "CharCardDeck";
    m_CharacterCardList.ListGridName = "Grid";
    m_CharacterCardList.ScrollViewName = "ListView";
    m_CharacterCardList.MaxObjectInPage = kCardsPerPage;
    m_CharacterCardList.m_bRestrictInPanelCustom = true;
    // The list fills its rows through this callback, which holds a bare pointer to the popup;
    // OnDestroy calls Uninit on the list before the base class is torn down.
    m_CharacterCardList.setInfo = [this](engine::Node* row, UIListBaseInfo& info) { SetCharacterCardInfo(row, info); };
    if (objCharacterCardListRoot) m_CharacterCardList.Init(objCharacterCardListRoot.Get(), kCardPool);
    showCurtain(false);
    SetActive("Button_FullTouch", false);
    SetActive("Popup_Info", false);
    ResultUI::BindAnimations(GetNode());
    StartRoutine(SelectFirstTab());
}

// The first deck is built one delayed call after the set-up, once the squad has arrived.
engine::Routine UIPopupChallengeSuccessiveVictoriesChange::SelectFirstTab() {
    co_await engine::NextFrame();
    nCurSortFriend(1);
}

// The flag is up only during the pause between the two requests of a move. If the popup goes away
// then, input is given back here; a hold made by a request is ended by that request's own
// handlers.
void UIPopupChallengeSuccessiveVictoriesChange::OnDestroy() {
    if (_pauseHoldsInput) {
        _pauseHoldsInput = false;
        if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(true);
    }
    m_CharacterCardList.Uninit();
    UIBaseOf<UIPopupChallengeSuccessiveVictoriesChange>::OnDestroy();
}

// Pressing the current tab again only renews the highlight and leaves the deck and its scroll
// position alone. The new tab is stored before RefreshCards because the filter reads it from the
// field.
void UIPopupChallengeSuccessiveVictoriesChange::nCurSortFriend(int tab) {
    if (tab != m_nCurSortFriend) {
        m_nCurSortFriend = tab;
        RefreshCards();
        // RefreshCards passes the unchanged sort mode, which does not move the scroll, so a tab
        // change sends the new deck to its start here.
        if (auto* scroll = m_CharacterCardList.GetScrollView()) scroll->ResetPosition();
    }
    UpdateSorting();
}

// The flag is more than a record of the picture: OnClicked accepts a slot tap only while it is
// set.
void UIPopupChallengeSuccessiveVictoriesChange::showCurtain(bool on) {
    _showCurtain = on;
    SetActive("Anchor_Curtain", on);
}

// Replaces the whole squad. The keys are positions counted from 1, and a position without an entry
// is drawn as empty.
void UIPopupChallengeSuccessiveVictoriesChange::SetEquipedCharacterInfo(const std::map<int, CharacterRef>& squad) {
    dicEquipedCharacter.clear();
    for (const auto& [position, character] : squad) dicEquipedCharacter[position] = character;
    UpdateEquippedFriends();
    m_CharacterCardList.Refresh(true);
}

void UIPopupChallengeSuccessiveVictoriesChange::UpdateSorting() {
    for (size_t i = 0; i < lstGoCard.size(); ++i) {
        engine::Node* tab = lstGoCard[i].Get();
        if (!tab) continue;
        // The entry at index i stands for tab i + 1, so with tab 3 current the entry at index 2 is
        // lit.
        bool current = static_cast<int>(i) + 1 == m_nCurSortFriend;
        UIBase::SetEnable(tab, "Sprite_CharSelect", current);
        UIBase::SetLabelTint(tab, "Label_CharSelect", GetColorFromString(current ? "FFFFFF" : "868686"));
    }
}

void UIPopupChallengeSuccessiveVictoriesChange::RefreshCards() {
    engine::Log::Info("RefreshCards");
    SortCardAndRefresh(m_eSortMode);
}

// Each key counts only when all earlier ones are equal: a new card of a low grade still comes
// before an older card of a high one. Two cards equal in every key give false both ways round,
// which CardsOfTab uses to detect a tie.
bool UIPopupChallengeSuccessiveVictoriesChange::CardBefore(const CharacterCostumeInfo& a,
                                                           const CharacterCostumeInfo& b) {
    if (a.isNew != b.isNew) return a.isNew;
    if (a.charGrade != b.charGrade) return a.charGrade > b.charGrade;
    bool am = a.charType == Velmor::Enum::LV_UP_MATERIAL, bm = b.charType == Velmor::Enum::LV_UP_MATERIAL;
    // Within one grade, level-up material comes before other cards whatever their levels.
    if (am != bm) return am;
    if (a.charLevel != b.charLevel) return a.charLevel > b.charLevel;
    if (a.charExp != b.charExp) return a.charExp > b.charExp;
    if (a.charType != b.charType) return a.charType < b.charType;
    return a.costumeID < b.costumeID;
}

std::vector<CharacterRef> UIPopupChallengeSuccessiveVictoriesChange::CardsOfTab(const std::vector<CharacterRef>& owned,
                                                                                int tab) {
    // Missing cards are filtered out first, so that the order is a strict weak one.
    std::vector<CharacterRef> cards;
    for (const CharacterRef& c : owned) {
        // Only owned cards with an active main skill can join the squad. An id of 0 is ruled out
        // too; RequestEquip sends that value to empty a position.
        if (!c || c->charUUID <= 0 || c->mainSkill.skillType != Velmor::Enum::ACTIVE_SKILL) continue;
        // The whole "tab != 0 && ..." part belongs to the else branch. Tab 0 takes every card
        // left, the special tab only special characters, and any other tab the cards whose type
        // equals its number and which are not special. A special card of type 2 is therefore
        // missing from tab 2.
        if (tab == kSpecialTab ? !c->isSpecialCharacter : tab != 0 && (c->charType != tab || c->isSpecialCharacter))
            continue;
        cards.push_back(c);
    }
    // Ties keep the owned order (a stable sort by the owned position as the last key).
    std::vector<std::pair<size_t, CharacterRef>> ranked;
    for (size_t i = 0; i < cards.size(); ++i) ranked.emplace_back(i, cards[i]);
    // If two equal cards stood at 4 and 7 in the filtered list, neither comes before the other by
    // CardBefore, so the lower index 4 goes first. Without that last key std::sort could swap them
    // from one refresh to the next.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (CardBefore(*a.second, *b.second)) return true;
        if (CardBefore(*b.second, *a.second)) return false;
        return a.first < b.first;
    });
    for (size_t i = 0; i < ranked.size(); ++i) cards[i] = ranked[i].second;
    return cards;
}

// Rebuilds the deck from the user's current cards for the current tab; without user data the deck
// is empty.
void UIPopupChallengeSuccessiveVictoriesChange::SortCardAndRefresh(E_CARD_SORT_MODE mode) {
    E_CARD_SORT_MODE previous = m_eSortMode;
    m_eSortMode = mode;
    auto* user = UserDataManager::instance();
    listFriendsCardInfo =
        CardsOfTab(user ? user->GetFriendsCostumeInfoList(false) : std::vector<CharacterRef>{}, m_nCurSortFriend);
    m_CharacterCardList.Clear();
    for (size_t i = 0; i < listFriendsCardInfo.size(); ++i) {
        auto row = std::make_shared<CharacterCardInfo>();
        // The index is the card's place in the sorted deck, counted from 0. OnClicked uses the
        // number in a card's name to look the row up again.
        row->index = static_cast<int>(i);
        row->cardInfo = listFriendsCardInfo[i];
        m_CharacterCardList.AddInfo(static_cast<int>(i), row);
    }
    m_CharacterCardList.Refresh(true);
    m_CharacterCardList.RefreshScrollView();
    if (previous != mode)
        if (auto* scroll = m_CharacterCardList.GetScrollView()) scroll->ResetPosition();
}

// Call this after the squad has changed. The slots are drawn anew and the check marks follow,
// while the deck keeps its order because nothing is sorted again.
void UIPopupChallengeSuccessiveVictoriesChange::RedrawSlotsAndDeck() {
    UpdateEquippedFriends();
    // A refresh fills again only the rows marked for it.
    for (int i = 0; i < m_CharacterCardList.GetInfoCount(); ++i)
        if (UIListBaseInfo* row = m_CharacterCardList.GetInfo(i)) row->isDirty = true;
    m_CharacterCardList.Refresh(false);
}

void UIPopupChallengeSuccessiveVictoriesChange::SetCharacterCardInfo(engine::Node* row, UIListBaseInfo& info) {
    auto* card = dynamic_cast<CharacterCardInfo*>(&info);
    if (!card || !card->cardInfo || !row) return;
    const CharacterCostumeInfo& c = *card->cardInfo;
    // The mark goes by the card's own id, so a second copy of the same costume is not ticked.
    // PlaceSelected compares costumes instead.
    bool inSquad = std::any_of(dicEquipedCharacter.begin(), dicEquipedCharacter.end(),
                               [&](const auto& entry) { return entry.second && entry.second->charUUID == c.charUUID; });
    UIBase::SetEnable(row, "Sprite_Check", inSquad);
    for (const char* hidden : {"Progress_Exp", "Texture_GaugeEffect", "Sprite_Lock"})
        UIBase::SetEnable(row, hidden, false);
    // The card's portrait: the character's own figure (the bundles carry no portrait pictures).
    bool drawn = Drawn(UIBase::SetSpineCharacterRenderTexture(row, "Texture_Char", c.spinePath, 0.8f, false));
    UIBase::SetEnable(row, "Texture_Char", drawn);
    UIBase::SetEnable(row, "Sprite_NoChar", !drawn);  // a figure the bundles lack
    bool material = c.charType == Velmor::Enum::LV_UP_MATERIAL;
    for (const char* shown : {"Label_CardLevel", "SkillGroup_1", "SkillGroup_2", "SkillGroup_3"})
        UIBase::SetEnable(row, shown, !material);
    UIBase::SetEnable(row, "Label_MaterialLevel", material);
    ShowMyCardInfo(row, c.charLevel, c.charGrade);
    // Main, sub and bonus skills in the three frames, each with its own icon; a frame left
    // over shows the empty skill.
    UIBase::SetSkillTypeIconSprite(row, c.mainSkill, c.subSkill, c.lstBonusSkill);
}

// The row wears the character screens' card face.
void UIPopupChallengeSuccessiveVictoriesChange::ShowMyCardInfo(engine::Node* row, int level, int grade) {
    CharacterCards::ShowMyCardInfo(row, level, grade);
}

// Slots are made on the first call and reused afterwards, so both branches below must set
// everything that the other may have left behind.
void UIPopupChallengeSuccessiveVictoriesChange::UpdateEquippedFriends() {
    engine::Node* grid = equipedCharacterGrid ? equipedCharacterGrid->GetNode() : nullptr;
    for (int n = 1; n <= kPositions; ++n) {
        engine::Node* slot = dicEquippedFriendsObj.contains(n) ? dicEquippedFriendsObj[n].Get() : nullptr;
        if (!slot && objEquipCharacterOri && grid) {
            slot = engine::Instantiate(*objEquipCharacterOri, grid, false);
            slot->SetLocalScale(engine::Vec3(1, 1, 1));
            slot->SetActive(true);
            slot->SetName(kSlotPrefix + std::to_string(n));
            // The copy is itself the button: it reports to this popup with its position.
            if (auto* press = slot->GetComponent<engine::UIButton>()) {
                press->SetSlot(n);
                // The callback can run long after this loop, so it holds checked references and
                // does nothing once the popup or the slot is gone.
                engine::Ref<UIPopupChallengeSuccessiveVictoriesChange> self(this);
                engine::Ref<engine::Node> tapped(slot);
                press->onClick.Add(engine::Callback<>(this, [self, tapped, n] {
                    if (self && tapped) self->OnClicked(tapped.Get(), n);
                }));
            }
            dicEquippedFriendsObj[n] = engine::Ref<engine::Node>(slot);
            RegisterChildren(slot);
        }
        if (!slot) continue;
        auto it = dicEquipedCharacter.find(n);
        CharacterRef character = it == dicEquipedCharacter.end() ? nullptr : it->second;
        if (character) {
            engine::Node* icon = slot->FindDeep("Sprite_SkillIcon", true);
            // An empty position hides the icon, so it is switched on again before the skill type
            // decides whether it stays.
            if (icon) icon->SetActive(true);
            int type = character->mainSkill.skillType;
            engine::Log::Info("squad position {} skill type {}", n, type);
            // Types below BONUS_RATE_SKILL show no mark, an active skill gets its own sprite, and
            // other types keep the icon as it is.
            if (type < Velmor::Enum::BONUS_RATE_SKILL) {
                if (icon) icon->SetActive(false);
            } else if (type == Velmor::Enum::ACTIVE_SKILL && icon) {
                UIBase::SetSprite(slot, "Sprite_SkillIcon", UIGameStart::SkillTypeSprite(character->mainSkill.skillID));
                icon->SetLocalPosition(engine::Vec3(0, kSkillIconY, 0));
            }
            // The shelf takes the grade's colour; A and S stand on the shining shelf.
            UIBase::SetGachaGradeSpr(slot, character->charGrade);
            UIBase::SetEnable(slot, "Texture_Char", true);
            bool drawn = Drawn(UIBase::SetSpineCharacterRenderTexture(slot, "Texture_Char", character->spinePath,
                                                                      kSlotCharacterScale, true, engine::Vec3(0, 0, 0),
                                                                      engine::Vec3(0, kSlotCharacterLift, 0)));
            UIBase::SetEnable(slot, "Texture_Char", drawn);
            UIBase::SetEnable(slot, "Sprite_NoChar", !drawn);
        } else {
            // An empty position hides both the figure and the "no character" picture, which is
            // kept for a character whose figure could not be drawn.
            UIBase::SetEnable(slot, "Texture_Char", false);
            UIBase::SetEnable(slot, "Sprite_NoChar", false);
            UIBase::SetEnable(slot, "Sprite_GradeLow", true);
            UIBase::SetSprite(slot, "Sprite_GradeLow", "img_cardSelect_shelf_no");
            UIBase::SetEnable(slot, "Sprite_Grade", false);
            UIBase::SetEnable(slot, "Sprite_SkillIcon", false);
        }
    }
    if (equipedCharacterGrid) equipedCharacterGrid->Reposition();
    StartRoutine(UpdateCharacterHeights());
}

// The skill icon stands on the character's head, once the figures have their size.
engine::Routine UIPopupChallengeSuccessiveVictoriesChange::UpdateCharacterHeights() {
    co_await engine::NextFrame();
    for (int n = 1; n <= kPositions; ++n) {
        auto it = dicEquippedFriendsObj.find(n);
        engine::Node* slot = it == dicEquippedFriendsObj.end() ? nullptr : it->second.Get();
        engine::Node* figure = slot ? slot->FindDeep("Texture_Char", true) : nullptr;
        engine::Node* icon = slot ? slot->FindDeep("Sprite_SkillIcon", true) : nullptr;
        if (!figure || !icon) continue;
        auto* render = figure->GetComponent<UICharacterRenderTexture>();
        // A figure 70 high puts the icon at 56; one 100 high would give 80, which the limit on the
        // next lines brings down to 66.
        float height = render ? render->GetSize().y * kSkillIconHeightShare : kSkillIconDefaultY;
        engine::Vec3 p = icon->LocalPosition();
        icon->SetLocalPosition(engine::Vec3(kSkillIconX, std::min(height, kSkillIconTopY), p.z));
    }
}

// Each matching branch returns, so a tap has one effect, and a name that fits none is left to the
// base class call.
void UIPopupChallengeSuccessiveVictoriesChange::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    if (int tab = NumberAfter(name, kTabPrefix); tab >= 0) return nCurSortFriend(tab);
    if (int index = NumberAfter(name, kCardPrefix); index >= 0) {
        auto* card = dynamic_cast<CharacterCardInfo*>(m_CharacterCardList.GetInfo(index));
        if (!card || !card->cardInfo) return;
        // The callback keeps the character and not the row, because a rebuilt deck clears its rows
        // while the detail popup may still be open.
        CharacterRef chosen = card->cardInfo;
        engine::Ref<UIPopupChallengeSuccessiveVictoriesChange> self(this);
        ShowCharInfo(*card, [self, chosen] {
            if (self) self->ChooseCard(chosen);
        });
        return;
    }
    if (int position = NumberAfter(name, kSlotPrefix); position >= 0) {
        // Outside the curtain step a slot tap does nothing.
        if (_showCurtain && selectedInfo) PlaceSelected(position);
        return;
    }
    if (name == "Button_Info") return PlayAnimateInfoPopup(true);
    if (name == "Button_FullTouch") return PlayAnimateInfoPopup(false);
}

void UIPopupChallengeSuccessiveVictoriesChange::ShowCharInfo(const CharacterCardInfo& card,
                                                             std::function<void()> choose) {
    // The detail popup's "Button_EquipSuccessVictory" runs `choose` once.
    engine::Log::Info("squad card {}", card.cardInfo ? card.cardInfo->charUUID : 0);
    if (!card.cardInfo) return;
    // The action is set before the detail popup is requested, so it is in place when that popup
    // opens.
    UICharacterInfoPopup::SetEquipAction(std::move(choose));
    UICharacterInfoPopup::RequestEnter(card.cardInfo, E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS, true, false,
                                       nullptr);
}

// Tabs up to kPositions double as positions: a card chosen on tab 2 goes straight to position 2.
// On a higher tab the position is still open, so the card is remembered and the curtain waits for
// a slot tap.
void UIPopupChallengeSuccessiveVictoriesChange::ChooseCard(CharacterRef card) {
    if (!card) return;
    engine::Ref<UIPopupChallengeSuccessiveVictoriesChange> self(this);
    if (m_nCurSortFriend > kPositions) {
        selectedInfo = card;
        showCurtain(true);
        RedrawSlotsAndDeck();
        return;
    }
    int position = m_nCurSortFriend;
    dicEquipedCharacter[position] = card;
    selectedInfo = nullptr;
    showCurtain(false);
    RequestEquip(position, card, [self] {
        if (self) self->RedrawSlotsAndDeck();
    });
}

// A costume may stand in one position only. With it in position 1 and a tap on 3, position 1 is
// emptied first and 3 is filled by a second request; if it is nowhere else, or already in the
// tapped position, one request is enough.
void UIPopupChallengeSuccessiveVictoriesChange::PlaceSelected(int position) {
    if (!selectedInfo) return;
    int emptied = -1;
    for (const auto& [other, character] : dicEquipedCharacter)
        if (other != position && character && character->costumeID == selectedInfo->costumeID) emptied = other;
    engine::Log::Info("special character {} leaves position {}", selectedInfo->costumeID, emptied);
    engine::Ref<UIPopupChallengeSuccessiveVictoriesChange> self(this);
    if (emptied > 0) {
        // Erased only after the search, since removing an entry inside the loop would break its
        // iterator.
        dicEquipedCharacter.erase(emptied);
        RequestEquip(emptied, nullptr, [self, position] {
            if (!self || !self->selectedInfo) return;
            self->dicEquipedCharacter[position] = self->selectedInfo;
            // RequestEquip has released the input just before this callback, so it must be held
            // again for the pause. The flag lets OnDestroy release it if the popup closes first.
            StageFlow::SetInputEnable(false);
            self->_pauseHoldsInput = true;
            self->StartRoutine(self->SendAfterPause(position));
        });
        return;
    }
    dicEquipedCharacter[position] = selectedInfo;
    RequestEquip(position, selectedInfo, [self] {
        if (!self) return;
        self->selectedInfo = nullptr;
        self->showCurtain(false);
        self->RedrawSlotsAndDeck();
    });
}

// The second request of a move waits a second, with input held, after the first's reply.
engine::Routine UIPopupChallengeSuccessiveVictoriesChange::SendAfterPause(int position) {
    co_await engine::Seconds(kPlaceSpecialPause);
    // Cleared before the next request takes its own hold, so that OnDestroy does not release input
    // that the request still needs held.
    _pauseHoldsInput = false;
    StageFlow::SetInputEnable(true);
    engine::Ref<UIPopupChallengeSuccessiveVictoriesChange> self(this);
    RequestEquip(position, selectedInfo, [self] {
        if (!self) return;
        self->selectedInfo = nullptr;
        self->showCurtain(false);
        self->RedrawSlotsAndDeck();
    });
}

// A null character empties the position and is sent as id 0. `then` runs only on a reply; when the
// request ends without one, input is released and nothing more happens.
void UIPopupChallengeSuccessiveVictoriesChange::RequestEquip(int position, CharacterRef character,
                                                             std::function<void()> then) {
    int64_t uid = character ? character->charUUID : 0;
    engine::Log::Info("squad position {} takes {}", position, uid);
    Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquipCharacterReq req;
    req.set_charitemuuid(uid);
    req.set_position(position);
    StageFlow::SetInputEnable(false);
    Velmor::NetworkManager::Instance().Request<Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquipCharacterRes>(
        // Unowned: the lock is released and the event's squad follows even when the popup has
        // closed meanwhile (its follow-ups check it themselves).
        req,
        {nullptr,
         [position, character, then](const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquipCharacterRes&) {
             // Input is released before `then` runs, because `then` may hold it again, as a move
             // does. In the other order the hold for the pause would be undone at once.
             StageFlow::SetInputEnable(true);
             EventStageState::Victories::SetEquip(position, character);
             if (then) then();
         }},
        // No reply must not leave the input held: the squad stays as this popup shows it.
        {nullptr, [](Velmor::RequestEnd) { StageFlow::SetInputEnable(true); }});
}

void UIPopupChallengeSuccessiveVictoriesChange::PlayAnimateInfoPopup(bool open) {
    isInfoPopupOpen = open;
    // The panel grows in and shrinks away; its clips switch it on and off themselves.
    if (engine::Node* panel = GetControl("Popup_Info")) {
        panel->SetActive(true);
        auto* clips = panel->GetComponent<engine::ClipPlayer>();
        // Without a clip player, or when the clip does not start, the panel is simply switched to
        // the wanted state.
        if (!clips || !clips->Play(open ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose")) panel->SetActive(open);
    }
    // While the panel is open, the full-screen button takes the tap that closes it, and the info
    // button's collider is off so that it cannot be pressed again.
    SetActive("Button_FullTouch", open);
    SetColliderEnabled("Button_Info", !open);
    Sound::Play(open ? "sfx_001" : "sfx_002");
}

MABREL_COMPONENT(UIPopupChallengeSuccessiveVictoriesChange)
