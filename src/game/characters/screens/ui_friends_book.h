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

#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

class UIRadioButton;

// One card of the book: the player's own record of the kind where one is owned, else the
// kind's master record (unique id 0).
struct FriendsBookInfo : UIListBaseInfo {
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

    // Rebuilds the cards and the list; the detail popups call it after a change.
    void RefreshCards();
    // The card at a list index, or null past the end.
    const FriendsBookInfo* GetFriendsBookInfo(int index) const;
    void UpdateCharacterCount();
    void ClosePopup();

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
    int CurrentFilter() const { return m_nCurSortFriend; }
    int CardCount() const { return static_cast<int>(listFriendsCardInfo.size()); }

private:
    void SetCardInfo(engine::Node* row, UIListBaseInfo& info);
    void ShowCardInfo(engine::Node* row, int grade);
    void SetSkillTypeIconSprite(engine::Node* row, const CharacterCostumeInfo& c);
    void OnCardTapped(int slot);
    void OnClose();
    void OpenCollection();
    void OpenGacha();
    void SetFilter(int filter);

    UIListBase m_CardList;
    std::vector<std::shared_ptr<FriendsBookInfo>> listFriendsCardInfo;
    E_CARD_SORT_MODE m_eSortMode = E_CARD_SORT_MODE_ALL;
    int m_nCurSortFriend = kFilterAll;
    engine::Ref<UIRadioButton> charFilterRadioBtn;
};
