#pragma once
// The fail screen after a stage of any type ends without its goal: the stage, what the
// attempt still earned for the running events, the returning player's box, a retry paid by
// a rewarded advert when the event offers one, and two ways on: try again (the stage type's
// own ready request and a fresh start popup) or home. Home leaves once, however often it is
// tapped; a refused or failed retry leaves both buttons usable. A third way, the lab, shuts the
// screen's own buttons and hands the player to UIVixLab, which leads on by the same two roads.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

class UIResultFail : public UIBaseOf<UIResultFail> {
public:
    static void Describe(engine::Type<UIResultFail>& type);
    // The turn control's opening: "UI_ResultFail" over the dimmed board, then SetInfo.
    static UIResultFail* Open(int preStars, int medals);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override { GotoLobby(); }

    // The stars the stage held before the attempt (kept, not shown), and the snack medals
    // the attempt earned.
    void SetInfo(int preStarQty, int medals = 0);
    // The event rows, the triple-victories marks and the returning player's box.
    void UpdateEventInfo();
    // The advert retry, when an AdEventStageContinueNotiPush came with the fail.
    void UpdateADEventUI();
    // A rewarded advert, then the server's note; `next` runs after its message is confirmed.
    void RequestADEventStageContinue(std::function<void()> next);
    void ShowMoneyProcess(std::function<void()> complete);
    void GotoLobby();
    // The stage type's own ready request; its answer reopens the start popup or explains why not.
    void RequestRetry();

    int preStar = 0;

private:
    engine::Routine InitCommonStatus();
    engine::Routine MoveMoneyProcess(std::function<void()> onComplete);
    void PlayLevel();
    void ShowRewardInfo();
    // Closes the card up over the band of what was earned when nothing stands in it.
    void FitToEarned();
    // The title picture, drawn at the size it was made for.
    void SetFailTitle(const std::string& sprite);
    // "STAGE n", or the bonus stage's own name on the continuous-clear ladder.
    int ShownStage() const;

    std::optional<engine::Vec2> _cardSize;
    float _buttonsY = 0;
    bool _leaving = false;
    bool _retrying = false;
};

// Vix's lab, opened from the fail screen: a hint for the next try, then again or home. It
// lives only while its fail screen does (that screen takes no clicks of its own meanwhile,
// and takes them again if the lab goes first).
class UIVixLab : public UIBaseOf<UIVixLab> {
public:
    static void Describe(engine::Type<UIVixLab>& type);
    void InitUI() override;
    void Update() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override;
    void OnDestroy() override;

    static constexpr int kHints = 4;
    // The hint's text key for a stage: the hints take turns along the stages.
    static std::string HintKey(int stage);

private:
    bool _closing = false;
};
