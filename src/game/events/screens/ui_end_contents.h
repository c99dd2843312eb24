#pragma once
// The crown battle: one target stage played again and again for trophies, a leaderboard of
// the players, and after the play period the two rewards (rank and trophies) collected once.
// The help popup lists both reward tables on two tabs; the result popup shows what the
// collection granted.

#include <memory>
#include <optional>
#include <string>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

class VXUIListItem;
class VXUIScrollView;

namespace engine {
class UISprite;
}

namespace Velmor::Struct {
class Ranking;
class UserProfile;
}  // namespace Velmor::Struct

class UIEndContents : public EventScreen {
public:
    using EnterRes = Velmor::Event::BattleForCloudKingdomCrownEvent_EnterRes;

    static void Describe(engine::Type<UIEndContents>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // The profile of a key in the answer; null when the answer holds none.
    static const Velmor::Struct::UserProfile* GetUserProfile(const EnterRes& res, const std::string& userKey);
    // A row of the board, from its ranking and whatever profile the answer holds (none: an
    // empty name, the default picture and badge).
    static void UpdateRankingList(engine::Node* item, const Velmor::Struct::Ranking& ranking,
                                  const Velmor::Struct::UserProfile* profile);
    // The name a row shows: cut to nine characters, or masked for a player who is neither the
    // player, a friend nor public; empty without a profile.
    static std::string RowName(const Velmor::Struct::UserProfile* profile);
    // What the collect button does: nothing to collect, already collected, or the request.
    enum class Collect { Nothing, Collected, Request };
    static Collect CollectState(const EnterRes& res);

private:
    void UpdateListItem(VXUIListItem* item, int index);
    void RequestProfilePublicInfo();
    void SetProfilePublic(bool isPublic);
    void RequestSetProfilePublic(bool isPublic);
    void RequestGameStartPopup();
    void RequestGetReward();
    void SetRewardButton(bool rewarded);

    std::shared_ptr<EnterRes> _res;
    engine::Ref<VXUIScrollView> _scrollView;
};

// The help popup: the ranking rewards and the trophy rewards, one tab each.
class UIEndContentsDetails : public UIBase {
public:
    using InfosRes = Velmor::Event::BattleForCloudKingdomCrownEvent_GetRewardInfosRes;

    static void Describe(engine::Type<UIEndContentsDetails>& type);
    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    int tapIndex() const { return _tapIndex; }
    void setTapIndex(int value);

    // The picture of row `index` of a reward table for an item (its type and sid), and its scale.
    static std::string GetSpriteName(int itemType, int index, int itemSid = 0);
    static float GetSpriteScale(int itemType);

private:
    void UpdateRankingListItem(VXUIListItem* item, int index);
    void UpdatePlayingListItem(VXUIListItem* item, int index);
    // The row's name, count and picture; returns the picture.
    engine::UISprite* FillItem(engine::Node* row, const Velmor::Struct::Reward& reward, int index);

    engine::Ref<engine::Node> _rewardRankingTap;
    engine::Ref<engine::Node> _rewardPlayedTap;
    std::shared_ptr<InfosRes> _res;
    int _tapIndex = 0;
    // The trophy rows' item picture as the row template places it, read from the first row filled.
    std::optional<float> _trophyItemX;
};

// What the final collection granted: the ranking reward and the trophy reward.
class UIEndContentsRewardPopup : public UIBase {
public:
    static void Describe(engine::Type<UIEndContentsRewardPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetReward(const Velmor::Struct::Reward& rankingReward, const Velmor::Struct::Reward& playingReward);
};
