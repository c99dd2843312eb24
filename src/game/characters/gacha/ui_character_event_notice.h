#pragma once
// The picture of a running gacha event ("UI_CharacterEventNotice", common layer), with a way to
// its detail page when it has one. The gacha fills the inputs from the event's banner notice
// when it builds its banner, and opens the screen from that banner.

#include <string>

#include "game/ui/ui_base.h"

class UICharacterEventNotice : public UIBaseOf<UICharacterEventNotice> {
public:
    static void Describe(engine::Type<UICharacterEventNotice>& type);
    static constexpr const char* kTemplate = "UI_CharacterEventNotice";

    static inline std::string _imgURL;   // the notice picture's address
    static inline std::string _linkURL;  // the detail page; empty when the event has none

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

private:
    void ShowNotice();
};
