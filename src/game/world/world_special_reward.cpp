/*
 * Builds and runs the small marks of the town: the icon over a decoration, the visitor-reward mark
 * at a door and the guest-book portrait. The icon is built as a template, tied to its decoration
 * by Init and refreshed by UpdateInfo, which chooses what it shows; a tap takes the bell or swaps
 * picture and arrow. The door mark receives its type through a callback it registers while
 * enabled, and keeps its sign within the view in LateUpdate. Parts are found by node name, so
 * builders and lookups must agree on the names.
 */
#include "game/world/world_special_reward.h"

#include <algorithm>
#include <cmath>

#include "common/Struct.pb.h"
#include "content/Social.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/app/profile_picture.h"
#include "game/core/player_place.h"
#include "game/core/sound.h"
#include "game/core/user_types.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_tool_hooks.h"
#include "game/world/world_visit_info.h"

using namespace engine;
using State = WorldSpecialReward::State;

namespace {

// The icon's drawing, in town units: a balloon with the bell and its count, or a round frame
// with the taker's picture, or the arrow; all float over the decoration's reward point.
constexpr float kIconSize = 56;
constexpr float kPictureSide = 44;
constexpr int kCountFontSize = 20;
const Color kCountInk(0.45f, 0.22f, 0.08f, 1);
constexpr int kSignFontSize = 24;

SpriteRenderer* AddSprite(Node* parent, const char* name, const std::string& frame, Vec2 place, int order) {
    Node* node = parent->AddChild(name);
    node->SetLocalPosition(Vec3(place, 0));
    auto* sprite = node->AddComponent<SpriteRenderer>();
    // The town's own assets are asked first; a frame they lack is taken from the interface
    // atlases.
    AtlasPtr atlas = WorldAssets::HasSprite(frame) ? WorldAssets::AtlasOf(frame) : UIResources::AtlasOfSprite(frame);
    sprite->SetFrame(atlas, frame);
    sprite->SetSortingOrder(order);
    return sprite;
}

// The widgets of the icon (the count, the picture) stand on a panel of their own in the town.
Node* AddPanel(Node* parent, const char* name, int order) {
    Node* node = parent->AddChild(name);
    node->AddComponent<UIPanel>()->SetSortingOrder(order);
    return node;
}

bool Visiting() { return PlayerPlace::Visiting(); }

// Empty while there is no platform manager.
std::string OwnKey() {
    PlatformManager* platform = PlatformManager::Existing();
    return platform ? platform->userKey() : std::string();
}

}  // namespace

void WorldSpecialReward::Describe(Type<WorldSpecialReward>& type) {
    type.Field("depth", &WorldSpecialReward::depth).Method("OnClicked", &WorldSpecialReward::OnClicked);
}
MABREL_COMPONENT(WorldSpecialReward)

std::unique_ptr<Node> WorldSpecialReward::BuildTemplate() {
    auto root = std::make_unique<Node>("WorldSpecialReward");
    Node* body = root->AddChild("Root");
    Node* reward = body->AddChild("Reward");
    AddSprite(reward, "Balloon", "hearttree_balloon", Vec2(0, kIconSize * 0.5f), 1);
    AddSprite(reward, "Bell", "icon_decobell_small", Vec2(0, kIconSize * 0.5f + 6), 2);
    Node* count = AddPanel(reward, "Count", 3);
    count->SetLocalPosition(Vec3(14, kIconSize * 0.5f - 12, 0));
    auto* label = count->AddChild("Label_Count")->AddComponent<UILabel>();
    label->SetFontSize(kCountFontSize);
    label->SetColor(kCountInk);
    label->SetEffect(TextEffect::Outline);
    label->SetEffectColor(Color(1, 1, 1, 1));
    Node* profile = body->AddChild("Profile");
    // Town drawings stand on their foot: the picture sits in the middle of the frame's height.
    SpriteRenderer* frame = AddSprite(profile, "Frame", "hearttree_tag_pink", Vec2(0, kIconSize * 0.25f), 1);
    // Scales the frame so that its longer side equals kIconSize: a drawing of 80 by 112 gets 0.5
    // and shows as 40 by 56. Without a frame the size falls back to kIconSize and the scale to 1,
    // and the lower bound of 1 keeps the division away from zero.
    Vec2 frameSize = frame->Frame() ? frame->LocalSize() : Vec2(kIconSize);
    float frameScale = kIconSize / std::max({frameSize.x, frameSize.y, 1.0f});
    frame->node().SetLocalScale(Vec3(frameScale, frameScale, 1));
    Node* picture = AddPanel(profile, "Picture", 2);
    // The frame's foot stands at 14, and half its scaled height is added to find the middle: for a
    // drawing 112 high at scale 0.5 that is 14 + 28 = 42.
    picture->SetLocalPosition(Vec3(0, kIconSize * 0.25f + frameSize.y * frameScale * 0.5f, 0));
    auto* texture = picture->AddChild("Profile Tex")->AddComponent<UITexture>();
    texture->SetSize(Vec2(kPictureSide));
    AddSprite(body, "Arrow", "hearttree_arrow", Vec2(0, kIconSize * 0.5f), 1);
    auto* box = root->AddComponent<BoxCollider>();
    box->SetSize(Vec2(kIconSize));
    // Raised by half its size, the box covers y from 0 to 56, upward from the reward point.
    box->SetOffset(Vec2(0, kIconSize * 0.5f));
    // The component goes on last, when the children that Bind looks up by name all exist.
    root->AddComponent<WorldSpecialReward>();
    return root;
}

void WorldSpecialReward::Awake() { Bind(); }

void WorldSpecialReward::Bind() {
    // Awake, Init and UpdateInfo all call this, and whichever comes first does the work. The early
    // return also keeps a later call from resetting the state to None.
    if (_root) return;
    _root = node().Find("Root");
    _reward = node().FindDeep("Reward", true);
    _arrow = node().FindDeep("Arrow", true);
    _profile = node().FindDeep("Profile", true);
    if (Node* count = node().FindDeep("Label_Count", true)) _rewardCount = count->GetComponent<UILabel>();
    if (Node* tex = node().FindDeep("Profile Tex", true)) _profileTex = tex->GetComponent<UITexture>();
    _collider = node().GetComponentInChildren<Collider>(true);
    UpdateState(State::None);
}

void WorldSpecialReward::set_objectDepth(int value) {
    depth = value;
    // Three layers are rebuilt from one value, without regard to the orders given at building. At
    // depth 30 the balloon and the frame get 30, the other sprites 31, and the panels with the
    // count and the picture 32, so backgrounds stay behind their contents.
    for (SpriteRenderer* sprite : node().GetComponentsInChildren<SpriteRenderer>(true))
        sprite->SetSortingOrder(value +
                                (sprite->node().Name() == "Balloon" || sprite->node().Name() == "Frame" ? 0 : 1));
    for (UIPanel* panel : node().GetComponentsInChildren<UIPanel>(true)) panel->SetSortingOrder(value + 2);
}

void WorldSpecialReward::Init(WorldObject* visual) {
    Bind();
    _visual = visual;
    // With no visual the icon keeps its old id and name, and the next UpdateInfo switches it off
    // because _visual is empty.
    if (!visual) return;
    _objectId = visual->objectId();
    node().SetName("SpecialObject " + visual->spriteName());
    // The collider is made on the first call only; a later Init ties the icon to another object
    // without adding a second one.
    if (auto* collider = node().GetComponent<WorldObjectCollider>(); !collider) {
        collider = node().AddComponent<WorldObjectCollider>();
        collider->Init(this, Vec2(kIconSize), Vec2(0, kIconSize * 0.5f), Layers::NameToLayer("WorldObject"));
    }
    node().SetLayerRecursive(Layers::NameToLayer("WorldObject"));
}

WorldObject* WorldSpecialReward::visual() const { return _visual.Get(); }

void WorldSpecialReward::UpdateVisitorProfile() {
    _townObjectBuildInfo = TownObjectManager::Get().GetTownObjectBuildInfoShared(_objectId);
    // Without a build record the method stops here, and the profile and picture from the last
    // refresh remain.
    if (!_townObjectBuildInfo) return;
    const std::string& taker = _townObjectBuildInfo->takenDecoBellUserKey;
    std::shared_ptr<const Velmor::Struct::UserProfile> profile;
    if (!taker.empty()) {
        // In a visited town the taker's profile comes from the visit's own data, at home from the
        // profile manager. No taker, or one that is not found, leaves the profile null, which
        // UpdateInfo turns into state None unless there are bells to take.
        if (Visiting()) {
            profile = WorldVisitInfo::instance().FindProfile(taker);
        } else if (auto* own = UserProfileManager::instance().GetUserProfile(taker)) {
            // A copy: the manager's records change in place.
            profile = std::make_shared<Velmor::Struct::UserProfile>(*own);
        }
    }
    _userVisitProfile = std::move(profile);
    SetThumbnail(_userVisitProfile.get());
}

void WorldSpecialReward::SetThumbnail(const Velmor::Struct::UserProfile* profile) {
    // This switches the profile drawing on whatever the state is. UpdateInfo therefore calls
    // UpdateState after it, so that the state has the last word on what is visible.
    if (Node* frame = _profile.Get()) frame->SetActive(true);
    UITexture* texture = _profileTex.Get();
    if (!texture) return;
    // The taker's own picture from its address: the icon shows no photo decoration.
    if (profile) {
        // Works on a copy, so the shared profile stays as it is.
        Velmor::Struct::UserProfile copy = *profile;
        ProfilePicture::Show(texture, 0, UserProfileUtility::LargeImageUrl(&copy));
    } else {
        // With no profile a picture requested earlier is called off, so that it does not turn up
        // on an icon that has no taker now.
        ProfilePicture::Cancel(texture);
    }
}

void WorldSpecialReward::UpdateInfo() {
    Bind();
    WorldObject* shown = _visual.Get();
    // The icon follows its decoration: it is switched off when the decoration is gone or hidden.
    node().SetActive(shown && shown->node().ActiveInHierarchy());
    UpdateVisitorProfile();
    // Bells to take come first, and only during a visit. Otherwise a known taker's picture is
    // shown, and without one the icon stays empty. At home the count is always 0.
    if (Visiting()) {
        _count = WorldVisitInfo::instance().GetSpecialRewardCount(_objectId);
        if (UILabel* label = _rewardCount.Get()) label->SetText(std::to_string(_count));
        if (_count >= 1) return UpdateState(State::Decobell);
    } else {
        _count = 0;
    }
    UpdateState(_userVisitProfile ? State::Profile : State::None);
}

void WorldSpecialReward::UpdateState(State state) {
    _state = state;
    // At most one of the three drawings is on. In state None the collider is off as well, so an
    // empty icon takes no taps.
    if (Node* n = _reward.Get()) n->SetActive(state == State::Decobell);
    if (Node* n = _arrow.Get()) n->SetActive(state == State::Arrow);
    if (Node* n = _profile.Get()) n->SetActive(state == State::Profile);
    if (Collider* c = _collider.Get()) c->SetEnabled(state != State::None);
}

void WorldSpecialReward::OnClicked() {
    // The bell is tested by its node, which is on just in state Decobell. It has to come before
    // the swap below, which would otherwise turn the bell into the picture without a request.
    Node* reward = _reward.Get();
    if (reward && reward->ActiveSelf()) return RequestDecoBell();
    if (_state == State::None) return;
    Sound::Play(kTakeSound);
    // Taps go back and forth between the two: picture to arrow, arrow to picture.
    UpdateState(_state == State::Profile ? State::Arrow : State::Profile);
}

void WorldSpecialReward::RequestDecoBell() {
    // One take at a time: a second tap during the reply would only be refused.
    if (_requesting) return;
    // Both callbacks clear the flag, the one for the reply before it handles the taking. A flag
    // left set would make the icon ignore further taps on the bell.
    _requesting = true;
    Velmor::Social::GetDecoBellFromVisitedWorldReq req;
    req.set_targetuserkey(WorldVisitInfo::instance().targetUserKey);
    req.set_articleid(_objectId);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetDecoBellFromVisitedWorldRes>(
        req,
        {this,
         [this](const Velmor::Social::GetDecoBellFromVisitedWorldRes&) {
             _requesting = false;
             OnDecoBellTaken();
         }},
        {this, [this](Velmor::RequestEnd) { _requesting = false; }});
}

void WorldSpecialReward::OnDecoBellTaken() {
    MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_special_deco_reward_receive"), {}, {}, "", "",
                                                 false, E_MSG_POPUP_STATE_OKCANCEL);
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    // The player's own key is written into the local build record, since a later UpdateInfo reads
    // the taker from there. Without it the refresh below could not find the player's picture for
    // this decoration.
    std::string me = OwnKey();
    _userVisitProfile = visit.FindProfile(me);
    if (TownObjectBuildInfo* build = TownObjectManager::Get().GetTownObjectBuildInfo(_objectId))
        build->takenDecoBellUserKey = me;
    UpdateState(State::Profile);
    SetThumbnail(_userVisitProfile.get());
    // One decoration's bells a visit: the others go quiet, and so do the visit bar's marks.
    visit.ClearSpecialReward();
    // The refresh has to follow the clearing: UpdateInfo asks the visit for the count again, and
    // an icon leaves the bell state when it finds none.
    if (WorldControl* world = WorldControl::instance()) world->UpdateInfoAll<WorldSpecialReward>();
    if (WorldSpecialRewardHooks::navigationRewardsChanged) WorldSpecialRewardHooks::navigationRewardsChanged();
    WorldHeartTreeObject::UpdateHeartTreeState();
}

// ---- the visitor-reward mark ------------------------------------------------------------------------

namespace {
constexpr float kMarkSide = 42;
}  // namespace

void UIVisitorReward::Describe(Type<UIVisitorReward>& type) { (void)type; }
MABREL_COMPONENT(UIVisitorReward)

Node* UIVisitorReward::Build(Node* parent, Vec3 place) {
    Node* mark = parent->AddChild("VisitorReward");
    mark->SetLocalPosition(place);
    Node* heart = mark->AddChild("Reward_Heart");
    AddSprite(heart, "Sprite_Heart", "icon_small_heart", Vec2(0), 1);
    AddSprite(mark, "Reward_Coin", "icon_bell_small", Vec2(0), 1);
    Node* visit = mark->AddChild("Reward_Visit");
    AddSprite(visit, "Sprite_Visit", "icon_decobell_small", Vec2(0), 1);
    // The arrow points down at the door, its tip on the mark's place. A word under the door's
    // foot, like a name plate (over the arrow the lobby's side buttons would hide it), says where
    // the door leads, in the player's language; it stays when the arrow goes.
    SpriteRenderer* arrow = AddSprite(mark, "Arrow", "hearttree_arrow", Vec2(0), 1);
    float arrowHalf = arrow->Frame() ? arrow->LocalSize().y * 0.5f : kIconSize * 0.5f;
    arrow->node().SetLocalPosition(Vec3(0, arrowHalf, 0));
    Node* sign = AddPanel(mark, "Sign", 2);
    // The mark's own height is taken away again, so the sign hangs a fixed distance below the
    // parent's origin however high the mark stands. For a mark at y = 120 the local y is -136.8,
    // which is 16.8 under the origin.
    sign->SetLocalPosition(Vec3(0, -place.y - kSignFontSize * 0.7f, 0));
    auto* word = sign->AddChild("Label_Sign")->AddComponent<UILabel>();
    word->SetOverflow(TextOverflow::ResizeFreely);
    word->SetMaxLineCount(1);
    word->SetFontSize(kSignFontSize);
    word->SetColor(kCountInk);
    word->SetEffect(TextEffect::Outline8);
    word->SetEffectColor(Color(1, 1, 1, 1));
    word->SetKey("text_world_door_sign");
    // Added after the children, because Awake finds them by name.
    mark->AddComponent<UIVisitorReward>();
    return mark;
}

void UIVisitorReward::Awake() {
    if (Node* n = node().FindDeep("Sprite_Heart", true)) _spriteHeart = n->GetComponent<SpriteRenderer>();
    if (Node* n = node().FindDeep("Sprite_Visit", true)) _spriteReward = n->GetComponent<SpriteRenderer>();
    _goCoin = node().FindDeep("Reward_Coin", true);
    _goHeart = node().FindDeep("Reward_Heart", true);
    _goReward = node().FindDeep("Reward_Visit", true);
    _goArrow = node().FindDeep("Arrow", true);
    // In the town layout editor the mark takes no touch: a click there picks the object.
    const bool editor = WorldToolHooks::layoutEditorExists && WorldToolHooks::layoutEditorExists();
    if (!editor && !node().GetComponent<WorldObjectCollider>()) {
        node().AddComponent<WorldObjectCollider>()->Init(this, Vec2(kMarkSide), Vec2(0),
                                                         Layers::NameToLayer("WorldObject"));
    }
    if (Node* arrow = _goArrow.Get()) _arrowSprite = arrow->GetComponent<SpriteRenderer>();
    if (Node* sign = node().FindDeep("Sign", true)) {
        _goSign = sign;
        _signPanel = sign->GetComponent<UIPanel>();
    }
    // Applies the current type again now that the parts are found; a set_type before this point
    // would have had no nodes to switch.
    set_type(_type);
}

bool UIVisitorReward::ArrowShown() const {
    // In a visited town the visit bar stands over the door and is the way on itself.
    return _type == ARROW && !Visiting();
}

void UIVisitorReward::LateUpdate() {
    SpriteRenderer* arrow = _arrowSprite.Get();
    UIPanel* sign = _signPanel.Get();
    // The arrow's order can be changed from outside, so the sign's panel is brought back to one
    // above it here: arrow at 40, sign at 41. It is written just when it differs.
    if (arrow && sign && sign->SortingOrder() != arrow->SortingOrder() + 1)
        sign->SetSortingOrder(arrow->SortingOrder() + 1);
    // ArrowShown also depends on whether the player is visiting, which can change without a call
    // to set_type, so the arrow is compared anew here.
    if (Node* shown = _goArrow.Get(); shown && _type == ARROW && shown->ActiveSelf() != ArrowShown())
        shown->SetActive(ArrowShown());
    KeepSignInView();
}

// Returns the smallest move that brings a span into the view, with all four values in the same
// units. For a view from 0 to 100, a span from -10 to 30 gives 10, one from 80 to 120 gives -20,
// and one that fits gives 0. A span as wide as the view or wider is centred: 0 to 150 gives -25.
float UIVisitorReward::SignShift(float left, float right, float viewLeft, float viewRight) {
    if (right - left >= viewRight - viewLeft) return (viewLeft + viewRight) * 0.5f - (left + right) * 0.5f;
    if (left < viewLeft) return viewLeft - left;
    if (right > viewRight) return viewRight - right;
    return 0;
}

// Measures the word in world units against the camera's view, slides the sign sideways by what is
// missing, and hides the word if that is too much or something covers it.
void UIVisitorReward::KeepSignInView() {
    Node* sign = _goSign.Get();
    if (!sign || !sign->ActiveInHierarchy()) return;
    Node* wordNode = sign->Find("Label_Sign");
    auto* word = wordNode ? wordNode->GetComponent<UILabel>() : nullptr;
    if (!word) return;
    // In a visited town the visit bar stands over the door and is itself the way to the other
    // friends: no word there.
    if (Visiting()) {
        // Just the word's node is switched off, not the sign. The sign must stay active, because
        // the test at the top returns for an inactive one and the word could then not be brought
        // back.
        if (wordNode->ActiveSelf()) wordNode->SetActive(false);
        return;
    }
    Camera* cam = Camera::ForNode(*sign);
    // Without a camera there is nothing to measure against, so the word is shown where it stands.
    if (!cam) {
        if (!wordNode->ActiveSelf()) wordNode->SetActive(true);
        return;
    }
    // Measured from the word's own place under the door, so it slides back once the view moves.
    constexpr float kEdgeMargin = 8;
    // Half the word plus the margin on one side: a word printed 100 wide gives 58, so the span
    // checked is 116.
    const float half = word->PrintedSize().x * 0.5f + kEdgeMargin;
    const Vec3 at = sign->LocalPosition();
    const Vec2 left = node().LocalToWorld(Vec2(-half, at.y)), right = node().LocalToWorld(Vec2(half, at.y));
    // A span without positive width, as under a scale of zero, would spoil the division in the
    // shift below.
    if (right.x <= left.x) return;
    // The lobby's left column stands over the town: the word keeps clear of it as of the edge.
    // Only what stands beside the word's own row counts.
    const float row = cam->WorldToViewport(node().LocalToWorld(Vec2(0, at.y))).y;
    // The hook gives the covered share of the view's width at this row, limited to 0 to 1; without
    // a hook nothing is covered. In a view from 0 to 400 a share of 0.25 moves the left limit to
    // 100.
    const float cover =
        WorldSpecialRewardHooks::leftCover ? std::clamp(WorldSpecialRewardHooks::leftCover(row), 0.0f, 1.0f) : 0;
    const float viewLeft = cam->ViewportToWorld(Vec2(cover, 0.5f)).x, viewRight = cam->ViewportToWorld(Vec2(1, 0.5f)).x;
    // SignShift answers in world units, while the sign is moved in the mark's own. The factor is
    // local width over world width: with half = 58 and a world width of 232, a world shift of 30
    // becomes 15.
    float shift = SignShift(left.x, right.x, viewLeft, viewRight) * (2 * half) / (right.x - left.x);
    // The word slides at most half its width, so it still stands by its door; a door further
    // out of the view, or under the column, shows no word rather than a cut one.
    bool shown = std::abs(shift) <= half;
    // A hidden word goes back to its own place under the door.
    if (!shown) shift = 0;
    // A panel over the town's lower part (the heart tree's decoration strip on a wide window,
    // where the door stands beside it) would cut the word as well: then no word.
    if (shown && WorldSpecialRewardHooks::lowerCover) {
        // Here the bare printed size counts, without the margin, at the place the word is about to
        // take, and in viewport units like the boxes.
        const Vec2 printed = word->PrintedSize();
        const Vec2 low = cam->WorldToViewport(
                       node().LocalToWorld(Vec2(shift - printed.x * 0.5f, at.y - printed.y * 0.5f))),
                   high = cam->WorldToViewport(
                       node().LocalToWorld(Vec2(shift + printed.x * 0.5f, at.y + printed.y * 0.5f)));
        for (const Rect& box : WorldSpecialRewardHooks::lowerCover()) {
            const Vec2 from = box.Min(), to = box.Max();
            // Two boxes overlap when they do so on both axes. Smaller and larger corners are
            // sorted out first, since the projection may swap them, and boxes that merely touch do
            // not count.
            if (std::min(low.x, high.x) < to.x && std::max(low.x, high.x) > from.x && std::min(low.y, high.y) < to.y &&
                std::max(low.y, high.y) > from.y)
                shown = false;
        }
    }
    if (wordNode->ActiveSelf() != shown) wordNode->SetActive(shown);
    if (shift != at.x) sign->SetLocalPosition(Vec3(shift, at.y, at.z));
}

void UIVisitorReward::OnEnable() {
    if (VXCommon* common = VXCommon::Existing()) {
        common->AddUpdateVisitorRewardAction({this, &UIVisitorReward::UpdateVisitorReward});
        // Called right after registering, so that a mark switched on late gets its type now
        // instead of at the next change.
        common->UpdateVisitorRewardAction();
    }
}

void UIVisitorReward::OnDisable() {
    // Names the same object and method as OnEnable does, so that the registration made there can
    // be matched.
    if (VXCommon* common = VXCommon::Existing())
        common->RemoveUpdateVisitorRewardAction({this, &UIVisitorReward::UpdateVisitorReward});
}

int UIVisitorReward::depth() const {
    // The heart sprite's order stands for the whole mark; without that sprite the depth is 0.
    SpriteRenderer* heart = _spriteHeart.Get();
    return heart ? heart->SortingOrder() : 0;
}

void UIVisitorReward::UpdateVisitorReward(E_VISITOR_REWARD type, std::string rewardSpriteName) {
    // An empty name keeps the reward picture that is already there.
    if (!rewardSpriteName.empty())
        if (SpriteRenderer* sprite = _spriteReward.Get())
            sprite->SetFrame(UIResources::AtlasOfSprite(rewardSpriteName), rewardSpriteName);
    set_type(type);
}

void UIVisitorReward::set_type(E_VISITOR_REWARD type) {
    _type = type;
    auto show = [](const Ref<Node>& n, bool on) {
        if (Node* node = n.Get()) node->SetActive(on);
    };
    show(_goCoin, type == COIN);
    // For ARROW the arrow and the sign are switched by different rules: during a visit the arrow
    // is off while the sign node stays on, and KeepSignInView hides its word.
    show(_goArrow, ArrowShown());
    show(_goSign, type == ARROW);
    show(_goHeart, type == HEART || type == SEND_HEART);
    show(_goReward, type == REWARD);
    // Both heart types share one node and differ by the frame, so the frame is set again with the
    // type.
    if (type == HEART || type == SEND_HEART)
        if (SpriteRenderer* heart = _spriteHeart.Get()) {
            std::string frame = type == HEART ? "icon_small_heart" : "icon_small_heartArrow";
            heart->SetFrame(UIResources::AtlasOfSprite(frame), frame);
        }
}

void UIVisitorReward::OnClicked() {
    // The mark does nothing itself: a tap counts as a tap on the town object above it, and is
    // dropped if there is none.
    if (WorldObject* object = node().GetComponentInParent<WorldObject>()) object->OnClicked();
}

// ---- the guest-book portrait ------------------------------------------------------------------------

void UIVisitorPortait::Describe(Type<UIVisitorPortait>& type) {
    type.Field("PortraitUserId", &UIVisitorPortait::PortraitUserId)
        .Field("PortraitPicURL", &UIVisitorPortait::PortraitPicURL);
}
MABREL_COMPONENT(UIVisitorPortait)

void UIVisitorPortait::InitProfilePic(const PlayerFriendsInfo* info) {
    // A null info empties both fields, and UpdateProfilePic then calls off the picture.
    PortraitUserId = info ? info->playerId : std::string();
    PortraitPicURL = info ? info->profileImgUrl : std::string();
    UpdateProfilePic();
}

void UIVisitorPortait::UpdateProfilePic() {
    // The portrait needs a descendant called "Photo" with a texture; without it the fields are
    // still set but nothing is drawn.
    Node* photo = node().FindDeep("Photo", true);
    auto* texture = photo ? photo->GetComponent<UITexture>() : nullptr;
    if (!texture) return;
    if (PortraitPicURL.empty())
        ProfilePicture::Cancel(texture);
    else
        ProfilePicture::Show(texture, 0, PortraitPicURL);
}

void UIVisitorPortait::SetToVisitorPic(bool visitor) {
    if (auto* sprite = node().GetComponent<UISprite>())
        sprite->SetSpriteName(visitor ? "img_guestBookNoPicture_tobboGlass" : "img_guestBookNoPicture_tobbo");
}
