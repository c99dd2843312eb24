#pragma once
// The marks that float over town objects.
//
// WorldSpecialReward is the deco-bell icon of a special decoration. In a friend's town it
// offers the bells that decoration holds for the visitor: a tap takes them, and since a
// visitor takes one decoration's bells per visit, every other icon and the visit bar's marks
// go quiet. In any town it shows who took the bells last, as that player's picture; a tap on
// the picture swaps it for an arrow and back. The world runtime takes it from the common pool
// for every placed object whose build state has a special variation (WorldObjectInfo) and
// gives it back with the object.
//
// UIVisitorReward is the small mark of the common root's visitor-reward kind (heart, coin,
// arrow, reward picture), on the town objects whose template carries it; UIVisitorPortait is
// a guest-book visitor's portrait with its stand-in picture.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/rect.h"
#include "game/app/vx_common.h"

namespace engine {
class Collider;
class Node;
class SpriteRenderer;
class UILabel;
class UIPanel;
class UITexture;
}  // namespace engine
namespace Velmor::Struct {
class UserProfile;
}
class WorldObject;
struct TownObjectBuildInfo;
struct PlayerFriendsInfo;

// What the icon asks of the screens above the town; empty hooks answer as if idle.
struct WorldSpecialRewardHooks {
    // UIMainNavigation.UpdateReward: the visit bar's town buttons redraw their deco-bell marks.
    static inline std::function<void()> navigationRewardsChanged;
    // The lobby's left column (its buttons, and the opened menu's card) as the part of the
    // window's width it covers from the left edge, 0 to 1, at the row of the window (a part of its
    // height) the door's word stands on: the word keeps clear of it.
    static inline std::function<float(float)> leftCover;
    // The boxes of the window (in parts of its width and height) that a screen standing over
    // the town's lower part covers, as the heart tree's decoration strip: a word any of them
    // would cut is not shown.
    static inline std::function<std::vector<engine::Rect>()> lowerCover;
};

class WorldSpecialReward : public engine::Component {
public:
    static void Describe(engine::Type<WorldSpecialReward>& type);

    enum class State { None = 0, Decobell = 1, Profile = 2, Arrow = 3 };

    // The template "WorldSpecialReward": the arrow, the picture with its "Profile Tex", the
    // bell with its count, and the touch box.
    static std::unique_ptr<engine::Node> BuildTemplate();

    int depth = 0;
    int objectDepth() const { return depth; }
    void set_objectDepth(int value);

    // Binds the icon to the decorated object: its id and the name "SpecialObject <sprite>".
    void Init(WorldObject* visual);
    WorldObject* visual() const;
    int objectId() const { return _objectId; }
    // Who took the bells, then the state: bells waiting in a visited town, else the taker's
    // picture, else nothing (and no touch).
    void UpdateInfo();
    // Takes the waiting bells, or swaps picture and arrow.
    void OnClicked();

    State state() const { return _state; }
    int rewardCount() const { return _count; }
    const Velmor::Struct::UserProfile* userVisitProfile() const { return _userVisitProfile.get(); }

    void Awake() override;

    static constexpr const char* kTakeSound = "sfx_003-01";

private:
    void Bind();
    void UpdateVisitorProfile();
    void UpdateState(State state);
    void SetThumbnail(const Velmor::Struct::UserProfile* profile);
    void RequestDecoBell();
    void OnDecoBellTaken();

    engine::Ref<WorldObject> _visual;
    int _objectId = 0;
    engine::Ref<engine::Node> _root, _arrow, _profile, _reward;
    engine::Ref<engine::UILabel> _rewardCount;
    engine::Ref<engine::UITexture> _profileTex;
    engine::Ref<engine::Collider> _collider;
    State _state = State::None;
    std::shared_ptr<const Velmor::Struct::UserProfile> _userVisitProfile;
    std::shared_ptr<TownObjectBuildInfo> _townObjectBuildInfo;
    int _count = 0;
    bool _requesting = false;  // one take in flight; cleared on every end of it
};

// The visitor-reward mark: shows the children of the common root's kind.
class UIVisitorReward : public engine::Component {
public:
    static void Describe(engine::Type<UIVisitorReward>& type);

    E_VISITOR_REWARD type() const { return _type; }
    void set_type(E_VISITOR_REWARD type);
    E_FRIENDS_TOWN_TYPE townType = E_FRIENDS_TOWN_TYPE_TOWN1;
    // The sorting order of "Sprite_Heart" (0 without it), which orders hits.
    int depth() const;
    // The common root's listener: a reward picture name, then the kind.
    void UpdateVisitorReward(E_VISITOR_REWARD type, std::string rewardSpriteName);
    // A tap on the mark is a tap on the object it stands on.
    void OnClicked();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Keeps the arrow's word drawn just over the arrow, whose order the town's depth pass moves,
    // the arrow out of a visited town (below) and the word inside the view.
    void LateUpdate() override;
    // The arrow stands with the kind ARROW, but not in a visited town, where the visit bar
    // stands over the door.
    bool ArrowShown() const;

    // Adds the mark's children ("Sprite_Heart", "Reward_Coin", "Reward_Heart", "Reward_Visit"
    // with "Sprite_Visit", "Arrow") under `parent`, at `place`.
    static engine::Node* Build(engine::Node* parent, engine::Vec3 place);

    // How far (in the mark's units) the word, centred under the door, moves along the view's
    // edge so all of it shows: a door at the edge of a narrow view would have its word cut. The
    // mark moves it at most half its width and hides it past that.
    // `left` and `right` are the word's ends, `viewLeft` and `viewRight` the view's, all in one
    // frame; a word wider than the view stays centred on it.
    static float SignShift(float left, float right, float viewLeft, float viewRight);

private:
    void KeepSignInView();

    E_VISITOR_REWARD _type = NONE;
    engine::Ref<engine::SpriteRenderer> _spriteHeart, _spriteReward;
    engine::Ref<engine::Node> _goCoin, _goHeart, _goReward, _goArrow, _goSign;
    engine::Ref<engine::SpriteRenderer> _arrowSprite;
    engine::Ref<engine::UIPanel> _signPanel;
};

// A guest-book visitor's portrait: the picture at the player's address in "Photo", over a
// stand-in drawing that tells a visitor from a friend.
class UIVisitorPortait : public engine::Component {
public:
    static void Describe(engine::Type<UIVisitorPortait>& type);

    std::string PortraitUserId;
    std::string PortraitPicURL;

    void InitProfilePic(const PlayerFriendsInfo* info);
    void UpdateProfilePic();
    void SetToVisitorPic(bool visitor);

    void Start() override { UpdateProfilePic(); }
};
