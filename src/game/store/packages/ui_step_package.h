#pragma once
// The step packages: a sale of three packages, one a step, where the server keeps the step the
// player is on. Every opening asks the server (the event's enter request) and shows the current
// step's package; a finished purchase closes the screen and the next opening shows the next
// step. One class for the three sales; the template's name picks its row (StepPackageMember).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/ui/ui_base.h"

struct StepPackageMember {
    const char* member;   // the member's own class name, which names its purchase in the log
    const char* screen;   // template name
    int eventType;        // the lobby icon, removed once the last step is bought
    const char* button;   // the lobby's event-bar button
    const char* push;     // the cached notice the post-login sequence enters it for; null: none
    const char* nameKey;  // the package in the confirmation and the success popup
    std::vector<std::pair<const char*, const char*>> labels;  // fixed labels at creation
    const char* buyCountKey;                                  // "Label_BuyCount", {0} the step
    const char* firstDescKey;                                 // "Label_Desc" at step 1
    const char* laterDescKey;                                 // "Label_Desc" at steps 2 and 3
    const char* characterSkillKey;                            // "Label_Skill" of a character row; null: left
    bool odds;                                                // "Button_Percentage" opens the premium draw's odds
    // The first entry and "Sprite_Plus" move aside for a character or another item; else nothing moves.
    bool movesRows;
    engine::Vec2 plusBesideCharacter, plusBesideItem;
    // The lobby icon goes after the last step's purchase: at that step, or above it too.
    bool removesAbove;
    void (*enter)();
};

class UIStepPackage : public UIBase {
public:
    static void Describe(engine::Type<UIStepPackage>& type) { type.Base<UIBase>(); }

    static const std::vector<StepPackageMember>& Members();
    static const StepPackageMember* MemberOfScreen(const std::string& screen);
    // The member that sells one of these packages, for the store's banners.
    static bool OpenByPackageId(const std::string& packageId);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    // Fills the screen from the enter answer: the step's package, its price, the period and the
    // step display.
    void SetInfo(int curStep, const std::string& packageId, int64_t remainMills);

    int curStep() const { return _curStep; }
    const std::string& packageId() const { return _packageId; }

private:
    void UpdatePackageInfo();
    void Buy();

    const StepPackageMember* _member = nullptr;
    std::string _packageId;
    std::string _productId;
    std::string _displayRealPrice;
    int _curStep = 0;
    engine::RoutineHandle _countdown;
};
