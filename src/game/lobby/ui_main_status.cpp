#include "game/lobby/ui_main_status.h"

#include <cmath>

#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/core/core_hooks.h"
#include "game/core/date_time.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/core/yu_utils.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/puzzle/game_control.h"
#include "game/ui/ui_hooks.h"

namespace {
constexpr float kSlideSeconds = 0.3f;
const engine::Vec2 kShownOffset(0, -36), kHiddenOffset(0, 120);
}  // namespace

void UIMainStatus::Describe(engine::Type<UIMainStatus>& type) { type.Base<UIBase>(); }

void UIMainStatus::InitUI() {
    UIBase::InitUI();
    // The screen manager's lobby states reach the bar through this hook.
    UIHooks::Get().mainStatusSetState = [self = engine::Ref<UIMainStatus>(this)](int state) -> engine::Node* {
        if (!self) return nullptr;
        self->ChangeState(static_cast<E_COMMONUI_STATE>(state));
        return self->GetNode();
    };
    // Released display counts (the result screens' flight) refresh the bar at once.
    CoreHooks::Get().refreshMainStatus = [self = engine::Ref<UIMainStatus>(this)] {
        if (self) self->RefreshAll();
    };
    UIHooks::Get().showAddMoney = [self = engine::Ref<UIMainStatus>(this)](int type) {
        if (self) self->ShowAddMoney(type);
    };
    RefreshAll();
    UpdateEvent();
}

engine::Node* UIMainStatus::GetMoneyTransform(int priceType) const {
    switch (priceType) {
        case E_PRICE_TYPE_HEART: return GetControl("Label_Heart");
        case E_PRICE_TYPE_GEM: return GetControl("Label_Gem");
        case E_PRICE_TYPE_MATERIAL:
        case E_PRICE_TYPE_DECO_MARBLE:
        case E_PRICE_TYPE_SILVER_MARBLE: return GetControl("Label_Bell");
        case E_PRICE_TYPE_PANKOROMEDAL: return GetControl("Label_Medal");
        default: return nullptr;
    }
}

void UIMainStatus::ShowAddMoney(int priceType) {
    if (engine::Node* counter = GetMoneyTransform(priceType)) StartRoutine(Pulse(engine::Ref<engine::Node>(counter)));
}

engine::Routine UIMainStatus::Pulse(engine::Ref<engine::Node> counter) {
    constexpr float kSeconds = 0.15f, kPeak = 1.4f;
    for (int leg = 0; leg < 2; ++leg)
        for (float t = 0; t < kSeconds && counter; t += engine::Time::Delta()) {
            float k = t / kSeconds;
            float ease = 1 - (1 - k) * (1 - k);  // ease-out
            float s = leg == 0 ? 1 + (kPeak - 1) * ease : kPeak - (kPeak - 1) * ease;
            counter->SetLocalScale(engine::Vec3(s, s, 1));
            co_await engine::NextFrame();
        }
    if (counter) counter->SetLocalScale(engine::Vec3(1, 1, 1));
}

void UIMainStatus::UpdateEvent() {
    namespace ev = Velmor::Event;
    if (!NetworkControl::IsCachedMessage<ev::StageGiftBoxEvent_NotiPush>() &&
        !NetworkControl::IsCachedMessage<ev::StarGiftBoxEvent_NotiPush>() &&
        !NetworkControl::IsCachedMessage<ev::StarTournamentEvent_NotiPush>())
        return;
    auto proto = UIMainMenu::LoadScreenTemplate("UI_MainStatus_GiftBoxEvent");
    if (!proto) return;
    bool puzzle = game::puzzle::GameControl::instance != nullptr;
    engine::Node* anchor = GetControl(puzzle ? "Anchor_TopRight" : "Anchor_TopLeft");
    if (!anchor) return;
    engine::Node* widget = engine::Instantiate(*proto, anchor);
    widget->SetName("UI_MainStatus_GiftBoxEvent");
    widget->SetLocalScale(engine::Vec3(1, 1, 1));
    widget->SetLocalPosition(puzzle ? engine::Vec3(-206, -61, 0) : engine::Vec3(720, -61, 0));
}

void UIMainStatus::RefreshAll() {
    auto* user = UserDataManager::instance();
    if (!user) return;
    SetLabelText("Label_Heart", std::to_string(user->GetHeartCount()));
    SetLabelText("Label_Gem", engine::Format("{0:n0}", user->GetGemDisplayCount()));
    SetLabelText("Label_Bell", engine::Format("{0:n0}", user->GetBellDisplayCount()));
    SetLabelText("Label_Medal", engine::Format("{0:n0}", user->GetPankoroMedalDisplayCount()));
    double remain = TotalSeconds(user->GetHeartChargeTime());
    _heartRemainSec = remain;
    bool full = user->GetHeartCount() >= 5 && !user->GetUsingHeartTimeCoupon();
    if (full || remain <= 0) {
        SetLabelText("Label_HeartTime", full ? YUUtils::GetText("text_status_heart_full") : std::string("00:00"));
        return;
    }
    int s = static_cast<int>(std::ceil(remain));
    SetLabelText("Label_HeartTime", engine::Format("{0:D2}:{1:D2}", s / 60, s % 60));
}

void UIMainStatus::ChangeState(E_COMMONUI_STATE state) {
    if (state == E_COMMONUI_STATE_IDLE) return;
    bool changed = state != _state;
    _state = state;
    engine::Node* top = GetControl("Top");
    if (!top || !changed) return;
    // The bar slides up out of the screen and back down to its place under the top edge.
    engine::TweenAnchorOffset::Begin(top, kSlideSeconds, state == E_COMMONUI_STATE_SHOW ? kShownOffset : kHiddenOffset);
}

void UIMainStatus::Update() { TickHeart(engine::Time::UnscaledDelta()); }

void UIMainStatus::TickHeart(float seconds) {
    auto* user = UserDataManager::instance();
    if (!user || m_bRequestHeartInfo) return;
    bool charging = user->GetHeartCount() < 5 || user->GetUsingHeartTimeCoupon();
    if (!charging) return;
    RefreshAll();
    if (_heartRemainSec - seconds > 0) return;
    RequestHeartInfo();
}

void UIMainStatus::RequestHeartInfo() {
    m_bRequestHeartInfo = true;
    Velmor::NetworkManager::Instance().Request<Velmor::Item::RefreshHPInventoryRes>(
        Velmor::Item::RefreshHPInventoryReq(),
        {this,
         [this](const Velmor::Item::RefreshHPInventoryRes&) {
             m_bRequestHeartInfo = false;
             RefreshAll();
         }},
        // A failed ask clears the flag too, or the hearts would stop refilling for good.
        {this, [this](Velmor::RequestEnd) { m_bRequestHeartInfo = false; }});
}

MABREL_COMPONENT(UIMainStatus)
