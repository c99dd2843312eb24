/*
 * Asks the server for the cartoon event's page address and opens that page in the general web view
 * popup, so the event draws no screen of its own here. The entry point is a lobby button,
 * registered at program start.
 */
#include "game/events/screens/ui_introduce_cartoon_event.h"

#include "content/Event.pb.h"
#include "game/app/ui_notice.h"
#include "game/net/network_manager.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UIIntroduceCartoonEvent::Describe(engine::Type<UIIntroduceCartoonEvent>& type) { type.Base<UIBase>(); }

void UIIntroduceCartoonEvent::RequestEnter() {
    using Res = Velmor::Event::IntroduceCartoonEvent_EnterRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Event::IntroduceCartoonEvent_EnterReq{}, Velmor::Response<Res>::Dispatch([](const Res& res) {
            // Title and address are static fields of the web view, so both are set before it is
            // created.
            UIWebView::title = YUUtils::GetText("event_webview_title");
            UIWebView::url = res.imgurl();
            // The web view loads the page when it opens.
            if (auto* manager = UIManager::instance())
                manager->StartRoutine(
                    manager->CreateUIAsync(E_UI_LAYER_POPUP, "UI_WebView", E_UI_CREATE_MODE_ADDITIVE, false));
        }));
}

namespace {
// The initializer runs for its side effect of adding the button's action; the bool only gives it
// something to initialize.
const bool registered = [] {
    LobbyActions::EventButtons()["Button_IntroduceCartoonEvent"] = [] { UIIntroduceCartoonEvent::RequestEnter(); };
    return true;
}();
}  // namespace

MABREL_COMPONENT(UIIntroduceCartoonEvent)
