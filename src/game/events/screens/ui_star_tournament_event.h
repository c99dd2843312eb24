#pragma once
// The star tournament: a season in which every star of the main stages counts, and a player
// with three stars or more is ranked among the others by the server. The screen shows the
// leaderboard, a podium of the first three places and the player's own rank, stars and the
// reward that rank would earn. Three popups go with it: the rules (with the first place's
// reward and the closing date), the start (the player has just been registered; its confirm
// takes the player to the town, which reopens the screen) and the welcome (the stars gathered
// so far). The season's reward is claimed from the lobby's gift box, not here.
//
// The screens stand above the lobby and the stage screens; those open them through
// StarTournamentScreens (game/events/star_tournament_screens.h), set when this library loads.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "game/events/screens/event_screen.h"
#include "game/ui/vx_scroll_view.h"

namespace Velmor::Event {
class StarTournamentEvent_EnterRes;
class StarTournamentEvent_NotiPush;
class StarTournamentEvent_PopupNotiPush;
class StarTournamentEvent_RegisterNotiPush;
}  // namespace Velmor::Event

// What the screen reads of the enter answer, in list order.
struct StarTournamentBoard {
    // The first entry with the player's key; none when the player is not ranked.
    static const Velmor::Struct::Ranking* OwnEntry(const std::vector<Velmor::Struct::Ranking>& board,
                                                   const std::string& userKey);
    // The first tier holding the rank; none outside every tier.
    static const Velmor::Struct::RewardRange* TierOf(const std::vector<Velmor::Struct::RewardRange>& tiers, int rank);
    // The first tier that starts at 1: what the rules promise the first place.
    static const Velmor::Struct::RewardRange* FirstTier(const std::vector<Velmor::Struct::RewardRange>& tiers);
    // The first profile with the key; none when the answer left it out.
    static const Velmor::Struct::UserProfile* ProfileOf(const std::vector<Velmor::Struct::UserProfile>& profiles,
                                                        const std::string& userKey);
    // The entry standing at `ranking`: the first with it; none for an empty place.
    static const Velmor::Struct::Ranking* AtRank(const std::vector<Velmor::Struct::Ranking>& board, int ranking);
};

class UIStarTournamentEvent : public EventScreen {
public:
    static void Describe(engine::Type<UIStarTournamentEvent>& type);
    const EventRow& Row() const override;

    static constexpr int kPodiumPlaces = 3;
    static constexpr int kRowNameLimit = 10;
    static constexpr int kPodiumNameLimit = 4;

    // Sends the enter request; the screen opens on the answer. False when nothing was sent.
    static bool RequestEnter();

    void SetInfo(const Velmor::Event::StarTournamentEvent_EnterRes& res);
    void UpdateListItem(VXUIListItem* item, int index);
    void UpdateTopRankUser();
    void OnClicked(engine::Node* obj, int SlotNum) override;

    const Velmor::Event::StarTournamentEvent_EnterRes* Response() const { return _res.get(); }

private:
    engine::Routine PlayPodium(int place);
    void DrawPicture(engine::Node* root, const Velmor::Struct::UserProfile* profile);

    std::shared_ptr<Velmor::Event::StarTournamentEvent_EnterRes> _res;
    std::vector<Velmor::Struct::Ranking> _leaderboard;
    std::vector<Velmor::Struct::RewardRange> _tiers;
    std::vector<Velmor::Struct::UserProfile> _profiles;
    engine::Ref<VXUIScrollView> _scrollView;
};

// The season's period, counted down the same way in both small popups and the screen.
class UIStarTournamentEventPopupBase : public UIBase {
public:
    static void Describe(engine::Type<UIStarTournamentEventPopupBase>& type);
    void OnClicked(engine::Node* obj, int SlotNum) override;

protected:
    // Counts the remaining milliseconds down into "Label_Period" from now; the end text at once
    // when nothing is left. Stops an earlier count first.
    void StartPeriod(int64_t remainMillis);
    // What the confirm and close buttons do besides closing.
    virtual void OnConfirm() {}

private:
    engine::Routine CountPeriod(int64_t endMillis);
    std::shared_ptr<engine::RoutineHandle> _periodRoutine;
};

// The player has just been registered: its confirm goes to the town, which reopens the screen.
class UIStarTournamentEventStartPopup : public UIStarTournamentEventPopupBase {
public:
    static void Describe(engine::Type<UIStarTournamentEventStartPopup>& type);
    // Creates the popup on the main layer with the push; null when it cannot open.
    static UIStarTournamentEventStartPopup* Open(const Velmor::Event::StarTournamentEvent_RegisterNotiPush& push);
    void SetInfo(const Velmor::Event::StarTournamentEvent_RegisterNotiPush& push);

protected:
    void OnConfirm() override;
};

// The season's welcome: the stars gathered toward taking part.
class UIStarTournamentEventWelcomePopup : public UIStarTournamentEventPopupBase {
public:
    static void Describe(engine::Type<UIStarTournamentEventWelcomePopup>& type);
    // Creates the popup on the popup layer; null when it cannot open.
    static UIStarTournamentEventWelcomePopup* Open();
    void SetInfo(const Velmor::Event::StarTournamentEvent_NotiPush& push);
    // The login's notice: no star counted yet.
    void SetInfo(const Velmor::Event::StarTournamentEvent_PopupNotiPush& push);

private:
    void Fill(const Velmor::Struct::Period& period, int starCnt);
};

// The rules: the first place's reward and the closing date.
class UIStarTournamentEventInfoPopup : public UIBase {
public:
    static void Describe(engine::Type<UIStarTournamentEventInfoPopup>& type);
    void InitUI() override;
    void SetRewardCount(int count);
    void SetPeriod(const Velmor::Struct::Period& period);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The closing date as the rules say it ("text_star_tournament_desc_4": month, day, hour, minute),
    // in the device's local time.
    static std::string ClosingText(int64_t closeEpochMillis);
};
