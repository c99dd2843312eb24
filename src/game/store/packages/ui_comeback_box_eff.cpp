// The comeback welcome: its reward rows, its garlands and its claim.
#include "game/store/packages/ui_comeback_box_eff.h"

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/tween_component.h"
#include "engine/core/node.h"
#include "engine/ui/layout.h"
#include "game/core/push_cache.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIComebackBoxEff)

namespace {
namespace ev = Velmor::Event;
constexpr const char* kAppear = "APPEAR";
constexpr const char* kIdle = "IDLE";
}  // namespace

void UIComebackBoxEff::InitUI() {
    UIBase::InitUI();
    engine::Node* root = GetNode();
    SetLabelText(root, "Label_Desc_A", GetText("text_comeback_welcome_2"), false);
    SetLabelText(root, "Label_Desc_B", GetText("text_comeback_welcome_1"), false);
    SetLabelText(root, "Label_Confirm", GetText("cm_bt_ok"), false);
    if (auto push = PushCache::Get<ev::ComebackRewardEvent_NotiPush>()) {
        objRewardOri = engine::Ref<engine::Node>(YUUtils::FindGameObject(root, "RewardObj_Ori"));
        objGrid = engine::Ref<engine::Node>(YUUtils::FindGameObject(root, "Grid"));
        if (objRewardOri && objGrid) {
            objRewardOri->SetActive(false);
            const int n = push->rewards_size();
            for (int i = 0; i < n; ++i) {
                const auto& reward = push->rewards(i);
                engine::Node* row = engine::Instantiate(*objRewardOri, objGrid.Get());
                row->SetName("RewardObj_" + std::to_string(i + 1));
                row->SetLocalPosition(engine::Vec2(kRowStep * i - kRowStep / 2 * (n - 1), kRowY));
                row->SetLocalScale(engine::Vec3(1, 1, 1));
                row->SetActive(true);
                // A character's picture, or the item's big icon. Of the characters only the
                // growth bottles have a big picture; the others keep the name they are given.
                const bool bottle = reward.itemsid() >= Velmor::Enum::GROWTH_METRIAL_C &&
                                    reward.itemsid() <= Velmor::Enum::GROWTH_METRIAL_S;
                const bool big = reward.itemtype() != Velmor::Enum::CHARACTER_ITEM || bottle;
                SetReward(row, reward, "Texture_Reward", "Sprite_Reward", "Label_Reward", big);
                if (reward.itemtype() == Velmor::Enum::BADGE_DECO_ITEM)
                    SetLabelText(row, "Label_Reward", GetText("common_badge"), false);
                else
                    SetLabelText(row, "Label_Reward", std::to_string(reward.itemqty()), false);
                if (auto* fade = engine::TweenAlpha::Begin(row, kFadeSeconds, 1)) {
                    fade->from = 0;
                    fade->delay = kFirstDelay + kDelayStep * i;
                    fade->ResetToBeginning();
                    fade->Sample(0);
                }
            }
            // A grid under the rows lays them out again.
            if (auto* grid = objGrid->GetComponent<engine::UIGrid>()) grid->Reposition();
        }
    }
    // The garlands are the result screens' rig: loaded with them, then bound to the skeletons.
    ResultUI::BindAnimations(root);
    auto garland = [&](const char* name) {
        engine::Node* node = YUUtils::FindGameObject(root, name);
        auto* anim = node ? node->GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr;
        if (node) node->SetActive(false);
        return engine::Ref<engine::SkeletonAnimation>(anim);
    };
    _effGarlandLeft = garland("Texture_Garland_Left");
    _effGarlandRight = garland("Texture_Garland_Right");
    ShowSpineEff();
}

void UIComebackBoxEff::ShowSpineEff() {
    StartRoutine(ShowSpineAnim(_effGarlandLeft));
    StartRoutine(ShowSpineAnim(_effGarlandRight));
}

engine::Routine UIComebackBoxEff::ShowSpineAnim(engine::Ref<engine::SkeletonAnimation> anim) {
    // A garland without its appearing clip stays hidden.
    if (!anim || !anim->HasAnimation(kAppear)) co_return;
    anim->GetNode()->SetActive(true);
    if (engine::Node* parent = anim->GetNode()->Parent()) parent->SetActive(true);
    anim->ClearState();
    auto entry = anim->SetAnimation(0, kAppear, false);
    anim->UpdateBy(0);
    while (anim && entry && !entry->IsComplete()) co_await engine::NextFrame();
    if (anim && anim->HasAnimation(kIdle)) anim->SetAnimation(0, kIdle, true);
}

void UIComebackBoxEff::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Button_Confirm") ReuqestReward();
}

void UIComebackBoxEff::ReuqestReward() {
    if (_claimed) return;
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return OnCloseUI();
    _claimed = true;
    SetClickable(false);
    engine::Ref<UIComebackBoxEff> self(this);
    net->Request<ev::ComebackRewardEvent_RewardRes>(
        ev::ComebackRewardEvent_RewardReq(),
        [self](const ev::ComebackRewardEvent_RewardRes&) {
            if (self) self->OnCloseUI();
        },
        // A claim without its answer closes the welcome all the same, so that the lobby's
        // sequence that waits for it goes on; the server keeps the claim for the next time.
        [self](Velmor::RequestEnd) {
            if (!self) return;
            self->SetClickable(true);
            self->OnCloseUI();
        });
}
