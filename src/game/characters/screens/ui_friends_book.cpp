#include "game/characters/screens/ui_friends_book.h"

#include <algorithm>

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Social.pb.h"
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/character_screen_links.h"
#include "game/characters/screens/lasting_owner.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_book_list_item.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/status_bar_state.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/vx_scroll_view.h"
#include "game/ui/yu_utils.h"

void UIFriendsBook::Describe(engine::Type<UIFriendsBook>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIFriendsBook)

void UIFriendsBook::SetOwnCollection(const Velmor::Character::EnterCharacterCollectionRes& res) {
    listHaveFriendsID.clear();
    lstCollectionCharUIds.assign(res.charuids().begin(), res.charuids().end());
    lstClosedCharUIds.assign(res.closedcharuid().begin(), res.closedcharuid().end());
    isMyBook = true;
    m_nCharacterMaxInventory = res.charactermaxinventory();
}

namespace {

constexpr const char* kTabPrefix = "Button_CharSelect_";
constexpr const char* kCardName = "CharCardDeck";
constexpr int kTypeCount = 5;
constexpr int kMaterialTab = 6;
constexpr int kPanelDepth = 200, kListDepth = 205;
constexpr float kCloseDelay = 0.3f;
constexpr const char* kNameColor = "FFEB79";

VXCommon* Common() { return VXCommon::Existing(); }
void SetInput(bool on) {
    if (auto* root = Common()) root->SetInputEnable(on);
}
void SetPacketInput(bool on) {
    if (auto* root = Common()) root->SetPacketInputEnable(on);
}

bool Contains(const std::vector<int>& list, int value) { return std::ranges::find(list, value) != list.end(); }

int NumberAfter(const std::string& name, std::string_view prefix) {
    if (name.rfind(prefix, 0) != 0) return -1;
    try {
        return std::stoi(name.substr(prefix.size()));
    } catch (...) {
        return -1;
    }
}

// A profile card's book button: the shown player's book over the open screens. Its lists
// are the viewed player's; the cards show the local player's records of those kinds.
void OpenBookOf(const Velmor::Social::GetUserCharacterCollectionRes& res, bool own) {
    UIFriendsBook::listHaveFriendsID.assign(res.curownedcharuids().begin(), res.curownedcharuids().end());
    UIFriendsBook::lstCollectionCharUIds.assign(res.collectioncharuids().begin(), res.collectioncharuids().end());
    UIFriendsBook::lstClosedCharUIds.assign(res.closedcharuids().begin(), res.closedcharuids().end());
    UIFriendsBook::m_nCharacterMaxInventory = res.charactermaxinventory();
    UIFriendsBook::isMyBook = own;
    VXCommon* root = Common();
    if (!root || !UIManager::Exists()) return;
    SetInput(false);
    root->ExecuteCircleSceneChangeEffect_FadeIn([] {
        VXCommon* common = Common();
        if (UIManager::Exists())
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIFriendsBook::kTemplate,
                                               E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
        if (!common) return SetInput(true);
        common->ExecuteCircleSceneChangeEffect_FadeOut([] { SetInput(true); });
    });
}

const bool kProfileBook = [] {
    UIPopupUserProfile::onCharacterBook = OpenBookOf;
    return true;
}();

}  // namespace

// ---- rules -----------------------------------------------------------------------------------------

bool UIFriendsBook::PassesFilter(const CharacterCostumeInfo& c, int filter) {
    if (filter == kFilterAll) return true;
    if (filter >= 1 && filter <= kTypeCount) return c.charType == filter && !c.isSpecialCharacter && !c.isMiniCharacter;
    if (filter == kFilterMini) return c.isMiniCharacter;
    if (filter == kFilterMaterial) return c.charType == Velmor::Enum::LV_UP_MATERIAL || c.isSpecialCharacter;
    return false;
}

bool UIFriendsBook::BookBefore(const CharacterCostumeInfo& a, const CharacterCostumeInfo& b) {
    if (a.charGrade != b.charGrade) return a.charGrade > b.charGrade;
    const bool ma = a.charType == Velmor::Enum::LV_UP_MATERIAL, mb = b.charType == Velmor::Enum::LV_UP_MATERIAL;
    if (ma != mb) return ma;
    if (a.isSpecialCharacter != b.isSpecialCharacter) return a.isSpecialCharacter;
    if (a.isMiniCharacter != b.isMiniCharacter) return a.isMiniCharacter;
    if (a.charType != b.charType) return a.charType < b.charType;
    return a.costumeID < b.costumeID;
}

std::vector<CharacterRef> UIFriendsBook::ListedRecords(const std::vector<CharacterRef>& all, int filter,
                                                       E_CARD_SORT_MODE mode, bool myBook, std::vector<int>& owned,
                                                       const std::vector<int>& closed) {
    // The own book's owned kinds come from the records of this moment, not from earlier
    // refreshes: a friend used up as a material meanwhile is no longer owned.
    if (myBook) {
        owned.clear();
        for (const CharacterRef& c : all)
            if (c && c->charUUID >= 1 && !Contains(owned, c->costumeID)) owned.push_back(c->costumeID);
    }
    std::vector<CharacterRef> listed;
    for (const CharacterRef& c : all) {
        if (!c || Contains(closed, c->costumeID) || c->charGrade < Velmor::Enum::C) continue;
        if (!PassesFilter(*c, filter)) continue;
        if (mode == E_CARD_SORT_MODE_HOLD && !Contains(owned, c->costumeID)) continue;
        listed.push_back(c);
    }
    // Equal records keep the list's order: the position breaks the tie.
    std::vector<std::pair<size_t, CharacterRef>> ranked;
    for (size_t i = 0; i < listed.size(); ++i) ranked.emplace_back(i, std::move(listed[i]));
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (BookBefore(*a.second, *b.second)) return true;
        if (BookBefore(*b.second, *a.second)) return false;
        return a.first < b.first;
    });
    listed.clear();
    for (auto& [index, record] : ranked) listed.push_back(std::move(record));
    return listed;
}

// ---- set-up ---------------------------------------------------------------------------------------

void UIFriendsBook::InitUI() {
    UIBase::InitUI();
    // Closing brings back the screen that stepped aside for the book (the back list).
    UseBackButton = true;
    // The book covers the town: the status bar goes while it stands, and comes back as it was.
    preCommonUIState = StatusBarState::current;
    if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, false);
    m_eSortMode = isMyBook ? E_CARD_SORT_MODE_ALL : E_CARD_SORT_MODE_HOLD;
    m_nCurSortFriend = kFilterAll;
    auto label = [](engine::Node* root, std::string_view name, const std::string& key) {
        UIBase::SetLabelText(root, name, YUUtils::DialogConvertString(nullptr, GetText(key), kNameColor));
    };
    label(GetControl("Button_CharSortAll"), "Label_CharSelect", "TEXT_CHARACTER_MANAGE_VIEW_ALL");
    if (engine::Node* tabs = GetControl("CharSelectBtns"))
        charFilterRadioBtn = engine::Ref<UIRadioButton>(tabs->GetComponent<UIRadioButton>());
    label(&node(), "Label_Selected", "text_character_manage_6");
    label(&node(), "Label_Title", "text_character_manage_book");
    for (int n = 1; n <= kTypeCount; ++n)
        label(GetControl(engine::Format("Button_CharSelect_{0}", n)), "Label_CharSelect",
              engine::Format("char_900001{0}0", n));
    label(GetControl("Button_CharSelect_6"), "Label_CharSelect", "text_category_levelup");
    label(GetControl("Button_CharSelect_7"), "Label_CharSelect", "text_minikob_ui_1");
    label(GetControl("Button_CharacterManage"), "Label_CharacterManage", "text_character_gacha_btn_3");
    label(GetControl("Button_Gacha"), "Label_Gacha", "text_character_manage_gacha");
    SetActive("TopButtons", isMyBook);

    if (engine::Node* list = GetControl("ListView"))
        _scrollView = engine::Ref<VXUIScrollView>(list->GetComponent<VXUIScrollView>());
    FitListToHeight();
}

// The tabs keep to the title and the list's top to the tabs (their anchors); on a screen taller
// than the design's the list's board and clip reach down by the extra height, so that more rows
// show instead of bare bands above the tabs and under the list. The scroll view counts its rows
// from the clip when the cards are first laid out, after this.
void UIFriendsBook::FitListToHeight() {
    const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    const float extra = root ? root->ActiveHeight() - engine::UIRoot::kDesignHeight : 0;
    if (extra < 1) return;
    if (engine::Node* list = GetControl("ListView"))
        if (auto* panel = list->GetComponent<engine::UIPanel>()) {
            const engine::Vec4 clip = panel->BaseClipRegion();
            panel->SetBaseClipRegion(engine::Vec4(clip.x, clip.y - extra / 2, clip.z, clip.w + extra));
        }
    if (engine::Node* back = GetControl("Sprite_ListBack"))
        if (auto* widget = back->GetComponent<engine::UIWidget>()) {
            widget->SetSize(widget->Size() + engine::Vec2(0, extra));
            const engine::Vec3 p = back->LocalPosition();
            back->SetLocalPosition(engine::Vec3(p.x, p.y - extra / 2, p.z));
        }
}

void UIFriendsBook::Start() {
    UIBase::Start();
    RefreshCards();
}

// The status bar comes back however the book ends: closed, or stepped aside for the
// collection or the gacha through the back list (which ends it without OnCloseUI). A bar
// left idle comes back shown.
void UIFriendsBook::OnDestroy() {
    RestoreStatusBar();
    UIBaseOf<UIFriendsBook>::OnDestroy();
}

void UIFriendsBook::OnCloseUI() {
    RestoreStatusBar();
    UIBase::OnCloseUI();
}

void UIFriendsBook::RestoreStatusBar() {
    if (_statusBarRestored) return;
    _statusBarRestored = true;
    if (preCommonUIState == UIManager::kCommonIdle) preCommonUIState = UIManager::kCommonShow;
    if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(preCommonUIState, true);
}

void UIFriendsBook::SetInfoUI() {
    if (auto* panel = node().GetComponent<engine::UIPanel>()) panel->SetDepth(kPanelDepth);
    if (engine::Node* list = GetControl("ListView"))
        if (auto* panel = list->GetComponent<engine::UIPanel>()) panel->SetDepth(kListDepth);
    if (engine::UISprite* title = SetSprite(&node(), "Sprite_Title", "imgTxt_myfriendsCardCollection_kr"))
        title->MakePixelPerfect();
    SetActive("Button_CharacterManage", false);
    SetActive("Button_Gacha", false);
    SetActive("Button_GuideBook", false);
}

// ---- the cards ------------------------------------------------------------------------------------

void UIFriendsBook::RefreshCards() {
    SetActive("Sprite_PopupListBtn", m_eSortMode == E_CARD_SORT_MODE_HOLD);
    if (_scrollView) _scrollView->RemoveAll();
    listFriendsCardInfo.clear();
    auto* user = UserDataManager::instance();
    const std::vector<CharacterRef> all = user ? user->GetFriendsCostumeInfoList(true) : std::vector<CharacterRef>{};
    for (const CharacterRef& c :
         ListedRecords(all, m_nCurSortFriend, m_eSortMode, isMyBook, listHaveFriendsID, lstClosedCharUIds)) {
        auto card = std::make_shared<FriendsBookInfo>();
        card->costumeInfo = c;
        card->bAlreadyHave = Contains(listHaveFriendsID, c->costumeID);
        card->bCollected = Contains(lstCollectionCharUIds, c->costumeID);
        listFriendsCardInfo.push_back(std::move(card));
    }
    if (!listFriendsCardInfo.empty() && _scrollView) {
        if (auto* panel = _scrollView->node().GetComponent<engine::UIPanel>()) panel->SetClipOffset(engine::Vec2(0, 0));
        _scrollView->RefreshTransform();
        _scrollView->Init(CardCount(), [this](VXUIListItem* item, int index) { OnScrollItemChanged(item, index); });
    }
    UpdateCharacterCount();
}

const FriendsBookInfo* UIFriendsBook::GetFriendsBookInfo(int index) const {
    if (index < 0 || index >= static_cast<int>(listFriendsCardInfo.size())) return nullptr;
    return listFriendsCardInfo[static_cast<size_t>(index)].get();
}

void UIFriendsBook::UpdateCharacterCount() {
    auto* user = UserDataManager::instance();
    SetLabelText("Label_CharCount",
                 engine::Format("({0}/{1})", user ? user->GetMyCharacterCount() : 0, m_nCharacterMaxInventory));
}

void UIFriendsBook::OnScrollItemChanged(VXUIListItem* item, int index) {
    auto* row = dynamic_cast<UIFriendsBookListItem*>(item);
    const FriendsBookInfo* card = GetFriendsBookInfo(index);
    if (!row || !card) return;
    row->SetIndex(index);
    // The card answers to its index by name, as the collection's cards do.
    if (row->_buttonCard) row->_buttonCard->node().SetName(engine::Format("{0}_{1}", kCardName, index));
    row->SetCardInfo(*card);
}

void UIFriendsBook::RebindRow(int slot) {
    if (!_scrollView) return;
    if (VXUIListItem* item = _scrollView->GetItem(slot)) OnScrollItemChanged(item, slot);
}

// ---- clicks ---------------------------------------------------------------------------------------

void UIFriendsBook::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnClose();
    if (name.find(kCardName) != std::string::npos) return OnCardTapped(SlotNum);
    if (name == "Button_CharacterManage") return OpenCollection();
    if (name == "Button_Gacha") return OpenGacha();
    if (name == "Button_Filter")
        return SetFilter(m_nCurSortFriend + 1 >= kMaterialTab ? kFilterAll : m_nCurSortFriend + 1);
    if (name == "Button_CharSortAll") {
        if (m_nCurSortFriend == kFilterAll) return;
        if (charFilterRadioBtn) charFilterRadioBtn->SetActiveButton("");
        return SetFilter(kFilterAll);
    }
    if (name.find("Button_Char") != std::string::npos) {
        const int n = NumberAfter(name, kTabPrefix);
        // The material tab compares its own number with the stored 9: it refreshes again.
        if (n < 0 || n == m_nCurSortFriend) return;
        return SetFilter(n == kMaterialTab ? kFilterMaterial : n);
    }
    if (name == "Button_PopupList") {
        m_eSortMode = m_eSortMode == E_CARD_SORT_MODE_HOLD ? E_CARD_SORT_MODE_ALL : E_CARD_SORT_MODE_HOLD;
        return RefreshCards();
    }
    if (name == "Button_GuideBook" && UIManager::Exists()) UIManager::instance()->ShowFriendsGuide();
}

void UIFriendsBook::SetFilter(int filter) {
    m_nCurSortFriend = filter;
    RefreshCards();
}

void UIFriendsBook::OnCardTapped(int slot) {
    const FriendsBookInfo* card = GetFriendsBookInfo(slot);
    if (!card || !card->costumeInfo) return;
    const auto mode = isMyBook ? E_FRIENDSINFO_POPUP_MODE_COLLECTION : E_FRIENDSINFO_POPUP_MODE_VISITOR_FRIENDS;
    // A lock changed in the popup redraws the card that shows it, from the live record.
    engine::Ref<UIFriendsBook> self(this);
    const int64_t uuid = card->costumeInfo->charUUID;
    const int kind = card->costumeInfo->costumeID;
    UICharacterInfoPopup::RequestEnter(card->costumeInfo, mode, card->bAlreadyHave, card->bCollected,
                                       [self, slot, uuid, kind] {
                                           if (!self || slot >= self->CardCount()) return;
                                           auto& shown = self->listFriendsCardInfo[static_cast<size_t>(slot)];
                                           if (auto* user = UserDataManager::instance())
                                               if (CharacterRef live = user->GetCostumeInfo(uuid, kind))
                                                   shown->costumeInfo = live;
                                           self->RebindRow(slot);
                                       });
}

void UIFriendsBook::OpenCardOfRow(UIFriendsBookListItem* row) {
    // In another player's book the popup shows the kind as a visitor sees it, whichever way
    // the card was tapped.
    if (row) OnCardTapped(row->Index);
}

void UIFriendsBook::OnClose() {
    VXCommon* root = Common();
    if (!root) return OnCloseUI();
    SetInput(false);
    // The iris's closing plays its own whoosh.
    engine::Ref<UIFriendsBook> self(this);
    root->ExecuteCircleSceneChangeEffect_FadeIn([self] {
        SetInput(true);
        VXCommon* common = Common();
        if (!common) {
            if (self) self->OnCloseUI();
            return;
        }
        // The pause and the iris's opening belong to the root: the book may be gone (the back
        // key, taken again once the iris has closed) before the pause ends, and the iris must
        // open all the same.
        Extension::DelayInvoke(
            common,
            [self] {
                if (self) return self->ClosePopup();
                if (VXCommon* root = Common()) root->ExecuteCircleSceneChangeEffect_FadeOut({});
            },
            kCloseDelay);
    });
}

void UIFriendsBook::ClosePopup() {
    OnCloseUI();
    if (VXCommon* root = Common()) root->ExecuteCircleSceneChangeEffect_FadeOut({});
}

void UIFriendsBook::OpenCollection() {
    SetPacketInput(false);
    using Res = Velmor::Character::EnterCharacterRoomRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterRoomReq(),
        {Lasting(this),
         [](const Res& res) {
             VXCommon* root = Common();
             if (!root) return SetPacketInput(true);
             const int capacity = res.charactermaxinventory();
             root->ExecuteCircleSceneChangeEffect_FadeIn([capacity] {
                 VXCommon* common = Common();
                 if (!UIManager::Exists() || !common) return SetPacketInput(true);
                 // The book steps aside first: the collection's list then never draws over its popups.
                 // The collection shows the status bar, whatever the book found when it opened:
                 // the book gives the bar back shown as it steps aside.
                 if (instance) {
                     instance->preCommonUIState = UIManager::kCommonShow;
                     UIManager::instance()->AddBackButtonList(instance, {});
                 }
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UICharacterManage::kTemplate,
                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 UICharacterManage::SetInfo(capacity);
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { SetPacketInput(true); });
             });
         }},
        // A refused room leaves the book as it was, taking taps again.
        {Lasting(this), [](Velmor::RequestEnd) { SetPacketInput(true); }});
}

void UIFriendsBook::OpenGacha() {
    if (!UIGachaLink::setGachaInfo) return;
    SetPacketInput(false);
    NetworkControl::RemoveCachedMessage<Velmor::Event::CharacterGachaDiscount_NotiPush>();
    using Res = Velmor::Store::EnterCharacterGachaStoreRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Store::EnterCharacterGachaStoreReq(),
        {Lasting(this),
         [](const Res& res) {
             VXCommon* root = Common();
             if (!root || !UIGachaLink::setGachaInfo) return SetPacketInput(true);
             auto kept = std::make_shared<Res>(res);
             root->ExecuteCircleSceneChangeEffect_FadeIn([kept] {
                 VXCommon* common = Common();
                 if (!UIManager::Exists() || !common) return SetPacketInput(true);
                 UIBase* gacha = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Gacha",
                                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 if (gacha) {
                     UIGachaLink::setGachaInfo(*kept);
                     // The gacha too shows the status bar, whatever the book found.
                     if (instance) {
                         instance->preCommonUIState = UIManager::kCommonShow;
                         UIManager::instance()->AddBackButtonList(instance, {});
                     }
                 }
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { SetPacketInput(true); });
             });
         }},
        {Lasting(this), [](Velmor::RequestEnd) { SetPacketInput(true); }});
}
