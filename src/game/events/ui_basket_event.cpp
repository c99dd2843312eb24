/*
 * Keeps a step and a close time in static fields and draws them on a screen of four baskets.
 * SetReadyInfo writes both from a notice, isOpen weighs the close time together with the mode and
 * stage, and the screen reads both fields. The notice therefore has to be taken in before InitUI
 * runs: UpdateTime reads the close time afresh each second, but the step is drawn only once.
 */
#include "game/events/ui_basket_event.h"

#include "content/Event.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/core/date_time.h"
#include "game/core/josa.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
// Kept in step order: UpdateBasketStep finds basket i at entry i - 1, so reordering the names
// would tick the wrong baskets.
constexpr const char* kBasketNames[UIBasketEvent::kBaskets] = {"BasketA", "BasketB", "BasketC", "BasketD"};
constexpr const char* kReachedOutline = "D0BF7D";
constexpr const char* kAheadOutline = "748899";

// The close time is in UTC epoch milliseconds, so the clock compared with it has to be UTC too.
int64_t NowMillis() { return EpochMillis(TimeManager::UtcNow()); }
}  // namespace

void UIBasketEvent::Describe(engine::Type<UIBasketEvent>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIBasketEvent)

void UIBasketEvent::SetReadyInfo(const std::shared_ptr<Velmor::Event::TreasureBasketEvent_ReadyPush>& push) {
    // Without a notice the close time falls back to the epoch, which makes the remaining seconds
    // in isOpen negative. nPrevStep is not touched here in either case.
    if (!push) {
        nStep = 0;
        dtEndDateTime = 0;
        return;
    }
    engine::Log::Error("TreasureBasketEvent_ReadyPush CurStep : {},  CloseEpochMills : {}", push->curstep(),
                       push->period().closeepochmills());
    nStep = push->curstep();
    dtEndDateTime = push->period().closeepochmills();
}

bool UIBasketEvent::isOpen(int64_t nowMillis) {
    auto* user = UserDataManager::instance();
    auto* root = VXCommon::instance();
    if (!user || !root) return false;
    auto mode = root->selectMode();
    engine::Log::Error("VXCommon.instance.selectMode : {}, VXCommon.instance.GetUserData().GetCurStage() : {}",
                       static_cast<int>(mode), user->GetCurStage());
    if (mode != ZELT_StageType::NORMAL_STAGE && mode != ZELT_StageType::STAR_STAGE) return false;
    if (mode == ZELT_StageType::STAR_STAGE && !user->IsCurStage()) return false;
    // Stage 20 itself passes and 19 does not.
    if (user->GetCurStage() < kFirstStage) return false;
    // The seconds left with their fraction: the basket shows up to the close instant itself.
    const double seconds = static_cast<double>(dtEndDateTime - nowMillis) / kSecond;
    engine::Log::Error("TotalSeconds : {}", seconds);
    // With 400 ms left this is 0.4 and still open, where whole seconds would already give 0. At
    // exactly 0 it is closed.
    return seconds > 0;
}

// The largest unit that fits picks the text, and the remainder gives the second number, cut down
// and not rounded. 93,600,000 ms gives 1 day and 2 hours, 5,400,000 ms 1 hour and 30 minutes,
// 59,999 ms 0 minutes and 59 seconds. Exactly 0 still gives a text; only a negative time is empty.
std::string UIBasketEvent::RemainText(int64_t remainMillis) {
    if (remainMillis < 0) return {};
    if (remainMillis >= kDay)
        return YUUtils::GetTextFormat("text_post_desc_14", remainMillis / kDay, remainMillis % kDay / kHour);
    if (remainMillis >= kHour)
        return YUUtils::GetTextFormat("text_post_desc_16", remainMillis / kHour, remainMillis % kHour / kMinute);
    return YUUtils::GetTextFormat("text_post_desc_17", remainMillis / kMinute, remainMillis % kMinute / kSecond);
}

void UIBasketEvent::InitUI() {
    SetLabelText("Label_Title", YUUtils::GetText("text_treasure_basket_title"));
    SetLabelText("Label_Shadow", YUUtils::GetText("text_treasure_basket_title"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_treasure_basket_main_1"));
    SetLabelText("Label_Period_Desc", YUUtils::GetText("text_event_common_2"));
    SetLabelText("Label_Desc2", YUUtils::GetText("text_treasure_basket_main_6"));
    SetLabelText("Label_Desc3", YUUtils::GetText("text_treasure_basket_main_7"));
    StartRoutine(UpdateTime());
    UpdateBasketStep();
}

// While this runs, a new close time from SetReadyInfo shows on the next tick. Once the end text is
// set the routine is over, and only another InitUI starts a new one.
engine::Routine UIBasketEvent::UpdateTime() {
    while (true) {
        const int64_t remain = dtEndDateTime - NowMillis();
        // Tested before RemainText, whose empty result for a negative time would blank the label.
        if (remain < 0) {
            SetLabelText("Label_Period", YUUtils::GetText("1.1.0_event_common_15"));
            co_return;
        }
        SetLabelText("Label_Period", RemainText(remain));
        co_await engine::Seconds(1.0f);
    }
}

// Step 3 fills the bar to 0.75; without the cast to float, whole division would give 0 for steps 1
// to 3. The range check covers the bar alone: the baskets below compare with the raw step.
void UIBasketEvent::UpdateBasketStep() {
    // A quarter a step; a step the event does not have leaves the bar empty.
    const float fill = nStep >= 1 && nStep <= kBaskets ? static_cast<float>(nStep) / kBaskets : 0.0f;
    SetSpriteFillAmount(GetNode(), "Sprite_Progress", fill);
    for (int i = 1; i <= kBaskets; ++i) {
        engine::Node* basket = GetNode()->FindDeep(kBasketNames[i - 1]);
        if (!basket) continue;
        SetEnable(basket, "Sprite_Check", nStep >= i);
        // Ticks pile up while the animation stays with the current basket: step 2 ticks the first
        // two and animates the second.
        SetEnable(basket, "Anim", i == nStep);
        if (auto* label =
                SetLabelText(basket, "Label_Clear", YUUtils::GetTextFormat("text_treasure_basket_main_2", i))) {
            // The text is white in both states; the outline alone tells a reached basket from one
            // still ahead.
            label->SetColor(engine::Color(1, 1, 1, 1));
            label->SetEffectColor(ColorHex::ToColor(nStep >= i ? kReachedOutline : kAheadOutline));
        }
    }
}

void UIBasketEvent::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && obj->Name() == "Button_Close") {
        Sound::Play("sfx_002");
        OnCloseUI();
    }
}
