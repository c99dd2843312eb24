// What the platform side adds to the lobby: its post-login screens and its event buttons.
#include <memory>

#include "content/Event.pb.h"
#include "content/System.pb.h"
#include "game/core/push_cache.h"
#include "game/platform/oa_popup.h"
#include "game/platform/promotion_glue.h"
#include "game/platform/sticker_stamp.h"
#include "game/ui/lobby_actions.h"

namespace {

const bool kRegistered = [] {
    auto& steps = LobbyActions::LoginSteps();
    // The free-prize promotion's pages, once per notice.
    steps["Velmor.Event.OvvoFreePrizePromotionEvent_PopupNotiPush"] = [] {
        if (!PushCache::Get<Velmor::Event::OvvoFreePrizePromotionEvent_PopupNotiPush>()) return std::string();
        PushCache::Remove<Velmor::Event::OvvoFreePrizePromotionEvent_PopupNotiPush>();
        FenwaPromotion::instance()->ShowPromotionWebview();
        return std::string("UI_DevicePanel");
    };
    // The sticker stamp: its notice is dropped once the popup has closed.
    steps["Velmor.Event.OvvoStickerLoginStampEvent_NotiPush"] = [] {
        auto push = PushCache::Get<Velmor::Event::OvvoStickerLoginStampEvent_NotiPush>();
        if (!push) return std::string();
        if (auto* popup = UIOvvoStampEvent::Open(push->period())) popup->dropNoticeOnClose = true;
        return std::string("UI_OvvoStampEvent");
    };
    // The official-account invitation: its notice is dropped once the popup has closed (a
    // guest gets the link at once, and the notice goes with it).
    steps["Velmor.System.OAPopupNotiPush"] = [] {
        auto push = PushCache::Get<Velmor::System::OAPopupNotiPush>();
        if (!push) return std::string();
        UIPopupOASimple::RequestEnter(*push);
        if (UIPopupOASimple::instance)
            UIPopupOASimple::instance->dropNoticeOnClose = true;
        else
            PushCache::Remove<Velmor::System::OAPopupNotiPush>();
        return std::string("UI_PopupOASimple");
    };
    LobbyActions::EventButtons()["Button_OvvoStickerLogin"] = [] { UIOvvoStampEvent::RequestEnter(); };
    return true;
}();

}  // namespace
