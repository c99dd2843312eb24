#pragma once
// The sale-package screens: one fixed bundle of goods sold for money while a package event
// runs. Every package screen is this one class; its template's name picks the package's row
// (SalePackageMember), which says what the template shows, which package it sells, how it
// is entered and what goes after the purchase.
//
// A screen opens from the lobby's event bar, the lobby's post-login sequence (from the
// event's cached notice), the store's package list (OpenByPackageId) and, for the
// stage-achievement package, the stage-clear result. It shows the package's contents from
// the product tables, the store's price, the time left and the two legal notices, and sells
// through RealMoneyPurchase, which owns the order from the charge to the grant.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class EventIcon;
}

// How a package's content rows are drawn, where members differ from the plain entry (the
// item's big icon, "x{count}", the item's name).
enum class SaleEntries {
    Plain,
    NoNames,       // no item names
    Movie,         // gems as "{base}+{bonus}" with their name; the character as its card
    Renewal,       // as Movie, with the character's own texts
    ItemSprites,   // each row's own item picture, big
    Anniversary,   // gems keep the template's art and carry their name; the first count bare
    CountsOnly,    // the template's pictures stay; counts and names only
    BaseAndBonus,  // one row: its base amount on the first entry, the bonus on the second
};

// One package screen. Members opened by an event's enter request name it in `enter`; the
// others are made at once, counting down to the lobby icon of `iconType` when there is one.
struct SalePackageMember {
    const char* member;     // the member's own class name, which names its purchase in the log
    const char* screen;     // template name
    const char* packageId;  // key of the product tables
    const char* titleKey;   // the package's title text; null: the stage title built on entry
    std::vector<std::pair<const char*, const char*>> labels;  // fixed label: text key
    const char* priceLabel = "Label_CurPrice";
    SaleEntries entries = SaleEntries::Plain;
    const char* gemSprite = nullptr;      // the picture of gem rows in place of the item's
    const char* timePassName = nullptr;   // the name of heart time-pass rows in place of the item's
    bool odds = false;                    // "Button_Percentage" opens the premium draw's odds
    const char* closeQuestion = nullptr;  // asked before "Button_Close" closes the screen
    bool requestLock = false;             // the purchase holds the request input lock (PurchaseRow)
    // ---- how it opens ----
    void (*enter)() = nullptr;            // sends the event's enter request; null: made at once
    int iconType = 0;                     // the lobby icon a screen made at once counts down to
    const char* button = nullptr;         // the lobby's event-bar button, when the bar's action is ours
    const char* push = nullptr;           // the cached notice the post-login sequence opens it for
    bool loginCreates = false;            // the sequence makes the screen with the notice's period; else enters
    int64_t (*noticeRemain)() = nullptr;  // the period of that notice
    // ---- after the purchase ----
    int eventType = 0;                  // the lobby icon removed at the success popup's OK; 0: none
    bool refreshBeforeMessage = false;  // the store is refreshed before the success popup, not at its OK
};

class UISalePackage : public UIBase {
public:
    static void Describe(engine::Type<UISalePackage>& type) { type.Base<UIBase>(); }

    // The members, in the post-login sequence's order.
    static const std::vector<SalePackageMember>& Members();
    static const SalePackageMember* MemberOfScreen(const std::string& screen);
    static const SalePackageMember* MemberOfPackage(const std::string& packageId);
    // Sends the member's enter request; its answer opens and fills the screen.
    static void RequestEnter(const SalePackageMember& member);
    // The store's package list: the screen of the package's member; false when none sells it.
    static bool OpenByPackageId(const std::string& packageId);
    // The screen that the enter answer or the lobby made, or null.
    static UISalePackage* Create(const SalePackageMember& member);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;

    // The time left: a countdown of whole days, hours and minutes, or the ended text.
    void SetPeriodInfo(int64_t remainMills);
    // The same, to the end of a lobby icon on the game clock.
    void SetPeriodInfo(const Velmor::Struct::EventIcon& icon);
    // The stage-achievement package names its stage in its title, its description and its name.
    void SetStageInfo(int stageNo, int64_t remainMills);

    const SalePackageMember* member() const { return _member; }
    const std::string& productId() const { return _productId; }
    const std::string& displayRealPrice() const { return _displayRealPrice; }
    // The title in the confirmation and the success popup.
    std::string TitleText() const;

    // "text_event_date_4" of whole days, the hours part and the minutes part.
    static std::string PeriodText(int64_t remainSeconds);
    // The premium draw's odds, asked of the server and shown over the package that asks.
    static void OpenOdds(UIBase& package);

private:
    void FillEntries();
    void FillEntry(engine::Node* entry, int itemType, int itemId, int realValue, int originalValue, bool first);
    void StartCountdown(engine::Routine countdown);
    void Buy();

    const SalePackageMember* _member = nullptr;
    std::string _productId;
    std::string _displayRealPrice;
    std::string packageName;  // the stage-achievement package's own title
    engine::RoutineHandle _countdown;
};
