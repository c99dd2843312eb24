#pragma once
// What the result screens share beside their own copies of the common mechanics: the star
// row's parts, the four skeletal decorations, the opening clip, the comeback gauge, the
// reward drawn in a slot, and the event types of the event counters they show.

#include <array>
#include <string>

#include "consts/Enum.pb.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Node;
class SkeletonAnimation;
class SpriteAnimator;
}  // namespace engine
namespace Velmor::Struct {
class Reward;
}

// The running event whose counter a result screen's event slot shows.
constexpr int kRazoriv = Velmor::Enum::RAZORIV;
constexpr int kXmasGiftCollect = Velmor::Enum::XMAS_GIFT_COLLECT;
constexpr int kSpecialBlockBattle = Velmor::Enum::SPECIAL_BLOCK_BATTLE;
constexpr int kEventBlockCollectNExchange = Velmor::Enum::EVENT_BLOCK_COLLECT_N_EXCHANGE;
constexpr int kMainStageClearStamp = Velmor::Enum::MAIN_STAGE_CLEAR_STAMP;
constexpr int kEventBlockCollectAccumulate = Velmor::Enum::EVENT_BLOCK_COLLECT_ACCUMULATE;
constexpr int kStageClearPointNRoyalPassReward = Velmor::Enum::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD;
constexpr int kEventBlockCollectNRoyalPassReward = Velmor::Enum::EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD;
constexpr int kPointBlockCollectNExchange = Velmor::Enum::POINT_BLOCK_COLLECT_N_EXCHANGE;
constexpr int kNewYearLottery = Velmor::Enum::NEW_YEAR_LOTTERY;

namespace ResultUI {

using Spine = engine::Ref<engine::SkeletonAnimation>;

void Play(const std::string& sound);
// One cheer of the cast, picked at random, on the voice player.
void PlayCheerVoice();
// Lights the stars from `from` up to `to` (exclusive), one after the other: the star drops in
// with "UIResultClear_Star_Eff", then its burst and shine run and the chime sounds.
engine::Routine LightStars(std::array<engine::Ref<engine::Node>, 3> stars,
                           std::array<engine::Ref<engine::SpriteAnimator>, 3> effs,
                           std::array<engine::Ref<engine::SpriteAnimator>, 3> shines, int from, int to);
// The result screens' rigs and clips, loaded once from the content bundles; then the clip
// players, skeletons and particle renderers under `root` take theirs.
void EnsureAssets();
void BindAnimations(engine::Node* root);
void BindAtlases(engine::Node* root);
// "Star_01".."Star_03" under `root`, with their "Sprite_Star_Eff" and "Sprite_Star_Shine"
// sprite animations at the same index.
void FindStars(engine::Node* root, std::array<engine::Ref<engine::Node>, 3>& stars,
               std::array<engine::Ref<engine::SpriteAnimator>, 3>& effs,
               std::array<engine::Ref<engine::SpriteAnimator>, 3>& shines);
// Each star's "Sprite_Star" shows when it was held before; the idle clip from its start.
void SetStarIdle(const std::array<engine::Ref<engine::Node>, 3>& stars, int preStar);
// Plays a clip on the node's clip player (or its animator) from the start.
void PlayAnimation(engine::Node* node, const std::string& clip);
// The skeletons under "Texture_Character_Left", "Texture_Character_Right",
// "Texture_Garland_Left" and "Texture_Garland_Right", their objects hidden.
// The four cheering rigs, from the children of their holders (the main clear screen's holders
// by default), hidden until the card's opening shows them.
void TakeSpines(engine::Node* root, Spine& left, Spine& right, Spine& garlandLeft, Spine& garlandRight,
                const char* leftHolder = "Texture_Character_Left", const char* rightHolder = "Texture_Character_Right");
// One skeleton's appearance: shown, "APPEAR" once, then "IDLE" looping; a skeleton without
// "APPEAR" stays hidden. `who` names the screen in the log.
engine::Routine ShowSpineAnim(Spine anim, std::string who);
// The screen's opening clip on its root clip player, when it has one.
void PlayOpening(engine::Node* root, const std::string& clip);
// A shown copy of the particle group under `root`, at scale one.
void MakeParticleCopy(engine::Node* root, engine::Node* particle);
// The reward in a slot by the shared reward drawing ("Texture_Char", "Sprite_Reward",
// "Label_RewardCount"), its picture kept to the slot's frame.
void SetReward(engine::Node* slot, const Velmor::Struct::Reward& reward);
// The comeback box's end date for its info popup (local month and day).
void StoreComebackEndDate(int64_t endEpochMills);
// The gauge of "UI_GameResult_Comeback": from the count the start popup showed to the new
// one, with the glow when it moved; `effect` false leaves the glow out (the fail screen's).
void FillComebackGauge(engine::Ref<engine::Node> box, int myPlayCnt, int maxPlayCnt, int shownBefore, bool effect);
// A comeback gauge's count, "[005baa]{0}[-]/[1495df]{1}[-]": the two numbers in their own
// blues, each run kept from the label's ink (which tints every colour tag) and the slash in it.
std::string ComebackGaugeText(int myPlayCnt, int maxPlayCnt);

}  // namespace ResultUI
