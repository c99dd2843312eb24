// The messenger-sticker login stamp popup.
#include "game/platform/sticker_stamp.h"

#include <cctype>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/ui/label.h"
#include "game/core/extension_protobuf.h"
#include "game/core/josa.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/net/network_manager.h"
#include "game/platform/app_identity.h"
#include "game/platform/device.h"
#include "game/platform/platform_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIOvvoStampEvent)

namespace {
constexpr float kCountdownSeconds = 1;
constexpr const char* kShopPath = "/R/shop/detail/";
}  // namespace

// Builds the shop page's address with the package id percent-encoded, so that no character of the
// id can be read as part of the address itself: "a b/1" ends as "a%20b%2F1".
std::string StickerShopAddress(std::string_view packageId) {
    std::string address = std::string(app_identity::kMessengerWeb) + kShopPath;
    constexpr const char* kHex = "0123456789ABCDEF";
    // The bytes must be unsigned: a negative char would be invalid for isalnum and would index
    // kHex out of range. Multi-byte characters are escaped byte by byte.
    for (const unsigned char c : packageId) {
        if (std::isalnum(c) || c == '_' || c == '-') {
            address += static_cast<char>(c);
        } else {
            address += '%';
            // The high four bits come first: '/' is 47, 47 >> 4 is 2 and 47 & 15 is 15, giving
            // "%2F".
            address += kHex[c >> 4];
            address += kHex[c & 15];
        }
    }
    return address;
}

// The popup opens only when the server's reply brings the period; without a network manager
// nothing happens.
void UIOvvoStampEvent::RequestEnter() {
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    net->Request<Velmor::Event::OvvoStickerLoginStampEvent_EnterRes>(
        Velmor::Event::OvvoStickerLoginStampEvent_EnterReq(),
        [](const Velmor::Event::OvvoStickerLoginStampEvent_EnterRes& res) { Open(res.period()); });
}

UIOvvoStampEvent* UIOvvoStampEvent::Open(const Velmor::Struct::Period& period) {
    auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_OvvoStampEvent", E_UI_CREATE_MODE_ADDITIVE);
    // Gives null when the created screen is missing or of another type, so callers must check the
    // result.
    auto* popup = dynamic_cast<UIOvvoStampEvent*>(ui);
    if (popup) popup->SetInfo(period);
    return popup;
}

std::string UIOvvoStampEvent::PeriodText(int64_t remainSeconds) {
    // Negative time counts as zero. 93784 seconds give 1 day, 2 hours and 3 minutes; leftover
    // seconds are dropped, so the last 59 seconds read as 0, 0, 0.
    int64_t s = std::max<int64_t>(0, remainSeconds);
    return YUUtils::GetTextFormat("text_event_date_4", s / 86400, s / 3600 % 24, s / 60 % 60);
}

void UIOvvoStampEvent::Awake() {
    UIBaseOf<UIOvvoStampEvent>::Awake();
    // The common menus stay hidden and untouchable while the popup exists.
    UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, false);
}

void UIOvvoStampEvent::InitUI() {
    SetLabelText("Label_Title", YUUtils::GetText("stamp_150_title"));
    SetLabelText("Label_Title_dropshadow", YUUtils::GetText("stamp_150_title"));
    SetLabelText("Label_StampGet", YUUtils::GetText("stamp_150_subtext"));
    SetLabelText("Label_Desc", YUUtils::GetText("stamp_150_subtitle"));
    SetLabelText("Label_ButtonReceive", YUUtils::GetText("text_event_stamp_2"));
    // Hidden until SetInfo has filled in the period and EnableReceive shows it.
    SetActive("Button_Receive", false);
}

void UIOvvoStampEvent::OnDestroy() {
    // With the flag set, closing also takes the notice out of the push cache; otherwise it stays
    // there.
    if (dropNoticeOnClose) PushCache::Remove<Velmor::Event::OvvoStickerLoginStampEvent_NotiPush>();
    // Undoes the hiding done in Awake. The manager may already be gone at shutdown, hence the
    // check.
    if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(UIManager::kCommonShow, true);
    UIBaseOf<UIOvvoStampEvent>::OnDestroy();
}

void UIOvvoStampEvent::SetInfo(const Velmor::Struct::Period& period) {
    // A repeated call would otherwise leave the earlier countdown running, and both would write
    // the same label.
    StopAllRoutines();
    // The remaining time is in milliseconds; zero and negative values count as expired and start
    // no countdown.
    if (period.remainmills() < 1) {
        SetLabelText("Label_Period", YUUtils::GetText("text_svr_err_expired_event"));
    } else {
        // The countdown's callbacks run later, so they test this reference before touching the
        // labels.
        engine::Ref<UIOvvoStampEvent> self(this);
        StartRoutine(ExtensionProtoBuf::UpdateTime(
            period, kCountdownSeconds,
            [self](TimeSpan left) {
                // Milliseconds become whole seconds by truncation: 61500 gives 61, shown as 0
                // days, 0 hours, 1 minute.
                if (self) self->SetLabelText("Label_Period", PeriodText(static_cast<int64_t>(left.count() / 1000)));
            },
            [self] {
                if (self) self->SetLabelText("Label_Period", YUUtils::GetText("text_svr_err_expired_event"));
            }));
    }
    EnableReceive();
}

// The button is made active last, so it appears with its sprite, collider and colour already set.
void UIOvvoStampEvent::EnableReceive() {
    SetSpriteName("Sprite_ButtonReceive", "btn_yellow_small");
    SetColliderEnabled("Button_Receive", true);
    if (auto* label = GetLabel("Label_ButtonReceive")) label->SetColor(ColorHex::brownText());
    SetActive("Button_Receive", true);
}

void UIOvvoStampEvent::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Receive") {
        // A guest login stops here, before any request is sent.
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        auto* net = Velmor::NetworkManager::Find();
        if (!net) return;
        net->Request<Velmor::Event::OvvoStickerLoginStampEvent_FinishRes>(
            Velmor::Event::OvvoStickerLoginStampEvent_FinishReq(),
            [](const Velmor::Event::OvvoStickerLoginStampEvent_FinishRes& res) {
                // The messenger's sticker shop in the device's browser; the popup stays.
                if (auto& activity = device::Get().activity) activity->OpenURL(StickerShopAddress(res.packageid()));
            });
    }
}
