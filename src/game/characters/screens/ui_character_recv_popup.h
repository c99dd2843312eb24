#pragma once
// Announces a friend just taken from the mailbox ("UI_CharacterRecvPopup", popup layer) and
// offers the way to the collection. The mailbox opens it by name with the friend's kind
// (Screens::Open, subject); before the first-draw lesson is done the way leads to that lesson.

#include <string>

#include "game/ui/ui_base.h"

class UICharacterRecvPopup : public UIBaseOf<UICharacterRecvPopup> {
public:
    static void Describe(engine::Type<UICharacterRecvPopup>& type);
    static constexpr const char* kTemplate = "UI_CharacterRecvPopup";

    // The friend shown: the text key of its name and its rig (the icon is the rig's "_icon").
    static inline std::string strCharName;
    static inline std::string strResPath;
    // Fills the inputs from a kind's master record; false for a kind the tables lack.
    static bool SetCharacter(int costumeID);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

private:
    void GoToCollection();
};
