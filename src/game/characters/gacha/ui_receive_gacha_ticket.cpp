/*
 * Asks the player to confirm the use of a gacha ticket and shows that ticket's rates on request. A
 * static initialiser registers the popup by name, so the mailbox reaches it through Screens with a
 * mail id, a ticket and a done callback; that route wraps the draw request into the action that
 * SetInfo stores. Confirming moves the action out and runs it, and the draw's answer fills static
 * fields of UIGacha before that screen is created. Both requests here switch packet input off
 * while they wait and back on when they end, answered or not.
 */
#include "game/characters/gacha/ui_receive_gacha_ticket.h"

#include "content/Mail.pb.h"
#include "content/Store.pb.h"
#include "game/app/vx_common.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/gacha/ui_gacha_rates.h"
#include "game/net/network_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace en = Velmor::Enum;

void UIReceiveGachaTicket::Describe(engine::Type<UIReceiveGachaTicket>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIReceiveGachaTicket)

namespace {

// Does nothing without a common root, so the callbacks below may call it at any time.
void SetPacketInput(bool on) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(on);
}

// A ticket mail used: the draw is the server's; its friend is revealed on the gacha screen,
// and the mailbox lets the mail go.
void UseTicketMail(int64_t mailId, std::function<void()> done) {
    SetPacketInput(false);
    Velmor::Mail::ReceiveCharacterGachaTicketMailReq req;
    req.set_mailid(mailId);
    using Res = Velmor::Mail::ReceiveCharacterGachaTicketMailRes;
    // The common root owns both callbacks, not the popup: OnClicked closes the popup right after
    // starting this request, so the answer may find it gone.
    engine::Object* owner = VXCommon::Existing();
    Velmor::NetworkManager::Instance().Request<Res>(
        req,
        {owner,
         [done](const Res& res) {
             SetPacketInput(true);
             // An answer without a won character opens no screen and leaves done uncalled; only
             // the input comes back.
             if (res.wincharacters_size() == 0) return;
             // Statics, because the gacha screen does not exist yet: they must be set before
             // CreateUINow.
             UIGacha::m_eGachaTicketID = res.charactergachaticketitemsid();
             UIGacha::m_nGachaTicketResultUUID = res.wincharacters(0).itemuuid();
             UIGacha::m_nGachaTicketResultCostumeID = res.wincharacters(0).itemuid();
             UIGacha::m_bNew = res.isnewcollection();
             // The screen reveals the ticket's friend at its first frame; its offers stay empty.
             if (UIManager::Exists())
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIGacha::kTemplate,
                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
             // Runs even when there is no UIManager to show the reveal, since the draw has been
             // made by then.
             if (done) done();
         }},
        // A refused draw leaves the mail in the box and the input free.
        {owner, [](Velmor::RequestEnd) { SetPacketInput(true); }});
}

// The mailbox opens the popup by name with its mail and ticket.
const bool registered = [] {
    Screens::Register("UI_ReceiveGachaTicket", [](const Screens::Request& request) {
        if (!UIManager::Exists() || !VXCommon::Existing()) return;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_ReceiveGachaTicket", E_UI_CREATE_MODE_ADDITIVE, false);
        UIReceiveGachaTicket* popup = UIReceiveGachaTicket::instance;
        if (!popup) return;
        // Copied out of the request, because the action waits for a tap and runs after this call
        // has returned.
        const int64_t mailId = request.subject;
        auto done = request.onDone;
        popup->SetInfo(
            static_cast<en::CharacterGachaTicketItemSId>(request.item), [mailId, done] { UseTicketMail(mailId, done); },
            "");
    });
    return true;
}();

}  // namespace

// Its null steers two callers: SetInfo then leaves the message label alone, and ShowRates sends
// its request without a type.
const char* UIReceiveGachaTicket::TicketNameKey(en::CharacterGachaTicketItemSId ticketID) {
    switch (ticketID) {
        case en::NORMAL_TICKET: return "text_item_normal_gacha_ticket";
        case en::PREMIUM_TICKET: return "text_item_premium_gacha_ticket";
        case en::KOBBLE_FIX_TICKET: return "text_item_kobble_ticket";
        case en::HARLO_FIX_TICKET: return "text_item_harlo_ticket";
        case en::WENNA_FIX_TICKET: return "text_item_wenna_ticket";
        case en::QUENBY_FIX_TICKET: return "text_item_quenby_ticket";
        case en::BORVIK_FIX_TICKET: return "text_item_borvik_ticket";
        default: return nullptr;
    }
}

void UIReceiveGachaTicket::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_LeftButton", GetText("text_no"));
    SetLabelText("Label_RightButton", GetText("text_yes"));
    SetLabelText("Label_Percentage", GetText("text_character_gacha_prob"));
}

void UIReceiveGachaTicket::SetInfo(en::CharacterGachaTicketItemSId ticketID, std::function<void()> receiveAction,
                                   const std::string& message) {
    // Stored before the early return below, so a ticket outside the table can still be confirmed.
    _receiveAction = std::move(receiveAction);
    _ticketID = ticketID;
    std::string text = message;
    if (text.empty()) {
        const char* name = TicketNameKey(ticketID);
        if (!name) return;
        text = YUUtils::GetTextFormat("text_item_use", GetText(name));
    }
    SetLabelText("Label_Message", text);
}

void UIReceiveGachaTicket::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Receive") {
        // The action runs once: a second tap finds it gone.
        auto action = std::move(_receiveAction);
        // A moved-from std::function is in an unspecified state, so it is cleared by hand.
        _receiveAction = nullptr;
        if (action) action();
        OnCloseUI();
    } else if (name == "Button_Cancel") {
        _receiveAction = nullptr;
        OnCloseUI();
    } else if (name == "Button_Percentage") {
        ShowRates();
    }
}

void UIReceiveGachaTicket::ShowRates() {
    Velmor::Store::GetCharacterGachaRatiosReq req;
    req.set_pure(false);
    // The cast reuses the ticket's number as the gacha type, so the two enums must agree on the
    // tickets of the table.
    if (TicketNameKey(_ticketID)) req.add_charactergachatype(static_cast<en::CharacterGachaType>(_ticketID));
    // A copy for the answer, which runs under the common root and may come after this popup has
    // closed.
    const auto ticket = _ticketID;
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(false);
    auto unlock = [] {
        if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(true);
    };
    using Res = Velmor::Store::GetCharacterGachaRatiosRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        req,
        {VXCommon::Existing(),
         [ticket, unlock](const Res& res) {
             unlock();
             if (!UIManager::Exists()) return;
             auto* popup = dynamic_cast<UIGachaPercentageByType*>(UIManager::instance()->CreateUINow(
                 E_UI_LAYER_POPUP, "UI_GachaPercentageByType", E_UI_CREATE_MODE_ADDITIVE, true));
             if (popup) popup->SetInfo(res, ticket);
         }},
        Velmor::OnUnanswered(VXCommon::Existing(), [unlock](Velmor::RequestEnd) { unlock(); }));
}
