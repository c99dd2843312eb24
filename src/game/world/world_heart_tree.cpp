/*
 * Runs a town's heart tree and, at the end, the door that leads to another player's town.
 * BuildTemplate gives the parts their node names; the refresh methods, the colliders and OnClicked
 * reach the parts by these names. UpdateInfo reads the cached server messages and the shared
 * WorldVisitInfo and settles on one reward state, which sets the balloon's look and what a tap on
 * it does. Replies to requests change WorldVisitInfo and then refresh the trees through
 * UpdateHeartTreeState. Pictures and decorations arrive through callbacks, which hold Refs and
 * check them because the tree may be gone by then.
 */
#include "game/world/world_heart_tree.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "consts/Enum.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "engine/anim/skeleton.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/atlas.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_resources.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/core/extension.h"
#include "game/core/player_place.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"
#include "game/world/world_pool.h"
#include "game/world/world_visit_info.h"

using namespace engine;
using State = WorldHeartTreeObject::HeartRewardState;

namespace {

// Where the parts hang on the tree drawing (200 x 240, standing on its foot).
const Vec2 kTagPlaces[WorldHeartTreeObject::kTagCount] = {{-58, 176}, {0, 204}, {58, 176},
                                                          {-70, 122}, {0, 146}, {70, 122}};
const Vec2 kBalloonRoot(0, 150);
// The camera over the decoration choice: the whole tree, balloon and decorations, in the band
// between the status bar and the choice's panel (at the building screens' zoom the balloon
// stood under the counters, cut by the screen's edge).
constexpr float kChoiceZoom = 0.9f;
const Vec2 kChoiceOffset(0, 10);
// Measured from the balloon's root, which itself stands at (0, 150): the balloon's drawing ends up
// at (0, 283) on the tree, and the touch hint at (44, 326).
const Vec3 kBalloonPlace(0, 133, 0), kBalloonPlaceLeft(-1, 133, 0);
const Vec2 kTouchHint(44, 176);
// The decoration button stands on the ground left of the trunk: at the trunk's foot it sat
// against the top right corner of the panels that rise from the screen's bottom (a building's
// looks, whose close button stands there) whenever the tree stood behind that corner.
const Vec2 kDecoButton(-58, -14);
// The two decorations stand on the ground beside the trunk. The first stands further back and
// out to the left than the second: straight across from it, on the town's ground in front of
// the tree, it stood on the fountain.
const Vec2 kSlotPlaces[2] = {{-168, 44}, {118, 6}};
// Added to the slot's place: the first arrow stands at (-168, 154), the second at (118, 116).
const Vec2 kArrowLift(0, 110);
constexpr float kTagSide = 40;
// The tree's outline on its drawing, a little outside the paint so that a finger on the edge
// still counts: the trunk from its foot, then round the heart-shaped crown. The crown is wide
// and the trunk narrow, so whatever stands beside the trunk takes its own taps.
const std::vector<Vec2> kOutline = {
    {-16, -6}, {18, -6},   {15, 86},   {32, 98},   {64, 127},  {82, 160},  {76, 189},  {57, 206}, {32, 212}, {10, 204},
    {0, 188},  {-10, 204}, {-32, 212}, {-57, 206}, {-76, 189}, {-82, 160}, {-64, 127}, {-32, 98}, {-13, 86},
};
constexpr int kSmallIcon = 34, kTreeIcon = 50;
// The frame name of a tag's picture: each picture is a one-frame sheet of its own.
constexpr const char* kPictureFrame = "picture";

// A guest is offered the account link instead of the friends' features (true when it was).
bool GuestPrompted() {
    PlatformManager* platform = PlatformManager::Existing();
    return platform && platform->IsGuestLogin(true);
}

void PlaySound(const std::string& name) {
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayEffSound(name);
}

// A sprite of the town art, or else of the screens' icons (hearts, coins).
void SetSprite(SpriteRenderer* sprite, const std::string& name) {
    if (!sprite) return;
    if (WorldAssets::HasSprite(name)) {
        sprite->SetFrame(WorldAssets::AtlasOf(name), name);
    } else if (AtlasPtr atlas = UIResources::AtlasOfSprite(name)) {
        sprite->SetFrame(atlas, name);
    } else {
        Log::Missing("sprite", name);
    }
}

SpriteRenderer* AddSprite(Node* parent, const std::string& name, const std::string& frame, Vec2 at, int order) {
    Node* node = parent->AddChild(name);
    node->SetLocalPosition(at);
    auto* sprite = node->AddComponent<SpriteRenderer>();
    // A picture on a page of the town art (the arrow) is drawn from there.
    sprite->SetAtlas(frame.empty() ? WorldAssets::Atlas() : WorldAssets::AtlasOf(frame));
    // An empty name leaves the sprite without a frame, as for the tags' "Texture", which
    // ShowPicture fills later.
    if (!frame.empty()) sprite->SetFrame(frame);
    sprite->SetSortingOrder(order);
    return sprite;
}

// Drawn `side` units across whatever the picture's own size.
void Fit(SpriteRenderer* sprite, float side) {
    if (!sprite || !sprite->Frame()) return;
    Vec2 size = sprite->LocalSize();
    float longest = std::max(size.x, size.y);
    // The longer side sets the scale for both: an 80 x 60 picture fitted to 40 is scaled by 0.5
    // and drawn 40 x 30. The frame has to be set first, since without one nothing is scaled, and
    // an empty size is left alone to avoid a division by zero.
    if (longest > 0) sprite->node().SetLocalScale(Vec3(side / longest, side / longest, 1));
}

Node* Find(const Node& root, std::string_view name) { return root.FindDeep(name, true); }

const WorldVisitInfo& Visit() { return WorldVisitInfo::instance(); }

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

void WorldHeartTreeObject::Describe(Type<WorldHeartTreeObject>& type) { type.Base<WorldSpriteObject>(); }
MABREL_COMPONENT(WorldHeartTreeObject)

std::string WorldHeartTreeObject::VisitedName() {
    const WorldVisitInfo& visit = Visit();
    // Without a profile the user key stands in for the name. DisplayName gets a copy, so the
    // shared visit profile cannot change through it.
    if (!visit.targetProfile) return visit.targetUserKey;
    Velmor::Struct::UserProfile copy = *visit.targetProfile;
    return UserProfileUtility::DisplayName(&copy).value_or(std::string());
}

std::unique_ptr<Node> WorldHeartTreeObject::BuildTemplate() {
    if (!WorldAssets::HasSprite("WorldHeartTree")) return nullptr;
    auto root = std::make_unique<Node>("WorldHeartTree");
    AddSprite(root.get(), "Sprite", "WorldHeartTree", Vec2(0), 0);
    for (int i = 0; i < kTagCount; ++i) {
        // Numbered from 1, while kTagPlaces and _tags count from 0; InitLayer and CollectTags
        // build the same names.
        Node* tag = root->AddChild("Friend (" + std::to_string(i + 1) + ")");
        tag->SetLocalPosition(kTagPlaces[i]);
        Fit(AddSprite(tag, "No Picture", "frm_heartTree_tag_noPic_01", Vec2(0), 2), kTagSide);
        AddSprite(tag, "Texture", "", Vec2(0), 3);
    }
    Node* balloon = root->AddChild("BalloonRoot");
    balloon->SetLocalPosition(kBalloonRoot);
    AddSprite(balloon, "Reward", "hearttree_balloon", Vec2(kBalloonPlace), 6);
    AddSprite(balloon, "Balloon Heart", "hearttree_icon_tree", Vec2(kBalloonPlace), 7);
    AddSprite(balloon, "Touch Alram", "hearttree_touch", kTouchHint, 8);
    Node* deco = root->AddChild("BonusDeco");
    deco->SetLocalPosition(kDecoButton);
    AddSprite(deco, "Plus", "btn_150_bonusDeco_add", Vec2(0), 9);
    for (int s = 1; s <= 2; ++s) {
        Node* slot = root->AddChild("BonusDeco (" + std::to_string(s) + ")");
        slot->SetLocalPosition(kSlotPlaces[s - 1]);
        // The arrow hangs on the tree, not in the slot, because ClearChildren empties the slot
        // whenever its decoration is placed anew. It starts hidden; the decoration updates switch
        // it.
        AddSprite(root.get(), "BonusDecoArrow (" + std::to_string(s) + ")", "hearttree_arrow",
                  kSlotPlaces[s - 1] + kArrowLift, 10)
            ->node()
            .SetActive(false);
    }
    root->AddComponent<WorldHeartTreeObject>();
    return root;
}

// The tree keeps its drawing's parts as they are: no gathering of renderers into a size.
void WorldHeartTreeObject::CalcurateWorldObject() {
    if (Node* trunk = node().Find("Sprite")) {
        _mainSprite = trunk->GetComponent<SpriteRenderer>();
        _lstSubSprite.clear();
        for (SpriteRenderer* sprite : node().GetComponentsInChildren<SpriteRenderer>(true)) {
            if (!sprite->Frame() && sprite->GetAtlas() && !sprite->FrameName().empty())
                sprite->SetFrame(std::string(sprite->FrameName()));
            _lstSubSprite.push_back(sprite);
        }
        if (SpriteRenderer* main = _mainSprite.Get()) _spriteName = main->FrameName();
    }
}

// Touches: the tree as drawn (trunk and crown), its friends' frames, the balloon ("Reward")
// and the decoration button; the touched part's name reaches OnClicked.
void WorldHeartTreeObject::InitLayer(bool isChangable) {
    // A second run would add the colliders again, so the flag lets only the first through.
    if (_isLayerInit) return;
    _isLayerInit = true;
    int layer = Layers::NameToLayer("WorldObject");
    auto touch = [&](std::string_view path, Vec2 size, Vec2 centre, int order) {
        if (Node* part = node().FindDeep(path, true))
            part->AddComponent<WorldObjectCollider>()->Init(this, size, centre, layer, E_COLLIDER_DEPTH_SPRITE),
                (void)order;
    };
    if (Node* trunk = node().Find("Sprite"); trunk && !trunk->GetComponent<Collider>())
        trunk->AddComponent<PolygonCollider>()->SetPath(kOutline);
    touch("Sprite", Vec2(0), Vec2(0), 0);
    // The friends' frames hang partly outside the crown.
    for (int i = 1; i <= kTagCount; ++i) touch("Friend (" + std::to_string(i) + ")", Vec2(kTagSide), Vec2(0), 2);
    touch("Reward", Vec2(70, 70), Vec2(0, 0), 6);
    touch("BonusDeco", Vec2(56, 56), Vec2(0, 0), 9);
    (void)isChangable;
}

void WorldHeartTreeObject::Start() {
    UpdateInfo();
    NetworkControl::AddMessageObserver<Velmor::World::HeartTreeSyncPush>(
        Callback<>(this, &WorldHeartTreeObject::UpdateUserImages));
}

void WorldHeartTreeObject::OnDestroy() {
    // Built from the same object and method as in Start, so it names the same observer. Left in
    // place, it would call into a destroyed tree.
    NetworkControl::RemoveMessageObserver<Velmor::World::HeartTreeSyncPush>(
        Callback<>(this, &WorldHeartTreeObject::UpdateUserImages));
    WorldSpriteObject::OnDestroy();
}

// ---- refresh -------------------------------------------------------------------------------------

void WorldHeartTreeObject::UpdateInfo() {
    // On a visit this fills the tags only; at home it also sets the balloon to Visitor, which is
    // why the method may return below without choosing a state.
    UpdateUserImages();
    UpdateBonusDeco();
    const WorldVisitInfo& visit = Visit();
    if (!PlayerPlace::Visiting()) return;
    auto gift = NetworkControl::GetCachedMessage<Velmor::Social::HeartTreeGiftTypeSyncPush>();
    _heartTreeGiftType = gift ? gift->hearttreegifttype() : Velmor::Enum::NONE_GIFT;
    bool taken = Contains(visit.NoHeartTreeGiftUserKeys, visit.targetUserKey);
    // The first case that holds wins: the running lesson, an untaken heart gift, an untaken coin
    // gift, then a heart that can still be sent. With HP_GIFT already taken and isAbleSendHeart
    // true the state is SendReward; with neither it stays Visitor. No cached gift message counts
    // as NONE_GIFT.
    State state = State::Visitor;
    if (TownLessonRuns(kRankingLesson))
        state = State::GetRewardHeart;
    else if (_heartTreeGiftType == Velmor::Enum::HP_GIFT && !taken)
        state = State::GetRewardHeart;
    else if (_heartTreeGiftType == Velmor::Enum::PANKORO_MEDAL && !taken)
        state = State::GetRewardCoin;
    else if (visit.isAbleSendHeart)
        state = State::SendReward;
    UpdateHeartRewardState(state);
}

void WorldHeartTreeObject::CollectTags() {
    if (!_tags.empty()) return;
    for (int i = 1; i <= kTagCount; ++i)
        if (Node* tag = Find(node(), "Friend (" + std::to_string(i) + ")")) _tags.emplace_back(tag);
}

void WorldHeartTreeObject::ShowPicture(Node* tag, const Velmor::Struct::UserProfile* profile) {
    Node* texture = tag ? Find(*tag, "Texture") : nullptr;
    auto* sprite = texture ? texture->GetComponent<SpriteRenderer>() : nullptr;
    auto slot = std::find_if(_tags.begin(), _tags.end(), [tag](const Ref<Node>& t) { return t.Get() == tag; });
    if (!sprite || !profile || slot == _tags.end()) return;
    // The photo decoration's thumbnail, else the profile's picture. A tag refilled before a
    // download lands keeps its new player's picture.
    const size_t index = static_cast<size_t>(slot - _tags.begin());
    _tagKeys.resize(_tags.size());
    // Written before the load starts, because the callback compares it with the key it was started
    // for.
    _tagKeys[index] = profile->userkey();
    Velmor::Struct::UserProfile copy = *profile;
    Ref<WorldHeartTreeObject> self(this);
    Ref<SpriteRenderer> target(sprite);
    std::string key = profile->userkey();
    ProfilePicture::Load(
        profile->profilephotodecoid(), UserProfileUtility::LargeImageUrl(&copy), Ref<Node>(texture),
        [self, target, index, key](std::shared_ptr<Texture> picture) {
            if (!self || !target || !picture || index >= self->_tagKeys.size() || self->_tagKeys[index] != key) return;
            target->SetFrame(Atlas::Single(kPictureFrame, std::move(picture)), kPictureFrame);
            // 40 - 8 = 32 units across, which leaves 4 of the frame on each side.
            Fit(target.Get(), kTagSide - 8);
        });
}

void WorldHeartTreeObject::UpdateUserImages() {
    CollectTags();
    // Blank keys turn away downloads still under way from the last refresh, so an old picture
    // cannot land on a tag that is now empty.
    _tagKeys.assign(_tags.size(), std::string());
    for (auto& tag : _tags)
        if (Node* t = tag.Get())
            if (Node* texture = Find(*t, "Texture"))
                if (auto* sprite = texture->GetComponent<SpriteRenderer>()) sprite->SetFrame("");
    const WorldVisitInfo& visit = Visit();
    if (PlayerPlace::Visiting()) {
        // Tags follow the key list by index. A key without a profile leaves its tag blank and does
        // not move the others up: with keys a, b, c and no profile for b, tags 1 and 3 are filled.
        // Keys beyond the last tag are not shown.
        for (size_t i = 0; i < visit.HeartTreeUserKeys.size() && i < _tags.size(); ++i)
            if (auto profile = visit.FindProfile(visit.HeartTreeUserKeys[i]))
                ShowPicture(_tags[i].Get(), profile.get());
        return;
    }
    UpdateHeartRewardState(State::Visitor);
    auto push = NetworkControl::GetCachedMessage<Velmor::World::HeartTreeSyncPush>();
    if (!push) return;
    for (int i = 0; i < push->visitoruserkeys_size() && i < static_cast<int>(_tags.size()); ++i) {
        Node* tag = _tags[i].Get();
        if (!tag) continue;
        // The frame changes for each visitor in the push, even when no profile for the key came
        // with it; only the picture is missing then.
        if (Node* frame = Find(*tag, "No Picture"))
            SetSprite(frame->GetComponent<SpriteRenderer>(), "frm_heartTree_tag_noPic_02");
        for (const auto& profile : push->profiles())
            if (profile.userkey() == push->visitoruserkeys(i)) {
                ShowPicture(tag, &profile);
                break;
            }
    }
}

void WorldHeartTreeObject::UpdateHeartRewardState(State state) {
    // In an NPC's town the plain balloon is hidden, while a reward or a heart to send still shows.
    if (Visit().isNPC && state == State::Visitor) state = State::Disable;
    _currentState = state;
    if (Node* balloon = Find(node(), "BalloonRoot")) balloon->SetActive(state != State::Disable);
    Node* heart = Find(node(), "Balloon Heart");
    Node* hint = Find(node(), "Touch Alram");
    if (state == State::Disable) {
        if (hint) hint->SetActive(false);
        return;
    }
    struct Look {
        const char* sprite;
        int side;
        Vec3 place;
        bool hint;
    };
    // One row per state, picked by the enumerator's value, so the rows must stay in the enum's
    // order and a new state needs a row here.
    static const Look kLooks[] = {
        {"", 0, {}, false},
        {"icon_heart_small", kSmallIcon, kBalloonPlace, true},
        {"icon_coin_small", kSmallIcon, kBalloonPlaceLeft, true},
        {"icon_heartArrow_small", kSmallIcon, kBalloonPlace, true},
        {"icon_main_heartTree", kTreeIcon, kBalloonPlaceLeft, false},
    };
    const Look& look = kLooks[static_cast<int>(state)];
    if (heart) {
        auto* sprite = heart->GetComponent<SpriteRenderer>();
        SetSprite(sprite, look.sprite);
        // After SetSprite, because the scale comes from the size of the new frame.
        Fit(sprite, static_cast<float>(look.side));
        heart->SetLocalPosition(look.place);
    }
    if (hint) hint->SetActive(look.hint);
}

// ---- touches --------------------------------------------------------------------------------------

void WorldHeartTreeObject::OnClicked(const std::string& name) {
    const WorldVisitInfo& visit = Visit();
    WorldControl* root = WorldControl::instance();
    // At home a tree in a town that is not open takes no taps at all; on a visit this is not
    // asked.
    if (!PlayerPlace::Visiting() && root && !root->IsOpenTown(Extension::ToFriendsIndex(static_cast<int>(townType()))))
        return;
    if (name == "Reward") {
        // Visitor is the one state that leaves the switch and goes on to the visitors' book, as a
        // tap on the trunk or a friend's frame does.
        switch (_currentState) {
            case State::GetRewardHeart:
            case State::GetRewardCoin: return RequestGetReward();
            case State::SendReward:
                return RequestSendHeart(YUUtils::GetTextFormat("text_guestbook_005", VisitedName()));
            case State::Disable: return;
            case State::Visitor: break;
        }
    } else if (name == "BonusDeco" || name == "Plus") {
        if (PlayerPlace::Visiting()) return;
        PlaySound("sfx_003-01");
        StartRoutine(OpenBuildSettingAsync());
        return;
    }
    // Asked only on the way to the book: the reward and decoration branches have returned by now.
    if (GuestPrompted()) return;
    if (visit.isNPC) return;
    if (WorldHeartTreeHooks::openVisitorBook) WorldHeartTreeHooks::openVisitorBook();
}

void WorldHeartTreeObject::RequestGetReward() {
    Velmor::Social::GetHeartTreeGiftReq req;
    req.set_targetuserkey(Visit().targetUserKey);
    // Both are read before the request goes out, since the shared visit info and the balloon's
    // state may change before the reply.
    bool couldSend = Visit().isAbleSendHeart;
    State before = _currentState;
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetHeartTreeGiftRes>(
        req, {this, [this, couldSend, before](const Velmor::Social::GetHeartTreeGiftRes& res) {
                  const WorldVisitInfo& visit = Visit();
                  const std::string who = VisitedName();
                  // Three endings. If no heart could be sent before, the reward is just announced.
                  // If one can still be sent, the player is asked whether to send it. If the
                  // chance went while the request ran, a plain message ends it. The second case
                  // sets no state here, as the answer to the question does that.
                  if (!couldSend) {
                      ShowMessagePopup(res.reward());
                      UpdateHeartRewardState(State::Visitor);
                  } else if (visit.isAbleSendHeart) {
                      RequestSendHeart(before == State::GetRewardHeart
                                           ? YUUtils::GetTextFormat("text_guestbook_003", who)
                                           : YUUtils::GetTextFormat("text_guestbook_004", res.reward().itemqty(), who));
                  } else {
                      MessagePopupManager::instance()->MessageBox(
                          before == State::GetRewardHeart
                              ? YUUtils::GetText("text_guestbook_007")
                              : YUUtils::GetTextFormat("text_guestbook_008", res.reward().itemqty()));
                      UpdateHeartRewardState(State::Visitor);
                  }
                  // Runs in all three cases and last: it notes the gift as taken and refreshes the
                  // trees, whose UpdateInfo then works out the state afresh.
                  UpdateHeartTreeState();
              }});
}

void WorldHeartTreeObject::RequestGetRewardTutorial() {
    // Ends the lesson's tap as a sent heart would end, with the same message, state and refresh,
    // but without any request.
    MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_guestbook_006"));
    UpdateHeartRewardState(State::Visitor);
    UpdateHeartTreeState();
}

void WorldHeartTreeObject::ShowMessagePopup(const Velmor::Struct::Reward& reward) {
    std::string name = ItemUtil::GetItemName(&reward);
    MessagePopupManager::instance()->MessageBox(
        reward.itemtype() == Velmor::Enum::HP_ITEM
            ? YUUtils::GetTextFormat("text_hearttree_received_b", name)
            : YUUtils::GetTextFormat("text_hearttree_received_a", name, reward.itemqty()));
}

void WorldHeartTreeObject::RequestSendHeart(const std::string& message) {
    auto req = std::make_shared<Velmor::Social::GiveHPReq>();
    // The target is fixed when the question opens, not when it is answered. The request is shared
    // because the answer comes after this method has returned.
    req->set_targetuserkey(Visit().targetUserKey);
    Ref<WorldHeartTreeObject> self(this);
    MessagePopupManager::instance()->PushMessage(
        message,
        UIAction(this,
                 [self, req] {
                     req->set_hearttree(true);
                     Velmor::NetworkManager::Instance().Request<Velmor::Social::GiveHPRes>(
                         *req, {self.Get(), [self](const Velmor::Social::GiveHPRes&) {
                                    MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_guestbook_006"));
                                    // Cleared before UpdateHeartTreeState, which leads back to
                                    // UpdateInfo: with the flag still true that could choose
                                    // SendReward again.
                                    WorldVisitInfo::instance().isAbleSendHeart = false;
                                    // The tree may be gone when the reply comes; the shared state
                                    // is updated regardless, as UpdateHeartTreeState is called
                                    // without it.
                                    if (self) self->UpdateHeartRewardState(State::Visitor);
                                    UpdateHeartTreeState();
                                }});
                 }),
        UIAction(this,
                 [self] {
                     if (self) self->UpdateHeartRewardState(State::SendReward);
                 }),
        YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
}

void WorldHeartTreeObject::UpdateHeartTreeState() {
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    PlatformManager* platform = PlatformManager::Existing();
    std::string me = platform ? platform->userKey() : std::string();
    // The player goes to the front of the list, and so to the first tag, and is not entered twice.
    if (!me.empty() && !Contains(visit.HeartTreeUserKeys, me))
        visit.HeartTreeUserKeys.insert(visit.HeartTreeUserKeys.begin(), me);
    if (!Contains(visit.NoHeartTreeGiftUserKeys, visit.targetUserKey)) {
        // Marks this town's gift as taken, which UpdateInfo checks; the hook runs only when the
        // key is new.
        visit.NoHeartTreeGiftUserKeys.insert(visit.NoHeartTreeGiftUserKeys.begin(), visit.targetUserKey);
        if (WorldHeartTreeHooks::visitBarChanged) WorldHeartTreeHooks::visitBarChanged();
    }
    if (WorldControl* root = WorldControl::instance()) root->UpdateInfoAll<WorldHeartTreeObject>();
}

namespace {
// The decoration choice's hold on the town: the input off and the main screens hidden while it
// stands. They come back when it ends, and also when its routine dies with the tree before it
// ends (the routine's frame goes, and this with it).
struct DecoChoiceHold {
    DecoChoiceHold() {
        if (VXCommon* common = VXCommon::Existing()) common->SetInputEnable(false);
        // Taken without a check, so whoever makes the hold must first make sure the UIManager
        // exists, as OpenBuildSettingAsync does.
        UIManager* screens = UIManager::instance();
        screens->SetMainUIState(UIManager::kMainHide, UIManager::kCommonIdle);
        screens->SetCommonUIState(UIManager::kCommonIdle, false);
    }
    ~DecoChoiceHold() {
        // May run when the screens are already gone, so unlike the constructor it asks first.
        if (UIManager::Exists()) {
            UIManager* screens = UIManager::instance();
            screens->SetMainUIState(UIManager::kMainShow, UIManager::kCommonIdle);
            screens->SetCommonUIState(UIManager::kCommonIdle, true);
        }
        if (VXCommon* common = VXCommon::Existing()) common->SetInputEnable(true);
    }
    // A copy's destructor would switch the input and the screens back on while the first hold
    // still stands.
    DecoChoiceHold(const DecoChoiceHold&) = delete;
    DecoChoiceHold& operator=(const DecoChoiceHold&) = delete;
};
}  // namespace

Routine WorldHeartTreeObject::OpenBuildSettingAsync() {
    // Without the screens nothing would unlock the input again.
    if (!UIManager::Exists()) co_return;
    UIManager* screens = UIManager::instance();
    // Optional, so that the hold can be dropped by hand below before the routine's end; an earlier
    // end drops it by itself.
    std::optional<DecoChoiceHold> hold(std::in_place);
    // The camera frames the tree and its decorations in the view the choice's panel leaves
    // free above it, as the building screens frame their building; it goes back to the player's
    // own view once the choice closes, where the lobby's buttons stand clear of the town's.
    std::optional<std::pair<engine::Vec2, float>> view;
    if (WorldControl* world = WorldControl::instance()) {
        view.emplace(world->worldScaledPosition(), world->worldScale());
        co_await world->GoToWorldObjectAsync(kObjectId, kChoiceZoom, -1, kChoiceOffset);
    }
    co_await screens->CreateUIAsync(E_UI_LAYER_MAIN, "UI_BonusDecoSelect", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true,
                                    false);
    // A choice that could not be made would never close: the hold goes with the routine.
    if (screens->GetUIBase(E_UI_LAYER_MAIN, "UI_BonusDecoSelect"))
        co_await screens->WaitForUIClose(E_UI_LAYER_MAIN, "UI_BonusDecoSelect");
    if (WorldControl* world = WorldControl::instance(); world && view) {
        // Time for a speed of 1000 units a second, kept within 0.1 to 0.5: a distance of 300 takes
        // 0.3 s, 40 takes 0.1 s, 900 takes 0.5 s.
        const float seconds = std::clamp(glm::length(world->worldScaledPosition() - view->first) / 1000.0f, 0.1f, 0.5f);
        co_await world->GotoWorldPosition(engine::Vec3(view->first, 0), view->second, seconds, engine::Vec3(0));
    }
    // Input and screens return here, one second before the routine itself ends.
    hold.reset();
    co_await Seconds(1);
}

// ---- decorations ----------------------------------------------------------------------------------

void WorldHeartTreeObject::ClearChildren(Node* root) {
    if (!root) return;
    for (auto& child : root->Children()) Destroy(child.get());
}

void WorldHeartTreeObject::UpdateBonusDeco() {
    // Made once and kept, because slot.data has to outlast a refresh: UpdateMyBonusDeco reads from
    // it which decoration is leaving.
    if (_inventories.empty())
        for (int s = 1; s <= BonusDecoManager::HEARTTREE_DECO_INVENTORY_COUNT; ++s) {
            WorldHeartTreeDecoData slot;
            slot.inventoryNo = s;
            slot.root = Find(node(), "BonusDeco (" + std::to_string(s) + ")");
            slot.arrow = Find(node(), "BonusDecoArrow (" + std::to_string(s) + ")");
            _inventories.push_back(std::move(slot));
        }
    if (PlayerPlace::Visiting())
        UpdateFriendBonusDeco();
    else
        UpdateMyBonusDeco();
}

void WorldHeartTreeObject::UpdateFriendBonusDeco() {
    if (Node* button = Find(node(), "BonusDeco")) button->SetActive(false);
    auto records = BonusDecoManager::instance().GetBonusDecos(BonusDecoType::HeartTree);
    for (auto& slot : _inventories) {
        ClearChildren(slot.root.Get());
        BonusDecoManager::Record record;
        for (auto& r : records)
            if (r->friendInventoryNo == slot.inventoryNo && r->isFriendEquiped) {
                record = r;
                break;
            }
        if (Node* arrow = slot.arrow.Get()) arrow->SetActive(record && record->isSelected);
        if (!record) continue;
        slot.data = record;
        PlaceDeco(slot, record, false);
    }
}

void WorldHeartTreeObject::UpdateMyBonusDeco() {
    if (Node* button = Find(node(), "BonusDeco")) button->SetActive(true);
    auto records = BonusDecoManager::instance().GetBonusDecos(BonusDecoType::HeartTree);
    bool bothEquipped = true;
    for (auto& slot : _inventories) {
        BonusDecoManager::Record record;
        // A selected record comes before the equipped one, so the slot shows the current choice;
        // only without one does the second search look for what is equipped.
        for (auto& r : records)
            if (r->inventoryNo == slot.inventoryNo && r->isSelected) {
                record = r;
                break;
            }
        if (!record)
            for (auto& r : records)
                if (r->inventoryNo == slot.inventoryNo && r->isEquiped) {
                    record = r;
                    break;
                }
        if (record) {
            ClearChildren(slot.root.Get());
            slot.data = record;
            if (Node* arrow = slot.arrow.Get()) arrow->SetActive(record->isSelected && !record->isEquiped);
            PlaceDeco(slot, record, record->isAnimate);
        } else {
            if (Node* arrow = slot.arrow.Get()) arrow->SetActive(false);
            // A decoration that is to leave with a clip plays "REMOVE" before its nodes go.
            // slot.data stays meanwhile; the callback clears isAnimate, so the next refresh takes
            // the other branch and resets the slot. The record and the holder are captured by
            // themselves, not through the slot.
            if (slot.data && slot.data->isAnimate) {
                auto leaving = slot.data;
                Ref<Node> holder = slot.root;
                PlaySpineAnimation(slot.root.Get(), "REMOVE", [leaving, holder] {
                    leaving->isAnimate = false;
                    ClearChildren(holder.Get());
                });
            } else {
                slot.data.reset();
                ClearChildren(slot.root.Get());
            }
        }
        // A slot counts only with an equipped record: slot 1 equipped and slot 2 merely selected
        // leaves the button at "add".
        if (!slot.data || !slot.data->isEquiped) bothEquipped = false;
    }
    if (Node* plus = Find(node(), "Plus"))
        SetSprite(plus->GetComponent<SpriteRenderer>(),
                  bothEquipped ? "btn_150_bonusDeco_change" : "btn_150_bonusDeco_add");
}

void WorldHeartTreeObject::PlaceDeco(WorldHeartTreeDecoData& slot, const BonusDecoManager::Record& record,
                                     bool animate) {
    if (!record || !record->tableData) return;
    int angle = record->tableData->angletype;
    int inventoryNo = slot.inventoryNo;
    Ref<Node> holder = slot.root;
    Ref<WorldHeartTreeObject> self(this);
    WorldFactory::CreateWorldObject(
        WorldTownType::COMMON, record->tableData->prefab_idle, WorldObjectType::TOWN,
        [self, holder, angle, inventoryNo, record, animate](Node* made) {
            if (!made) return;
            // The tree or the slot may be gone by the time the object is made; it is destroyed
            // here instead of staying behind unattached.
            if (!self || !holder) return Destroy(made);
            if (auto* visual = made->GetComponent<WorldObject>()) visual->set_objectDepth(self->objectDepth() + 1);
            // Slot 1 mirrors angle type 1 and slot 2 mirrors angle type 2, so a decoration of type
            // 1 is turned round left of the trunk and stands as drawn right of it.
            float mirror = (inventoryNo == 1 && angle == 1) || (inventoryNo == 2 && angle == 2) ? -1 : 1;
            made->SetParent(holder.Get(), false);
            made->SetLocalPosition(Vec3(0));
            made->SetLocalScale(Vec3(mirror, 1, 0));
            // The flag is dropped only when the clip has played; the next refresh then places the
            // decoration without it.
            if (animate) self->PlaySpineAnimation(holder.Get(), "APPEAR", [record] { record->isAnimate = false; });
        });
}

// The decoration's clip once on the first rig below the target, then "IDLE" looping after it;
// `onFinish` runs when the clip has played. A decoration drawn as a sprite has no clips: it
// pops in or shrinks away instead.
void WorldHeartTreeObject::PlaySpineAnimation(Node* target, const std::string& name, std::function<void()> onFinish) {
    if (!target) {
        // Runs the follow-up even with no target, so a caller that clears isAnimate in it is not
        // left hanging.
        if (onFinish) onFinish();
        return;
    }
    if (auto* rig = target->GetComponentInChildren<SkeletonAnimation>(true); rig && rig->HasData()) {
        TrackEntryPtr entry = rig->SetAnimation(0, name, false);
        rig->AddAnimation(0, "IDLE", true, 0);
        // The values go in as parameters because a coroutine keeps those in its own frame, while
        // captures would belong to the lambda object, a temporary gone once this statement ends.
        // If the rig is destroyed, the loop ends and `done` still runs.
        StartRoutine([](Ref<SkeletonAnimation> playing, TrackEntryPtr clip, std::function<void()> done) -> Routine {
            while (playing && clip && !clip->IsComplete()) co_await NextFrame();
            if (done) done();
        }(Ref<SkeletonAnimation>(rig), std::move(entry), std::move(onFinish)));
        return;
    }
    Ref<Node> held(target);
    StartRoutine([](Ref<Node> node, std::string clip, std::function<void()> done) -> Routine {
        constexpr float kSeconds = 0.35f;
        bool growing = clip != "REMOVE";
        for (float t = 0; t < kSeconds && node; t += Time::Delta()) {
            float k = t / kSeconds;
            // Growing starts at 0.4, reaches 0.95 at half time, goes a little above 1 (about 1.03
            // near k = 0.78) and settles at 1; leaving goes straight from 1 towards 0.
            float s = growing ? 0.4f + 0.6f * k + 0.25f * std::sin(k * 3.14159f) : 1 - k;
            node->SetLocalScale(Vec3(s, s, 1));
            co_await NextFrame();
        }
        // The scaled node is the slot's root, which stays in use, so it goes back to 1 for the
        // next decoration; after a shrink it would otherwise stay near 0. `done` follows at once
        // and clears a removed decoration's nodes.
        if (node) node->SetLocalScale(Vec3(1, 1, 1));
        if (done) done();
    }(held, name, std::move(onFinish)));
}

// ---- the door ---------------------------------------------------------------------------------------

void WorldDoorObject::Describe(Type<WorldDoorObject>& type) { type.Base<WorldSpriteObject>(); }
MABREL_COMPONENT(WorldDoorObject)

std::string WorldDoorObject::PickVisit(std::vector<std::string> candidates, bool visiting, const std::string& visited) {
    // The town the player is in is left out, so the door leads elsewhere: visiting b with a, b, c
    // picks from a and c.
    if (visiting) std::erase(candidates, visited);
    if (candidates.empty()) return {};
    // The range has to exclude its upper end, as the size itself is no valid index.
    return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
}

void WorldDoorObject::OnClicked() {
    if (GuestPrompted()) return;
    std::vector<std::string> candidates = gameFriendsUserKeys ? gameFriendsUserKeys() : std::vector<std::string>();
    // Without friends the two NPC towns stand in, so from the first one's town the door leads to
    // the second.
    if (candidates.empty())
        candidates = {WorldVisitInfo::NpcProfile(1)->userkey(), WorldVisitInfo::NpcProfile(2)->userkey()};
    const WorldVisitInfo& visit = Visit();
    std::string key = PickVisit(std::move(candidates), PlayerPlace::Visiting(), visit.targetUserKey);
    // Happens when the only friend is the one being visited; then there is neither a visit nor a
    // sound.
    if (key.empty()) return;
    if (WorldControl* root = WorldControl::instance()) root->RequestVisitWorld(0, key, nullptr);
    PlaySound("sfx_003-01");
}
