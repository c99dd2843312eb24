#pragma once
// The speech-balloon notes that the pause screen and the continue offer place beside
// themselves while an event counts blocks on normal play: what giving up now would lose.
// Each note is a small object template; its component fills the text and turns the balloon's
// tail towards the screen it stands by (left of the pause card, above the continue offer).

#include <string>

#include "game/ui/ui_base.h"

class EventCounterAlert : public UIBase {
public:
    static void Describe(engine::Type<EventCounterAlert>& type);

protected:
    // The tail on the left, or on top; the balloon moves to the side of its tail.
    void SetTail(bool tailLeft);
};

// The point-block collection: the note's text and, under it, the points collected in this
// stage; the tail on top (under the continue offer) or on the left (beside the pause card).
class UICakeCollectAlert : public EventCounterAlert {
public:
    static void Describe(engine::Type<UICakeCollectAlert>& type);
    void SetInfo(const std::string& strAlertMessage, int blockCount, bool bTopArrow);
};

// The event-block collection, told like the point blocks.
class UIEventBlockCollectAlert : public EventCounterAlert {
public:
    static void Describe(engine::Type<UIEventBlockCollectAlert>& type);
    void SetInfo(const std::string& strAlertMessage, int blockCount, bool bTopArrow);
};

// The clover exchange: its text is its template's own; when made it shows the clovers of this stage.
class UICloverEventAlert : public EventCounterAlert {
public:
    static void Describe(engine::Type<UICloverEventAlert>& type);
    void InitUI() override;
    void SetInfo(bool bTopArrow);
};

// The special-block battle: its text is its template's own; when made it shows the special
// blocks of this stage.
class UISpecialBlockEventAlert : public EventCounterAlert {
public:
    static void Describe(engine::Type<UISpecialBlockEventAlert>& type);
    void InitUI() override;
    void SetInfo(bool bTopArrow);
};

// The event blocks of the royal pass collected in this stage.
class UIEventBlockCollectNRoyalPassRewardEventAlert : public EventCounterAlert {
public:
    static void Describe(engine::Type<UIEventBlockCollectNRoyalPassRewardEventAlert>& type);
    void InitUI() override;
};

// The pass points a clear of this stage gives ("+{0}").
class UIEventStageClearPointNRoyalPassRewardEventAlert : public EventCounterAlert {
public:
    static void Describe(engine::Type<UIEventStageClearPointNRoyalPassRewardEventAlert>& type);
    void InitUI() override;
};

// The new-year lottery points a clear of this stage gives ("+{0}").
class UINewYearLotteryAlert : public EventCounterAlert {
public:
    static void Describe(engine::Type<UINewYearLotteryAlert>& type);
    void InitUI() override;
};

// The free continue of the triple victories: the event's name, why it is free, its tag.
class UI333EventAlert : public UIBase {
public:
    static void Describe(engine::Type<UI333EventAlert>& type);
    void InitUI() override;
};

// The Christmas gifts of this stage, in the pause screen's own balloon.
class UIChristmasEventAlert : public UIBase {
public:
    static void Describe(engine::Type<UIChristmasEventAlert>& type);
    void InitUI() override;
};
