#pragma once
// A popup that asks for one line of text under a message:
//
//   UIPopupInput::CreateUI(YUUtils::GetText("ui_input_town_name"), [](const std::string& name) { ... });
//
// "ButtonYes" hands the field's text to the callback and closes; "ButtonNo" closes without it.

#include <functional>
#include <string>

#include "game/ui/ui_base.h"

class UIPopupInput : public UIBase {
public:
    static void Describe(engine::Type<UIPopupInput>& type) { type.Base<UIBase>(); }
    static UIPopupInput* CreateUI(const std::string& message, std::function<void(const std::string&)> onClick);
    void InitUI() override;
    void SetInfo(const std::string& message, std::function<void(const std::string&)> onClick);
    void OnClicked(engine::Node* obj, int SlotNum) override;

private:
    std::function<void(const std::string&)> _onClick;
};
