#pragma once
// The concept event's screen: its stages on the template's spots, each played until it has
// three stars, their rewards, the last stage's reward shown large as the final reward, and
// the bonus once every stage has three stars. The stages start on the own-stage road; the
// town reopens the screen after one of them.
//
// UIWinterSportsStageEvent is a second skin of the same event (same messages, rules and
// start popup, its own template, texts and sprites and a plainer reward display): the two are
// one class, and what differs is a row of ConceptSkin.

#include <map>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

// What the concept screen and its winter twin draw differently.
struct ConceptSkin {
    const char* screenClass;
    const char* templateName;
    const char* title;       // "Label_Title" (and "Label_TitleShadow")
    const char* subject;     // "Label_Subject"
    const char* desc;        // "Label_Desc"
    const char* special;     // "Label_SpecialReward"
    const char* starFormat;  // the star count: {0} total, {1} maximum
    const char* claimOn;     // "Button_Sprite_Get" when claimable, and when not
    const char* claimOff;
    // Rewards drawn by their kind (a costume's picture, a badge, an icon); else always as an icon.
    bool rewardsByKind;
    // The final reward of a plain item shows its icon in "FinalReward"; else nothing.
    bool finalItemIcon;
    // All completed at total >= maximum; else only at total == maximum.
    bool completeAtLeast;
    // The entries' rewards are hidden from this stage on (0: never).
    int rewardHiddenFrom;
};

class UIConceptStageEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::ConceptStageEvent_EnterRes;
    using StageInfo = EnterRes::StageInfo;

    static void Describe(engine::Type<UIConceptStageEvent>& type);
    const EventRow& Row() const override;
    virtual const ConceptSkin& Skin() const;

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    static constexpr int kNoLimit = 9999;
    static constexpr int kFullStars = 3;
    static int PlayLimit(const EnterRes& res);
    // Whether an entry shows its stage reward, by the skin's rules.
    static bool ShowsStageReward(const ConceptSkin& skin, const StageInfo& info);

    bool isRewarded = false;
    bool isAllCompleted = false;
    int finalRewardCharacterID = 0;

protected:
    static bool Enter(const ConceptSkin& skin);

private:
    void UpdateStageItem(engine::Node* go, const StageInfo* info, bool isPlayable);
    void DrawReward(engine::Node* root, const Velmor::Struct::Reward& reward);
    void CreateSpineCharacter();
    void CreateSpineBonusDeco();
    void CreateFinalReward(const Velmor::Struct::Reward& reward);
    void UpdateGetButton();
    void RequestGameStartPopup(int stageNo);
    void RequestGetReward();

    std::map<int, StageInfo> _stageInfoes;
};

class UIWinterSportsStageEvent : public UIConceptStageEvent {
public:
    static void Describe(engine::Type<UIWinterSportsStageEvent>& type);
    const EventRow& Row() const override;
    const ConceptSkin& Skin() const override;
    static bool RequestEnter();
};
