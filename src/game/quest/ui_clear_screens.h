#pragma once
// The milestones of the quest story: the episode banner before an episode's first group, the
// episode-clear and town-clear screens with their rewards, the all-clear popup after the last
// town of every world, the all-stages popup of the stage screens, and two notice popups.
// The clear screens read the completion reply the runner cached, fly its rewards to the status
// bar on confirm and close; the runner waits for them to close.

#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "game/core/user_types.h"
#include "game/ui/ui_base.h"

struct ClearepisodedataSQLData;
namespace engine {
class ClipPlayer;
class UISprite;
}  // namespace engine

// One reward row of a clear screen (also the mailbox's receive-all result).
struct ClearHouseRewardInfo {
    engine::Ref<engine::Node> objReward;
    engine::Ref<engine::UISprite> sprReward;
    engine::Ref<engine::Node> texReward;
    E_PRICE_TYPE ePriceType = E_PRICE_TYPE_NONE;
    int nRewardID = 0;
    int64_t nPriceValue = 0;
    int nSprWidth = 0;
    int nLabelWidth = 0;
};

// What the two clear screens share: the reward row, its layout and the confirm flight.
class UIClearScreen : public UIBase {
public:
    static void Describe(engine::Type<UIClearScreen>& type) {
        type.Base<UIBase>().Field("m_bMadeCommonStatus", &UIClearScreen::m_bMadeCommonStatus);
    }
    void OnClicked(engine::Node* obj, int slot) override;
    void OnCloseUI() override;
    void OnDestroy() override;

    void AddReward(E_PRICE_TYPE reward_type, int id, int64_t nAmount);
    void RefreshRewards();
    void UpdateCharacter(bool showCharacter);
    engine::Routine GainRewards();

    static constexpr int nRewardInnerSpace = 10;
    static constexpr int nRewardOutterSpace = 15;
    int nCurRewardWidth = 0, nRemainRewardWidth = 0;
    // Set by a template whose screen brought its own status bar: the close takes it away too.
    bool m_bMadeCommonStatus = false;
    std::vector<ClearHouseRewardInfo> rewardInfoList;

protected:
    // The shared set-up; `firstSound` is the screen's own voice.
    void InitClearScreen(const char* firstSound);
    virtual void UpdateClip(bool showClip) { (void)showClip; }
    engine::Ref<engine::Node> objRewardGroup, objRewardSprite, objRewardTexture;

private:
    // The shown characters stand idle for a frame, then clap on a loop.
    engine::Routine ClapNextFrame();
    std::vector<engine::Ref<engine::Node>> _clappers;
    // The input lock GainRewards holds and the status bar's switched-off taps, both given
    // back by the destroy hook if the screen goes without its close.
    bool _holdsInputLock = false, _holdsStatusBar = false;
    void ReleaseInput();
};

class UIClearEpisode : public UIClearScreen {
public:
    static void Describe(engine::Type<UIClearEpisode>& type) { type.Base<UIClearScreen>(); }
    static inline int ClearedEpisodeIndex = 1;  // the "clearepisode_data" row to show
    void InitUI() override;
    void UpdateClip(bool showClip) override;
};

class UIClearHouse : public UIClearScreen {
public:
    static void Describe(engine::Type<UIClearHouse>& type) { type.Base<UIClearScreen>(); }
    static inline int ClearedCharacterIndex = 2;  // the town whose "clearhouse_data" row to show
    void InitUI() override;
    void UpdateClip(bool showClip) override;
};

// The banner before an episode's first group; closes itself after its clip.
class UIStartEpisode : public UIBase {
public:
    static void Describe(engine::Type<UIStartEpisode>& type) { type.Base<UIBase>(); }
    static inline std::shared_ptr<ClearepisodedataSQLData> sqlData;
    void InitUI() override;

private:
    engine::Ref<engine::ClipPlayer> animRoot;
};

class UIPopupAllClear : public UIBaseOf<UIPopupAllClear> {
public:
    static void Describe(engine::Type<UIPopupAllClear>& type) { type.Base<UIBase>(); }
    void SetData(bool isTown);
    void OnClicked(engine::Node* obj, int slot) override;
};

class UIPopupAllQuestComplete : public UIBase {
public:
    static void Describe(engine::Type<UIPopupAllQuestComplete>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
};

class UIPopupAllStageComplete : public UIBase {
public:
    static void Describe(engine::Type<UIPopupAllStageComplete>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void OnCloseUI() override;
};

class UIPopupStoneProduced : public UIBase {
public:
    static void Describe(engine::Type<UIPopupStoneProduced>& type) { type.Base<UIBase>(); }
    static inline int m_nProducedStoneCount = 1;
    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
};
