#pragma once
// The character collection book ("UI_FriendsBook", popup layer): every kind the game
// offers as a card, owned, collected once or shown as a silhouette in its grade's colour,
// with filter tabs and the owned-only order. Kinds the server lists as closed, and grade N,
// never show. Its openers (the collection screen, the gacha, a friend's profile) fill the
// class-wide inputs before they create it; they survive its re-creation from the back list.
// A card opens the detail popup; from the own book the collection, the gacha and the guide
// are a tap away.

#include <memory>
#include <string>
#include <vector>

#include "content/Character.pb.h"
#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"

class UIRadioButton;
class UIFriendsBookListItem;
class VXUIListItem;
class VXUIScrollView;

// One card of the book: the player's own record of the kind where one is owned, else the
// kind's master record (unique id 0).
struct FriendsBookInfo {
    CharacterRef costumeInfo;
    bool bCollected = false;
    bool bAlreadyHave = false;
};

class UIFriendsBook : public UIBaseOf<UIFriendsBook> {
public:
    static void Describe(engine::Type<UIFriendsBook>& type);

    static constexpr const char* kTemplate = "UI_FriendsBook";

    // ---- class-wide inputs (the openers fill them) ------------------------------------------
    static inline std::vector<int> listHaveFriendsID;      // kinds the viewed player owns now
    static inline std::vector<int> lstCollectionCharUIds;  // kinds the viewed player has collected
    static inline std::vector<int> lstClosedCharUIds;      // kinds never listed
    static inline bool isMyBook = true;
    static inline int m_nCharacterMaxInventory = 0;
    // The player's own book from the collection answer: its collected and closed kinds and
    // the owned limit; the kinds owned now come from the owned list when the book opens.
    static void SetOwnCollection(const Velmor::Character::EnterCharacterCollectionRes& res);

    // Filter values (m_nCurSortFriend): 0 all, 1-5 a main friend's kinds, 7 minis, 9
    // level-up materials and the special characters.
    static constexpr int kFilterAll = 0;
    static constexpr int kFilterMini = 7;
    static constexpr int kFilterMaterial = 9;

    // ---- screen hooks --------------------------------------------------------------------------
    void InitUI() override;
    void Start() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // Gives the status bar back as the book found it (a bar left idle comes back shown).
    void OnCloseUI() override;

    // Rebuilds the cards and the list; the detail popups call it after a change.
    void RefreshCards();
    // The card at a list index, or null past the end.
    const FriendsBookInfo* GetFriendsBookInfo(int index) const;
    void UpdateCharacterCount();
    void ClosePopup();
    // The scroll view's index callback: binds the row to the card at that index.
    void OnScrollItemChanged(VXUIListItem* item, int index);
    // A row's own card tap: the detail popup of the card the row shows; a change made there
    // redraws that row from the live record.
    void OpenCardOfRow(UIFriendsBookListItem* row);
    // A bare look of the book (title picture, no ways out); nothing opens the book so.
    void SetInfoUI();

    // ---- the book's rules (tests use them) -------------------------------------------------------
    static bool PassesFilter(const CharacterCostumeInfo& record, int filter);
    // Higher grade, then materials, specials, minis, lower type, lower kind first.
    static bool BookBefore(const CharacterCostumeInfo& a, const CharacterCostumeInfo& b);
    // The listed records of `all` (the collection list, one per kind) for a filter and mode.
    // In the own book `owned` is rebuilt from `all` on every call (kinds with a unique id),
    // so that a kind consumed meanwhile no longer counts as owned.
    static std::vector<CharacterRef> ListedRecords(const std::vector<CharacterRef>& all, int filter,
                                                   E_CARD_SORT_MODE mode, bool myBook, std::vector<int>& owned,
                                                   const std::vector<int>& closed);

    E_CARD_SORT_MODE SortMode() const { return m_eSortMode; }
    int CardCount() const { return static_cast<int>(listFriendsCardInfo.size()); }

private:
    // A screen taller than the design's gives the card list its extra height.
    void FitListToHeight();
    void OnCardTapped(int slot);
    void RebindRow(int slot);
    void RestoreStatusBar();
    void OnClose();
    void OpenCollection();
    void OpenGacha();
    void SetFilter(int filter);

    engine::Ref<VXUIScrollView> _scrollView;
    std::vector<std::shared_ptr<FriendsBookInfo>> listFriendsCardInfo;
    E_CARD_SORT_MODE m_eSortMode = E_CARD_SORT_MODE_ALL;
    int m_nCurSortFriend = kFilterAll;
    engine::Ref<UIRadioButton> charFilterRadioBtn;
    bool _statusBarRestored = false;
    int preCommonUIState = 0;  // the status bar's state when the book opened (UIManager::kCommon*)
};
