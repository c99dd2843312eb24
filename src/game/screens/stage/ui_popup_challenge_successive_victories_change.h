#pragma once
// The squad of the successive-victories challenge: five positions, one per franchise
// character, above a paged deck of the player's active-skill characters, filtered by six tabs
// (the five franchise characters and the special characters). Choosing a card puts it into
// the position of its tab at once; a special character waits behind a curtain until the
// player taps the position it should take. Every change is sent to the server and mirrored
// into the event screen's squad (UIChallengeSuccessiveVictoriesEvent).
//
// Opened with RequestEnter by the challenge's squad button; owns its copy of the squad.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

namespace engine {
class UIGrid;
}

class UIPopupChallengeSuccessiveVictoriesChange : public UIBaseOf<UIPopupChallengeSuccessiveVictoriesChange> {
public:
    static void Describe(engine::Type<UIPopupChallengeSuccessiveVictoriesChange>& type);

    static constexpr int kPositions = 5;
    static constexpr int kSpecialTab = 6;

    // Opens the popup at once over the event screen with a copy of its squad.
    static UIPopupChallengeSuccessiveVictoriesChange* RequestEnter(const std::map<int, CharacterRef>& squad);

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    void SetEquipedCharacterInfo(const std::map<int, CharacterRef>& squad);
    void SortCardAndRefresh(E_CARD_SORT_MODE mode);
    void RefreshCards();
    void UpdateSorting();
    void UpdateEquippedFriends();
    // The slots and every card of the deck drawn again, so that the squad's check marks follow
    // each change.
    void RedrawSlotsAndDeck();
    void SetCharacterCardInfo(engine::Node* row, UIListBaseInfo& info);
    void ShowMyCardInfo(engine::Node* row, int level, int grade);
    // Opens the character detail popup; its squad button runs `choose` once.
    void ShowCharInfo(const CharacterCardInfo& card, std::function<void()> choose);
    // Sends the position's character (none empties it); `then` runs on the reply.
    void RequestEquip(int position, CharacterRef character, std::function<void()> then);
    void PlayAnimateInfoPopup(bool open);

    int nCurSortFriend() const { return m_nCurSortFriend; }
    void nCurSortFriend(int tab);
    bool showCurtain() const { return _showCurtain; }
    void showCurtain(bool on);

    // The deck order: new first, higher grade, level-up material, higher level, more
    // experience, lower type, lower costume id. A stable sort keeps ties in owned order.
    static bool CardBefore(const CharacterCostumeInfo& a, const CharacterCostumeInfo& b);
    // The cards of a tab (0 all, 1..5 one franchise character, 6 the special characters)
    // among the owned ones, sorted.
    static std::vector<CharacterRef> CardsOfTab(const std::vector<CharacterRef>& owned, int tab);
    // The choose action of a card: into the tab's position, or, on the special tab, waiting
    // for a position tap.
    void ChooseCard(CharacterRef card);
    // A position tapped while a special character waits.
    void PlaceSelected(int position);

    const std::map<int, CharacterRef>& Squad() const { return dicEquipedCharacter; }
    const std::vector<CharacterRef>& Cards() const { return listFriendsCardInfo; }
    const CharacterRef& SelectedInfo() const { return selectedInfo; }

private:
    engine::Routine UpdateCharacterHeights();
    engine::Routine SelectFirstTab();
    engine::Routine SendAfterPause(int position);

    std::map<int, CharacterRef> dicEquipedCharacter;
    std::map<int, engine::Ref<engine::Node>> dicEquippedFriendsObj;
    engine::Ref<engine::UIGrid> equipedCharacterGrid;
    engine::Ref<engine::Node> objEquipedCharacterListGroup;
    engine::Ref<engine::Node> objEquipCharacterOri;
    UIListBase m_CharacterCardList;
    engine::Ref<engine::Node> objCharacterCardListRoot;
    CharacterRef selectedInfo;
    std::vector<CharacterRef> listFriendsCardInfo;
    std::vector<engine::Ref<engine::Node>> lstGoCard;
    E_CARD_SORT_MODE m_eSortMode = E_CARD_SORT_MODE_RARITY;
    int m_nCurSortFriend = 0;
    bool isInfoPopupOpen = false;
    bool _showCurtain = false;
    // The input lock held through the second of a special character's two-step move; the
    // popup's end gives it back when the pause dies with it.
    bool _pauseHoldsInput = false;
};
