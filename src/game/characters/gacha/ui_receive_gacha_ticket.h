#pragma once
// Asks before a character gacha ticket is used ("UI_ReceiveGachaTicket"), with a button that
// shows the ticket's rates. It draws nothing itself: the mailbox hands it the mail's opening
// and the store its purchase, and confirming runs that once.

#include <functional>
#include <string>

#include "consts/Enum.pb.h"
#include "game/ui/ui_base.h"

class UIReceiveGachaTicket : public UIBaseOf<UIReceiveGachaTicket> {
public:
    static void Describe(engine::Type<UIReceiveGachaTicket>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // An empty message asks "use the <ticket>?" for the tickets of the table; any other ticket
    // keeps the template's message.
    void SetInfo(Velmor::Enum::CharacterGachaTicketItemSId ticketID, std::function<void()> receiveAction,
                 const std::string& message);
    // The name text of a ticket, null for an id outside the table.
    static const char* TicketNameKey(Velmor::Enum::CharacterGachaTicketItemSId ticketID);

    std::function<void()> _receiveAction;  // none once it has run
    Velmor::Enum::CharacterGachaTicketItemSId _ticketID = Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED;

private:
    void ShowRates();
};
