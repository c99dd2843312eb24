#pragma once
// The three-page introduction of the mini-game, and its entry that the login calls: the
// entry lets the login go on at once and shows nothing. The screen itself pages through a
// picture and two texts per page; skip or start leaves it and reports completion.

#include <functional>
#include <string>
#include <vector>

#include "game/ui/ui_base.h"

class UIMiniGame : public UIBaseOf<UIMiniGame> {
public:
    static void Describe(engine::Type<UIMiniGame>& type) { type.Base<UIBase>(); }

    struct CartoonData {
        std::string title, character, script, spirteName;
    };

    // Calls `onCompleted` at once; nothing is shown.
    static void ShowMiniGame(std::function<void()> onCompleted);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void UpdatePage(int index);
    int CurrentIndex() const { return currentIndex; }

    static inline std::function<void()> _onCompleted;
    static constexpr int kPageCount = 3;

private:
    int currentIndex = 0;
    std::vector<CartoonData> list;
};
