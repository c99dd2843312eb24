#pragma once
// The comeback box's small note: until which day the box fills. The comeback gauge of the
// start popup and of the result screens sets the end date; the result screens' gauge carries
// the button that opens the note.

#include "game/ui/ui_base.h"

namespace engine {
class Node;
class UIRecycleList;
}  // namespace engine

class UIComebackBoxInfoPopup : public UIBaseOf<UIComebackBoxInfoPopup> {
public:
    // The box offer's end date, on the player's calendar; 0 until a gauge has shown it.
    static inline int month = 0, day = 0;

    static void Describe(engine::Type<UIComebackBoxInfoPopup>& type) { type.Base<UIBase>(); }
    // Lets "Button_ComebackInfo" under a gauge open the note.
    static void AttachOpener(engine::Node* gauge);
    static void Open();

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void UpdateListItem(engine::Node* item, int index);

private:
    engine::Ref<engine::UIRecycleList> _scrollView;
};
