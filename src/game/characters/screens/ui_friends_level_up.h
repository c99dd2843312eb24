#pragma once
// The level-up and grade-up result ("UI_FriendsLevelUp", popup layer, additive): the
// character before and after, the grade or level gained with its gauge and skills. The
// collection screen fills the class-wide inputs before it creates the screen; closing it
// returns the collection screen to the mode that fits the new record.

#include "engine/core/routine.h"
#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"

class UIFriendsLevelUp : public UIBaseOf<UIFriendsLevelUp> {
public:
    static void Describe(engine::Type<UIFriendsLevelUp>& type);

    static constexpr const char* kTemplate = "UI_FriendsLevelUp";

    // ---- class-wide inputs, set by the opener ---------------------------------------------------
    static inline E_FRIENDS_LEVELUP_MODE m_eFriendsLevelUpMode = E_FRIENDS_LEVELUP_MODE_LEVEL_UP;
    // Copies: the player state's record changes in place, the "before" must not.
    static inline CharacterRef beforeCostumeInfo = std::make_shared<CharacterCostumeInfo>();
    static inline CharacterRef afterCostumeInfo = std::make_shared<CharacterCostumeInfo>();
    static inline bool IsNew = false;

    // A mini character is at its top at level 10; any other when the level master's row for
    // the level has 0 experience in the grade's column. A missing row or grade gives false.
    static bool IsMaxLevel(E_CARD_RARITY grade, int level, bool isMini);
    static bool IsMaxLevel(const CharacterCostumeInfo& info);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // The level-up and the grade-up view; neither does anything without an after record.
    void RefreshInfo();
    void RefreshInfoForGradeUp();
    // The experience gauge runs from the before record level by level to the after record.
    engine::Routine SetLevelUpCardAfterConsumeCards();
    // Shows the level arrow when a level was gained (never hides it); a clip may call it.
    void OnShowLevelUpArrow();
    // Keeps the top background at its width and m_nBGUpSize high.
    void OnDimensionChanged();

private:
    void OnConfirm();
    void ShowStatusBar(bool on);

    int m_nBGUpSize = 434;
};
