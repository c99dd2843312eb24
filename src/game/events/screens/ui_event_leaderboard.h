#pragma once
// The leaderboard events of the main stages: the gift collection (plain blocks of one colour are
// gifts) and the special-block battle (stripe and ribbon blocks burst from a given stage on).
// Both screens show the leaderboard with the player's own row fixed below it, a play button
// while the event runs and, once it is over, the one reward the final rank earns. The gift
// screen adds a gem boost and claims its rank reward; the battle's is handed over by the server
// and shown when the screen opens or at login.
//
// The rows are recycled items of one scroll view; a row's picture opens the player's profile
// card by the row's data index.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "game/events/screens/event_screen.h"
#include "game/ui/vx_scroll_view.h"

namespace Velmor::Event {
class XMasGiftCollectEvent_EnterRes;
class SpecialBlockBattleEvent_EnterRes;
}  // namespace Velmor::Event

// What both screens read of their enter answer.
struct EventLeaderboard {
    std::vector<Velmor::Struct::Ranking> leaderboard;
    std::vector<Velmor::Struct::RewardRange> rankingRewardsInfo;
    std::vector<Velmor::Struct::UserProfile> profiles;
    bool isRewarded = false;

    // The player's own row: the last entry with the player's key, else rank 0 and score 0.
    static Velmor::Struct::Ranking OwnRow(const std::vector<Velmor::Struct::Ranking>& board,
                                          const std::string& userKey);
    // The reward of a rank: the first range holding it; none outside every range.
    static std::optional<Velmor::Struct::Reward> RewardOf(const std::vector<Velmor::Struct::RewardRange>& ranges,
                                                          int rank);
    // The rank a row's reward is looked up by: a row without a count earns none.
    static int RewardRank(const Velmor::Struct::Ranking& row) { return row.score() == 0 ? 0 : row.ranking(); }
    // The row's rank as shown: "-" for an unranked row, nothing for the first place (its badge
    // shows instead).
    static std::string RankText(int ranking);
};

// The leaderboard row of the scroll view and of the fixed own row; its picture reports to the
// screen as "PortraitGroup" with the row's data index.
class UIChristmasEventRankingList : public VXUIListItem {
public:
    static void Describe(engine::Type<UIChristmasEventRankingList>& type);
    void OnClickedPortraitGroup();
    engine::Ref<engine::Node> _buttonPortraitGroup;
    engine::Ref<UIBase> screen;
};

// What the two screens share: the board, its rows, the profile card and the play button.
class UIEventLeaderboardScreen : public EventScreen {
public:
    static void Describe(engine::Type<UIEventLeaderboardScreen>& type);

    void Start() override;
    void OnDestroy() override;

    const EventLeaderboard& Board() const { return _board; }
    std::optional<Velmor::Struct::Reward> GetRewardInfo(int rank) const;
    const Velmor::Struct::UserProfile* GetUserProfile(const std::string& userKey) const;
    void UpdateRewardButton();
    void UpdateRankingList(engine::Node* item, const Velmor::Struct::Ranking& ranking);
    void UpdateListItem(VXUIListItem* item, int index);
    void OnClickedGameStart();
    void RequestUserProfilePopup(int index);

protected:
    // The event's music while the screen is open.
    virtual const char* Music() const = 0;
    // Whether a row shows the player's badge.
    virtual bool ShowsBadge() const { return false; }
    // The icon beside a row's count.
    virtual const char* ScoreIcon() const { return "icon_120_event_xmas_gift"; }
    // The start popup's part once it opens from the play button; none by default.
    virtual void AddStartStrip() {}

    // Draws the shared part of an enter answer: period, own row, reward or play, the board.
    void DrawBoard(const Velmor::Struct::Period& period, EventLeaderboard board);
    // The rank reward drawn on "Button_Reward" after the end; none hides it.
    void DrawRankReward();
    // Handles the shared clicks; false for the screen's own.
    bool HandleBoardClick(engine::Node* obj, int slot);

    EventLeaderboard _board;
    Velmor::Struct::Ranking _ownRow;
    engine::Ref<VXUIScrollView> _scrollView;
};

// The gift collection.
class UIChristmasEventPopup : public UIEventLeaderboardScreen {
public:
    static void Describe(engine::Type<UIChristmasEventPopup>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const Velmor::Event::XMasGiftCollectEvent_EnterRes& res);
    void UpdateBoostInfo(int64_t boostRemainTime, bool endEvent);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void RequestGetReward();
    void RequestEventBoost();

protected:
    const char* Music() const override { return "bgm_event_christmas_01"; }
    void AddStartStrip() override;

private:
    std::shared_ptr<Velmor::Event::XMasGiftCollectEvent_EnterRes> _res;
    bool _claiming = false;
};

// The special-block battle.
class UISpecialBlockCollectBattleEventPopup : public UIEventLeaderboardScreen {
public:
    static void Describe(engine::Type<UISpecialBlockCollectBattleEventPopup>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();
    // The closing date as the rule text shows it ("text_event_date_3": month, day, hour, minute).
    static std::string ClosingText(int64_t closeEpochMillis);

    void InitUI() override;
    void Start() override;
    void OnDestroy() override;
    void SetInfo(const Velmor::Event::SpecialBlockBattleEvent_EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

protected:
    const char* Music() const override { return "bgm_event_specialblock"; }
    bool ShowsBadge() const override { return true; }
    const char* ScoreIcon() const override { return "icon_120_event_specialBlock"; }

private:
    std::shared_ptr<Velmor::Event::SpecialBlockBattleEvent_EnterRes> _res;
};

// The boost's confirmation, with the status bar shown so that the gems are in sight.
class UIChristmasEventItemPopup : public UIBase {
public:
    static void Describe(engine::Type<UIChristmasEventItemPopup>& type);
    bool KeepsCommonUIOnTop() const override { return true; }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

// The rank reward received.
class UIChristmasEventRewardPopup : public UIBase {
public:
    static void Describe(engine::Type<UIChristmasEventRewardPopup>& type);
    void InitUI() override;
    void SetRewardInfo(const Velmor::Struct::Reward& reward, const std::string& title);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // Opens the popup on the popup layer with the reward; null when it cannot open. Over a
    // screen that stays lit beneath it (`overScreen`) it takes no dimming of its own.
    static UIChristmasEventRewardPopup* Open(const Velmor::Struct::Reward& reward, const std::string& title,
                                             bool overScreen = false);
};
