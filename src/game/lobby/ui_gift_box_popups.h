#pragma once
// The gift-box popups: the result popup that opens a box and reveals what came out one row at
// a time (gift boxes, the star tournament, the comeback box, the medal shop's random box), and
// the reward-info popup that lists a box chain's ten steps.

#include <functional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace engine {
class ClipPlayer;
class SpriteAnimator;
}  // namespace engine

namespace Velmor::Event {
class StageGiftBoxEvent_GetRewardInfosRes;
class StarGiftBoxEvent_GetRewardInfosRes;
}  // namespace Velmor::Event

class UIGiftBoxEventResultPopup : public UIBaseOf<UIGiftBoxEventResultPopup> {
public:
    enum BoxType { None = 0, StageBox = 1, StarBox = 2, PankoroBox = 3, Comeback = 4, StarTournament = 5 };
    static void Describe(engine::Type<UIGiftBoxEventResultPopup>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // Closing waits for the reveal: the confirm button appears at its end.
    void OnBackButtonClicked() override {
        if (_revealed) OnCloseUI();
    }

    void SetRanking(int ranking);
    int ranking() const { return _ranking; }
    void SetBoxType(BoxType type);
    BoxType boxType() const { return _boxType; }
    void set_isOpenBox(bool open);
    // Lays out the rows and starts the opening.
    void PlayAnimation();

    engine::Ref<engine::SpriteAnimator> animationBoxOpen;  // the burst of "SpriteGiftBoxOpenEffect"
    engine::Ref<engine::ClipPlayer> animationClip;         // the opening of "Contents"
    std::vector<Velmor::Struct::Reward> rewards;
    std::vector<Velmor::Struct::ItemPack> itemPacks;
    std::function<void()> onClose;

private:
    engine::Routine Opening();
    engine::Routine FadeIn(engine::Ref<engine::Node> node);

    int _ranking = 0;
    BoxType _boxType = None;
    bool _revealed = false;
};

class UI_GiftBoxRewardInfoPopup : public UIBase {
public:
    static void Describe(engine::Type<UI_GiftBoxRewardInfoPopup>& type);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    static void RequestEnterStageBoxPopup();
    static void RequestEnterStarBoxPopup();
    void SetInfo(const Velmor::Event::StageGiftBoxEvent_GetRewardInfosRes& res);
    void SetInfo(const Velmor::Event::StarGiftBoxEvent_GetRewardInfosRes& res);
    void SetTitle(const std::string& title) { SetLabelText("Label_Title", title); }
    void SetDesc(const std::string& desc) { SetLabelText("Label_Message", desc); }
    void SetBoxSpriteName(const std::string& sprite) { SetSpriteName("Sprite Info", sprite); }

    static constexpr int kSteps = 10;
    // Steps 1-5 fill the first row left to right and 6-10 the second right to left.
    static constexpr int kGroupOrder[kSteps] = {0, 1, 2, 3, 4, 9, 8, 7, 6, 5};

private:
    template <class Res>
    void Fill(const Res& res, const char* titleKey, const char* textKey);
};

// Shared openings of the gift-box widget.
struct UIGiftBoxPopups {
    // The box information popup; until the store's popup is here, the reward list at once.
    static void OpenBoxInfo(const std::string& boxSprite, const std::string& title, const std::string& message,
                            std::function<void()> confirm);
};
