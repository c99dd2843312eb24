#pragma once
// The background behind the board. The stage mode picks a background template from the
// content bundles ("Assets/AssetBundles/Game_BG/<name>"); a missing one falls back to the
// built-in normal background, drawn here from the stage art. Each template has the parts the
// built-in one has: "Offset", which stands half a screen up, its picture "Sprite_BG" hanging
// from it, "Anchor_Friends", "FriendsAppearEff" and "LeaderSkill". A picture that names no
// frame shows the stage's own picture. One instance, on the scene's root "GameBG".

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Node;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle_scene {

// Where an activated skill's friend stands beside the board: its feet (world units), its scale.
struct FriendsPlace {
    engine::Vec2 feet;
    float scale = 1;
};

class GameBGControl : public engine::Component {
public:
    static inline GameBGControl* instance = nullptr;
    static constexpr const char* kFolder = "Assets/AssetBundles/Game_BG/";
    static constexpr const char* kBuiltIn = "Prefabs_UI/GameBG_Normal";
    static constexpr const char* kOsilationClip = "bg_osilation";

    // The background template of a stage mode (the numbers of ZELT_StageType).
    static std::string TemplateOf(int stageType, bool christmas, const std::string& languageCode);

    void Awake() override;
    void OnDestroy() override;

    // Builds the background of the mode (once per scene; later calls keep it).
    void BuildBackground(int stageType);
    // A new game: the skill character, if any, goes and the flash hides.
    void Init();
    // Shows a stage picture on the normal background ("bg_stage_meadow", ...); a mode's own
    // background keeps its picture.
    void ShowStagePicture(const std::string& frame);
    void AnimOsilation();
    // An activated skill's character on the background ("Assets/AssetBundles/World_Character/
    // <spinePath>") with its flash and its voice; it stays until hidden or replaced.
    // `skillAction` is not used.
    engine::Routine ShowFriendsSkill(int friendsCustomeId, std::function<void()> skillAction);
    // Where the skill character's feet stand (world units) and its scale, set by the scene from
    // the board's place: the template's anchor stands behind the board, which on a landscape
    // screen hides the character whole. No place, or none given: the template's.
    static inline std::function<std::optional<FriendsPlace>()> friendsSpot;
    // The character's size at scale 1, and the smallest scale it is shown at beside the board.
    static constexpr float kFriendsWidth = 120, kFriendsTall = 180, kFriendsSmallest = 0.7f;
    engine::Routine HideFriendsSkill();
    static constexpr const char* kCharacterFolder = "Assets/AssetBundles/World_Character/{0}";
    // The voice of a character type when its skill is used ("kob_7" ...), empty for none.
    static std::string SkillVoice(int charType);
    engine::Node* skillFriends() const { return _skillFriends.Get(); }
    // The anchor and the flash go to the place `friendsSpot` gives; returns its scale.
    float StandFriendsBesideBoard();

    const std::string& templateName() const { return _templateName; }
    engine::Node* anchorFriends() const { return _anchorFriends.Get(); }
    // The background's picture "Sprite_BG", or null when the template has none.
    engine::SpriteRenderer* picture() const { return _picture.Get(); }
    engine::Node* background() const { return _goGameBG.Get(); }

private:
    // The built-in normal background: the offset and its stage picture.
    engine::Node* BuildNormal(engine::Node* parent);

    engine::Ref<engine::Node> _goGameBG, _goOffset, _anchorBG, _anchorFriends, _animLeader, _friendsAppearEff;
    engine::Ref<engine::Node> _animBG;  // plays "bg_osilation"
    engine::Ref<engine::Node> _skillFriends;
    std::vector<engine::Ref<engine::SpriteRenderer>> _lstLeaderSkillSprites;
    engine::Ref<engine::SpriteRenderer> _picture;
    std::string _templateName;
    bool _stagePicture = false;  // the picture follows the stage (the normal background)
};

}  // namespace game::puzzle_scene
