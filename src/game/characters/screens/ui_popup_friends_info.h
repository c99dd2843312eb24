#pragma once
// The basic character detail popup ("UI_PopupFriendsInfo", popup layer, additive): one
// character's name, level and gauge, grade, picture, description and up to three skills,
// with the buttons that put an own character in its kind's town slot or hand it to the
// collection screen's level-up or grade-up view. A profile card's shelf opens it for the
// characters another player shows.
//
// At most one lives (`instance`). Its inputs are class-wide so that an opener sets them and
// then creates the screen; closing returns the mode to the player's own characters.

#include <map>
#include <memory>

#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"

struct CharacterleveldataSQLData;
namespace engine {
class UIButton;
class UIPanel;
}  // namespace engine

class UIPopupFriendsInfo : public UIBaseOf<UIPopupFriendsInfo> {
public:
    static void Describe(engine::Type<UIPopupFriendsInfo>& type);

    static constexpr const char* kTemplate = "UI_PopupFriendsInfo";

    // Sets the class-wide inputs and creates the popup, or refreshes the open one.
    static void Open(CharacterRef info, E_FRIENDSINFO_POPUP_MODE mode, bool bAlreadyExist, bool bCollected);

    // ---- class-wide inputs ---------------------------------------------------------------------
    static inline E_FRIENDSINFO_POPUP_MODE m_ePopupMode = E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS;
    static inline CharacterRef cardInfo = std::make_shared<CharacterCostumeInfo>();
    static inline bool m_bAlreadyExist = false;
    static inline bool m_bCollected = false;

    // ---- screen hooks --------------------------------------------------------------------------
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    void OnDestroy() override;

    // Fills the popup from `cardInfo`; with true also the live collection screen and book.
    void RefreshInfo(bool bRefreshCharacterManagePage);
    // Production-skill characters the town would hold with this one in its kind's slot.
    int GetCharacterProductionSkillCount() const;
    static bool IsMaxLevel(const CharacterCostumeInfo& info);
    void OnEquip();
    void LevelupProcess();
    void GradeupProcess();
    // The gem shop over the popup; the popup's own buttons never call it, a control of the
    // template may, by name.
    void OnPopupJewelShop();

    bool m_bEquipped = false;
    // The status bar's panel takes these when the popup hands over to the collection screen;
    // template settings.
    int commonDepth = 60;
    int commonSortOrder = 10;

private:
    void SetButtons();
    void SetSkillDesc(int index, int skillId, double skillValue, bool represent);
    // Opens the collection screen when needed and gives it the target; then closes.
    void HandToCollection(bool levelUp, const std::function<void(class UICharacterManage&)>& fill);

    std::map<int, std::shared_ptr<const CharacterleveldataSQLData>> m_dicCardLevelData;
    engine::Ref<engine::Node> objAnimRoot;
    engine::Ref<engine::UIPanel> commonPanel;
    engine::Ref<engine::UIButton> buttonEquip, buttonLevelUp, buttonGradeUp;
};
