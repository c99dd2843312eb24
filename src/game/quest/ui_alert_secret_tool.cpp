/*
 * Announces a newly acquired secret tool and takes itself away again. Two hooks set during static
 * initialization lead into it: one makes the banner through Show, the other fills a banner its
 * caller already holds, and both end in SetInfo. SetInfo records the tool, writes the text and
 * starts PlayAnimation, whose last step closes the screen.
 */
#include "game/quest/ui_alert_secret_tool.h"

#include "common/Struct.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "game/app/network_control.h"
#include "game/app/secret_tool_alert.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/quest/ui_quest.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UIAlertSecretTool::Describe(engine::Type<UIAlertSecretTool>& type) { type.Base<UIBase>(); }

void UIAlertSecretTool::Show(const Velmor::Struct::SecretTool& tool) {
    if (!UIManager::Exists()) return;
    auto* banner = dynamic_cast<UIAlertSecretTool*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_COMMON, "UI_AlertSecretTool", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    if (banner) banner->SetInfo(tool);
}

void UIAlertSecretTool::SetInfo(const Velmor::Struct::SecretTool& tool) {
    // Recorded before the master lookup, so a tool without a row still counts as new; just its
    // description keeps the template's text.
    UIQuestData::instance().AddNewSecretTool(tool.uid());
    auto* master = SQLiteDataManager::instance().GetMasterData<SecretinventorydataMaster>();
    if (auto row = master ? master->Find(tool.uid()) : nullptr)
        SetLabelText("Label_Desc", YUUtils::GetTextFormat("text_secret_tool_text_3",
                                                          "[ea27b1]" + GetText(row->tool_name) + "[-][2c6fa9]"));
    if (auto* collider = GetNode()->GetComponentInChildren<engine::Collider>(true)) collider->SetEnabled(false);
    StartRoutine(PlayAnimation());
}

engine::Routine UIAlertSecretTool::PlayAnimation() {
    auto* tween = GetNode()->GetComponentInChildren<engine::TweenAnchorOffset>(true);
    if (tween) {
        tween->PlayForward();
        // The tween runs on its own, so the routine waits out its duration before the hold begins.
        // Without a tween the banner still holds and closes.
        co_await engine::Seconds(tween->Duration());
    }
    co_await engine::Seconds(kHoldSeconds);
    if (tween) {
        tween->PlayReverse();
        co_await engine::Seconds(tween->Duration());
    }
    OnCloseUINow();
}

MABREL_COMPONENT(UIAlertSecretTool)

namespace {
// The acquisition push opens the banner through the connection's hook.
const bool kInstalled = [] {
    NetworkControl::s_onSecretToolAcquired = [](const Velmor::Struct::SecretTool& tool) {
        UIAlertSecretTool::Show(tool);
    };
    SecretToolAlert::fill = [](UIBase* alert, const Velmor::Struct::SecretTool& tool) {
        // A screen of another type is passed over.
        if (auto* banner = dynamic_cast<UIAlertSecretTool*>(alert)) banner->SetInfo(tool);
    };
    return true;
}();
}  // namespace
