#pragma once
// The heart tree of every town (own or visited): up to six thumbnails of players hang on it,
// a balloon offers the visited friend's gift or a heart to send, and two slots hold bonus
// decorations. Touching it takes the gift, sends a heart, opens the visitor book or, in the
// own town, the bonus-decoration selection screen. Built from the template "WorldHeartTree"
// (object type VISITOR); the ranking tutorial finds it by its object id 1003000.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/world/bonus_deco_manager.h"
#include "game/world/world_object.h"

namespace engine {
class SpriteRenderer;
}
namespace Velmor::Struct {
class Reward;
class UserProfile;
}  // namespace Velmor::Struct

// What the tree asks of the town screens above it; empty hooks answer as if idle.
struct WorldHeartTreeHooks {
    // UIHeartTree.RequestEnter (the visitor book), filled by the town screens.
    static inline std::function<void()> openVisitorBook;
    // The visit bar redraws its target and friends after a gift (UIVisitWorld).
    static inline std::function<void()> visitBarChanged;
};

class WorldHeartTreeObject : public WorldSpriteObject {
public:
    static void Describe(engine::Type<WorldHeartTreeObject>& type);
    static constexpr int kObjectId = 1003000;
    // The visited player's name as the heart texts write it: a private profile's name masked,
    // a messenger friend's messenger name; the key alone when the reply brought no profile.
    static std::string VisitedName();

    enum class HeartRewardState { Disable = 0, GetRewardHeart = 1, GetRewardCoin = 2, SendReward = 3, Visitor = 4 };

    struct WorldHeartTreeDecoData {
        int inventoryNo = 0;
        engine::Ref<engine::Node> root;
        engine::Ref<WorldObject> worldObject;  // declared; the tree does not set it
        BonusDecoManager::Record data;
        engine::Ref<engine::Node> arrow;
    };

    // The template of the town art: trunk, tags, balloon, deco button and slots.
    static std::unique_ptr<engine::Node> BuildTemplate();

    void Start() override;
    void OnDestroy() override;
    void UpdateInfo() override;
    void OnClicked(const std::string& name) override;
    void CalcurateWorldObject() override;
    void InitLayer(bool isChangable) override;

    void UpdateUserImages();
    void UpdateHeartRewardState(HeartRewardState state);
    void RequestGetReward();
    void RequestGetRewardTutorial();
    void RequestSendHeart(const std::string& message);
    void ShowMessagePopup(const Velmor::Struct::Reward& reward);
    static void UpdateHeartTreeState();
    void UpdateBonusDeco();
    // A decoration's clip ("APPEAR", "REMOVE") on the slot `target`, then "IDLE" looping.
    void PlaySpineAnimation(engine::Node* target, const std::string& name, std::function<void()> onFinish);

    HeartRewardState currentState() const { return _currentState; }
    const std::vector<WorldHeartTreeDecoData>& inventories() const { return _inventories; }

    static constexpr int kTagCount = 6;

private:
    void CollectTags();
    void UpdateFriendBonusDeco();
    void UpdateMyBonusDeco();
    void PlaceDeco(WorldHeartTreeDecoData& slot, const BonusDecoManager::Record& record, bool animate);
    void ShowPicture(engine::Node* tag, const Velmor::Struct::UserProfile* profile);
    engine::Routine OpenBuildSettingAsync();
    static void ClearChildren(engine::Node* root);

    std::vector<engine::Ref<engine::Node>> _tags;
    std::vector<std::string> _tagKeys;  // whose picture each tag shows or awaits
    std::vector<WorldHeartTreeDecoData> _inventories;
    HeartRewardState _currentState = HeartRewardState::Visitor;
    int _heartTreeGiftType = 0;
};

// The town door: a tap sends the player to a random game friend's town, or to one of the two
// non-player towns when there is none.
class WorldDoorObject : public WorldSpriteObject {
public:
    static void Describe(engine::Type<WorldDoorObject>& type);
    static inline std::function<std::vector<std::string>()> gameFriendsUserKeys;
    void OnClicked() override;
    // The key drawn from the candidates, or empty when none is left.
    static std::string PickVisit(std::vector<std::string> candidates, bool visiting, const std::string& visited);
};
