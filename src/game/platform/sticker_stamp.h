#pragma once
// "UI_OvvoStampEvent": the messenger-sticker login stamp. A player who logs in during the
// event may claim a sticker package, which the popup opens in the messenger's sticker shop
// (guests are offered the account link first). The lobby opens it after the town is entered
// when the server pushed the event's notice; the event bar opens it through RequestEnter.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class Period;
}

// The messenger's shop page of a sticker package. An id holding anything but letters, digits,
// '_' and '-' is percent-encoded, so that what the server sends stays one path segment.
std::string StickerShopAddress(std::string_view packageId);

class UIOvvoStampEvent : public UIBaseOf<UIOvvoStampEvent> {
public:
    static void Describe(engine::Type<UIOvvoStampEvent>& type) { type.Base<UIBase>(); }
    // Sends the enter request and opens the popup on its answer.
    static void RequestEnter();
    // Opens the popup on the popup layer with the period (the lobby's notice push).
    static UIOvvoStampEvent* Open(const Velmor::Struct::Period& period);
    // "text_event_date_4" with the whole days, hours and minutes of `remainSeconds`.
    static std::string PeriodText(int64_t remainSeconds);

    void Awake() override;
    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void SetInfo(const Velmor::Struct::Period& period);
    // Opened for the lobby's notice: the cached notice goes when the popup closes.
    bool dropNoticeOnClose = false;

private:
    void EnableReceive();
};
