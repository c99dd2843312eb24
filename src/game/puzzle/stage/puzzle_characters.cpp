// The puzzle-character and mini-character panels of the bottom board.
#include "game/puzzle/stage/puzzle_characters.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/core/sound.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle {

namespace {

// The character panels' sorting order at rest: over the head-up display's base, as the
// template has it; raised by a depth over the curtain.
constexpr int kPanelSortingOrder = GameUIControl::kHudSortingBase + 1;
// Where the skill's icons stand on the character: the single slot, and the challenge's five.
const engine::Vec3 kSkillAnchorSingle(-26.1f, 18.2f, -16), kSkillAnchorSquad(-23.1f, 13.5f, -16);

engine::Node* Child(const engine::Ref<engine::Node>& root, const char* path) {
    // A null root gives null, and the helpers below accept null, so an optional part of the
    // template can be missing without a test at the call.
    return root ? root->Find(path) : nullptr;
}
void Show(engine::Node* n, bool on) {
    // SetActive is called only on a real change, and a null node is ignored.
    if (n && n->ActiveSelf() != on) n->SetActive(on);
}
void SetSprite(engine::Node* n, const std::string& name) {
    if (auto* s = n ? n->GetComponent<engine::UISprite>() : nullptr) {
        s->SetSpriteName(name);
        // Resizes the widget to its new picture, so it must follow the name change. Use
        // SetSpriteName where the panel's own size has to stay.
        s->MakePixelPerfect();
    }
}
// The picture only: the widget keeps the size the panel gives it.
void SetSpriteName(engine::Node* n, const std::string& name) {
    if (auto* s = n ? n->GetComponent<engine::UISprite>() : nullptr) s->SetSpriteName(name);
}
bool ClipPlaying(const engine::Ref<engine::Node>& n, const char* clip) {
    auto* p = n ? n->GetComponent<engine::ClipPlayer>() : nullptr;
    // A missing node or player counts as not playing.
    return p && p->IsPlaying(clip);
}
void StopClip(const engine::Ref<engine::Node>& n) {
    if (auto* p = n ? n->GetComponent<engine::ClipPlayer>() : nullptr) p->Stop();
}
std::string SkillSprite(int skillId) {
    std::string name = PuzzleHooks::skillSprite ? PuzzleHooks::skillSprite(skillId) : std::string();
    // The fallback also ends in "_small", so SkillSpriteAs can still swap its ending.
    return name.empty() ? std::string("icon_skilltype_active_small") : name;
}
// The grade shelf's emblem for grades 1 to 4; none (hidden) for any other grade.
const char* GradeEmblem(int charGrade) {
    static const char* const kGrades[] = {"icon_card_emblem_c", "icon_card_emblem_b", "icon_card_emblem_a",
                                          "icon_card_emblem_s"};
    // The range test guards the array index: grade 1 takes entry 0, the "c" emblem, and grade 4
    // takes entry 3, the "s" emblem.
    return charGrade >= 1 && charGrade <= 4 ? kGrades[charGrade - 1] : nullptr;
}
void SetSortingOrder(const engine::Ref<engine::Node>& panel, int order) {
    if (auto* p = panel ? panel->GetComponent<engine::UIPanel>() : nullptr) p->SetSortingOrder(order);
}

}  // namespace

std::string SkillSpriteAs(std::string name, const char* suffix) {
    // 6 is the length of "_small", and the last occurrence is the one replaced.
    // "icon_skilltype_active_small" with "_off" becomes "icon_skilltype_active_off"; a name
    // without "_small" comes back unchanged.
    if (auto at = name.rfind("_small"); at != std::string::npos) name.replace(at, 6, suffix);
    return name;
}

// ---- a puzzle-character slot --------------------------------------------------------------------

std::string PuzzleCharacterInfo::Voice(int charType, int state) {
    // Rows are the reactions happy, clap and sad; columns are character types 1 to 5.
    static const char* const kVoices[3][5] = {{"kob_7", "harlo_7", "wenah_7", "quenby_7", "borvik_7"},
                                              {"kob_22", "harlo_12a", "wenah_12", "quenby_12", "borvik_12"},
                                              {"kob_12", "harlo_11a", "wenah_11", "quenby_11", "borvik_11"}};
    const int row = state == WorldPlayerState::Happy  ? 0
                    : state == WorldPlayerState::Clap ? 1
                    : state == WorldPlayerState::Sad  ? 2
                                                      : -1;
    // Other states and types have no voice and give an empty string, which the caller takes as
    // silence. Clap for type 2 reads row 1, column 1: "harlo_12a".
    if (row < 0 || charType < 1 || charType > 5) return {};
    return kVoices[row][charType - 1];
}

void PuzzleCharacterInfo::Init(int slot, engine::Node* parent, const engine::Node& org,
                               IngamePuzzleCharacterManager* manager) {
    _index = slot;
    _manager = manager;
    engine::Node* obj = engine::Instantiate(org, parent);
    obj->SetLocalPosition(engine::Vec3(0, 0, 0));
    // Mirrors the whole slot. InitCharacter gives the character and the skill anchor a negative x
    // scale of their own, which turns those two back round.
    obj->SetLocalScale(engine::Vec3(-1, 1, 1));
    obj->SetActive(true);
    obj->SetName("EquippedFriends_" + std::to_string(slot));
    gameObject = engine::Ref<engine::Node>(obj);
    engine::Node* gauge = obj->Find("Anchor_Skill/Sprite_PuzzleSkill");
    spritePuzzleSkill = engine::Ref<engine::UISprite>(gauge ? gauge->GetComponent<engine::UISprite>() : nullptr);
    spriteGaugeEff = engine::Ref<engine::Node>(obj->Find("Anchor_Skill/Sprite_GaugeUpEff"));
    // The effect stays hidden until UpdateGauge plays it for a gauge of at least 1.
    Show(spriteGaugeEff.Get(), false);
    spineChar = engine::Ref<engine::Node>(obj->Find("Texture_Char"));
    animationFullEff = engine::Ref<engine::Node>(obj->Find("Anchor_Skill/SkillButton"));
    // Slots 1-6 press their own handler (the panel's PressSkillButton finds the slot).
    buttonPuzzleSkill = engine::Ref<engine::Node>(
        slot >= 1 && slot <= 6 ? obj->Find("Anchor_Skill/SkillButton/PuzzleSkillButton") : nullptr);
}

void PuzzleCharacterInfo::InitCharacter(int index, const PuzzleCostume& info) {
    _index = index;
    _costume = info;
    // Cleared before any points are set, or a flag left from the last stage would suppress the
    // next full-gauge effect.
    bFullGauge = false;
    engine::Node* skill = Child(gameObject, "Anchor_Skill");
    engine::Node* portrait = Child(gameObject, "Sprite_CharIcon");
    if (!info.present) {
        Show(spineChar.Get(), false);
        Show(portrait, false);
        Show(skill, false);
        Show(Child(gameObject, "Sprite_Grade"), false);  // E_CARD_NONE
        StopFullGauge();
        // A goal of 0 makes the slot inert: SetCurPoint cannot raise it, the full effect does not
        // fire and UseSkill refuses.
        _goalPoint = _curPoint = _skillID = 0;
        UpdateGauge();
        return;
    }
    Show(spineChar.Get(), true);
    Show(skill, true);
    _skillID = info.mainSkill.skillID;
    state = WorldPlayerState::Idle1;
    // The costume's portrait first; the character drawn live into the slot replaces it.
    if (portrait && !info.spinePath.empty()) SetSpriteName(portrait, info.spinePath + "_icon");
    // A slot that already has its live character keeps it, so starting the stage again does not
    // render it twice. If the hook is unset or fails, _rendered stays false and the portrait
    // remains; the next call tries again.
    if (spineChar && !_rendered) {
        const bool single = index == IngamePuzzleCharacterManager::kSingleSlot;
        _rendered = PuzzleHooks::renderCharacter &&
                    PuzzleHooks::renderCharacter(spineChar.Get(), info.spinePath, index, info.costumeID);
        if (_rendered) {
            const float k = single ? (info.charType == 5 ? 0.65f : 0.7f) : 1.0f;  // BORVIK_CHARACTER is larger
            // The negative x undoes the mirroring done in Init.
            spineChar->SetLocalScale(engine::Vec3(-k, k, 1));
        }
    }
    // A new render, or the one kept from the last try of the stage (which may still be
    // sad or clapping), starts the stage in its idle pose.
    if (_rendered && PuzzleHooks::characterState) PuzzleHooks::characterState(spineChar.Get(), WorldPlayerState::Idle1);
    // Exactly one of the live character and the portrait is wanted, so this corrects the earlier
    // Show, which switched the character on before the render was known to work.
    Show(spineChar.Get(), _rendered);
    Show(portrait, !_rendered);
    if (skill) {
        const bool single = index == IngamePuzzleCharacterManager::kSingleSlot;
        // The single slot has its icons at full size and the challenge slots at 0.9; the x sign
        // again cancels the slot's mirroring.
        skill->SetLocalScale(single ? engine::Vec3(-1, 1, 1) : engine::Vec3(-0.9f, 0.9f, 1));
        skill->SetLocalPosition(single ? kSkillAnchorSingle : kSkillAnchorSquad);
    }
    const std::string sprite = SkillSprite(_skillID);
    // The filled icon and its disabled twin come from one base name, with only the ending
    // differing.
    SetSprite(Child(gameObject, "Anchor_Skill/Sprite_PuzzleSkill"), SkillSpriteAs(sprite, "_big"));
    SetSprite(Child(gameObject, "Anchor_Skill/Sprite_PuzzleSkill_Disable"), SkillSpriteAs(sprite, "_off"));
    if (engine::Node* grade = Child(gameObject, "Sprite_Grade")) {
        const char* emblem = GradeEmblem(info.charGrade);
        // A grade without an emblem hides the shelf instead of leaving the previous costume's
        // picture on it.
        Show(grade, emblem != nullptr);
        if (emblem) SetSprite(grade, emblem);
    }
    // The cast drops any fraction, so 12.9 becomes a goal of 12. It has to be set before
    // SetCurPoint, which clamps against it.
    _goalPoint = static_cast<int>(info.mainSkill.skillValue);
    SetCurPoint(0);
    StopFullGauge();
}

void PuzzleCharacterInfo::SetCurPoint(int value) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With a goal of 10, a value of 11 is stored as 10.
    _curPoint = std::clamp(value, 0, std::max(_goalPoint, 0));
    // bFullGauge works as a latch: points added to a full gauge land on the goal again but do not
    // replay the effect. Lowering the points does not release it; Reset does.
    if (_goalPoint > 0 && _curPoint == _goalPoint && !bFullGauge) {
        // Set before the effect starts, because the _fullGauge routine tests this flag before
        // going on to its second clip.
        bFullGauge = true;
        PlayFullGauge();
    }
    UpdateGauge();
}

void PuzzleCharacterInfo::UpdateGauge() {
    // An empty slot (goal 0) shows an empty gauge.
    if (spritePuzzleSkill) spritePuzzleSkill->SetFillAmount(fill());
    // A gauge-up effect still playing is left to finish, so quick points do not restart it, and an
    // empty gauge plays none.
    if (_curPoint >= 1 && spriteGaugeEff && !ClipPlaying(spriteGaugeEff, SkillClips::GaugeUp)) {
        spriteGaugeEff->SetActive(true);
        // The clip's length is also the delay after which the effect is hidden. When the manager
        // cannot run routines nothing would hide it later, so it is switched off at once.
        const float length = PlayEffectClip(spriteGaugeEff.Get(), SkillClips::GaugeUp);
        if (_manager && _manager->CanHostRoutines())
            _manager->StartRoutine(_manager->_hideAfter(spriteGaugeEff, length));
        else
            spriteGaugeEff->SetActive(false);
    }
}

void PuzzleCharacterInfo::PlayFullGauge() {
    // Either of the two clips means the effect is already on, so neither voice nor animation is
    // repeated.
    if (ClipPlaying(animationFullEff, SkillClips::FullA) || ClipPlaying(animationFullEff, SkillClips::FullB)) return;
    ++fullEffects;
    // Clap and voice happen even when the routine below cannot be started.
    SetPuzzleCharacterState(WorldPlayerState::Clap);  // the gauge-full voice
    if (_manager && _manager->CanHostRoutines() && animationFullEff)
        _manager->StartRoutine(_manager->_fullGauge(this, _index));
}

void PuzzleCharacterInfo::StopFullGauge() {
    StopClip(animationFullEff);
    // Stopping the clip is not relied on to restore the size, so the scale is set back to 1
    // explicitly.
    if (animationFullEff) animationFullEff->SetLocalScale(engine::Vec3(1, 1, 1));
}

void PuzzleCharacterInfo::Reset() {
    // The flag may still be set here, but with 0 points the full test fails, so the order of these
    // two steps starts no effect.
    SetCurPoint(0);
    // Also tells a _fullGauge routine that is still waiting not to start its looping second part
    // over a gauge that has been emptied.
    bFullGauge = false;
    StopFullGauge();
    for (const char* eff : {"Sprite_WhiteEff", "Sprite_Blur", "Start_Eff"}) Show(Child(animationFullEff, eff), false);
    if (animationFullEff) animationFullEff->SetLocalScale(engine::Vec3(1, 1, 1));
}

engine::Node* PuzzleCharacterInfo::GetPuzzleSkillAnchor() const {
    return spritePuzzleSkill ? spritePuzzleSkill->GetNode() : nullptr;
}

bool PuzzleCharacterInfo::UseSkill() {
    // Only an active main skill is played from the gauge (a goal of 0 would otherwise pass).
    if (!_costume.present || _costume.mainSkill.skillType != CharacterSkillType::ActiveSkill) return false;
    // Only an exactly full gauge can be used; SetCurPoint keeps the points from exceeding the
    // goal, so equality is enough.
    if (_goalPoint <= 0 || _curPoint != _goalPoint) return false;
    // The points are not spent here. The gauge empties when the manager resets the selected slot.
    if (GameControl::instance) GameControl::instance->UserPuzzleSKill();
    return true;
}

void PuzzleCharacterInfo::SetPuzzleCharacterState(int newState) {
    state = newState;
    // The pose changes for every kind of character; the return below only skips the voice for
    // special and mini ones, whose lastVoice then keeps its old value.
    if (PuzzleHooks::characterState && spineChar) PuzzleHooks::characterState(spineChar.Get(), newState);
    if (_costume.isSpecial || _costume.isMini) return;
    // States without a voice line store an empty string, so lastVoice tells about the latest state
    // and not the latest sound.
    lastVoice = Voice(_costume.charType, newState);
    if (!lastVoice.empty()) Sound::Play(lastVoice);
}

// ---- the puzzle-character panel ------------------------------------------------------------------

void IngamePuzzleCharacterManager::InitUI(engine::Node* panel, bool challenge, std::vector<int> goals) {
    puzzleCharacterPanel = engine::Ref<engine::Node>(panel);
    animationWindow = puzzleCharacterPanel;
    _challenge = challenge;
    // Drops the old slots with their kept renders, so a newly bound panel renders its characters
    // afresh.
    dicCharacter.clear();
    engine::Node* org = panel ? panel->Find("CharacterSlotOrg") : nullptr;
    _org = engine::Ref<engine::Node>(org);
    // The template slot only serves as the source of copies and stays hidden; Init switches each
    // copy on itself.
    Show(org, false);
    if (challenge) {
        // SetUsedCount takes the following list entry as the next goal, so the list must be in
        // rising order.
        std::sort(goals.begin(), goals.end());
        lstGoal = std::move(goals);
        Show(Child(puzzleCharacterPanel, "Sprite_Skill_BG"), true);
        Show(Child(puzzleCharacterPanel, "Sprite_Normal_BG"), false);
        if (auto* desc = Child(puzzleCharacterPanel, "Used_Desc"))
            if (auto* l = desc->GetComponent<engine::UILabel>())
                l->SetText(YUUtils::GetText("text_straight_challenge_ingame_1"));
    } else {
        lstGoal.clear();
        Show(Child(puzzleCharacterPanel, "Sprite_Normal_BG"), true);
        Show(Child(puzzleCharacterPanel, "Sprite_Skill_BG"), false);
    }
    Show(Child(puzzleCharacterPanel, "Used_Desc"), challenge);
    Show(Child(puzzleCharacterPanel, "Used_Count"), challenge);
    if (org) {
        const auto build = [&](int slot) {
            engine::Node* anchor = panel->Find(engine::Format("Anchor_{0}", slot));
            // An anchor the panel lacks leaves its slot unbuilt instead of failing.
            if (anchor) dicCharacter[slot].Init(slot, anchor, *org, this);
        };
        if (challenge)
            for (int slot = 1; slot <= 5; ++slot) build(slot);
        else
            build(kSingleSlot);
    }
    if (panel) {
        const engine::Vec3 p = panel->LocalPosition();
        // Parked at the hidden height until ShowPuzzleCharacter brings it up; only y changes here.
        panel->SetLocalPosition(engine::Vec3(p.x, kHiddenY, p.z));
    }
    ResetDepth();
}

void IngamePuzzleCharacterManager::InitCharacter(const PuzzleCostume& puzzle) {
    // Runs first, so selection, points and isShown are cleared and the appearance can play again
    // for the new stage.
    ResetAll();
    if (!_challenge) lstGoal.clear();
    if (engine::Node* panel = puzzleCharacterPanel.Get()) panel->SetLocalPosition(engine::Vec3(0, kHiddenY, 0));
    Show(Child(puzzleCharacterPanel, "SkillInfoButton"), false);
    // If InitUI built no single slot, a bare one without nodes is used. Its visual calls do
    // nothing, but the points are still counted.
    if (!dicCharacter.contains(kSingleSlot)) dicCharacter[kSingleSlot] = PuzzleCharacterInfo{};
    dicCharacter[kSingleSlot].InitCharacter(kSingleSlot, puzzle);
}

void IngamePuzzleCharacterManager::InitChallenge(const std::map<int, PuzzleCostume>& challengeSlots,
                                                 std::vector<int> goals) {
    std::sort(goals.begin(), goals.end());
    // The goals must be in place before ResetAll, which takes the first of them as the current
    // goal.
    lstGoal = std::move(goals);
    ResetAll();
    if (engine::Node* panel = puzzleCharacterPanel.Get()) panel->SetLocalPosition(engine::Vec3(0, kHiddenY, 0));
    Show(Child(puzzleCharacterPanel, "SkillInfoButton"), true);
    // Calls meant for all slots walk the whole map, so a leftover single slot would collect points
    // beside the five.
    dicCharacter.erase(kSingleSlot);
    for (int slot = 1; slot <= 5; ++slot) {
        auto it = challengeSlots.find(slot);
        // A slot the challenge does not fill gets a default costume, so whatever the last stage
        // left there is replaced.
        dicCharacter[slot].InitCharacter(slot, it == challengeSlots.end() ? PuzzleCostume{} : it->second);
    }
    // After ResetAll the used count is 0, so with a first goal of 3 the label starts at "0/3".
    ShowUsedCount();
}

void IngamePuzzleCharacterManager::ShowPuzzleCharacter() {
    // The entrance plays once; only ResetAll clears isShown and allows it again.
    if (isShown) return;
    isShown = true;
    // The panel comes up from below the screen.
    if (engine::Node* panel = puzzleCharacterPanel.Get()) {
        panel->SetLocalPosition(engine::Vec3(0, 0, 0));
        PlayEffectClip(panel, "PuzzleCharacterAppear");
    }
}

engine::Node* IngamePuzzleCharacterManager::GetPuzzleSkillAnchor() {
    PuzzleCharacterInfo* info = GetSelectedPuzzleCharacterInfo();
    return info ? info->GetPuzzleSkillAnchor() : nullptr;
}

void IngamePuzzleCharacterManager::SetDepth(int add) {
    // Computed from the resting order, not from the current depth, so repeated calls do not add
    // up.
    depth = kPanelSortingOrder + add;
    SetSortingOrder(puzzleCharacterPanel, depth);
}

bool IngamePuzzleCharacterManager::PressSkillButton(engine::Vec2 world) {
    using Handler = void (IngamePuzzleCharacterManager::*)();
    // Indexed by slot minus 1, so the order of the handlers must follow the slot numbers.
    static constexpr Handler kHandlers[] = {
        &IngamePuzzleCharacterManager::OnClickedPuzzleSkillA, &IngamePuzzleCharacterManager::OnClickedPuzzleSkillB,
        &IngamePuzzleCharacterManager::OnClickedPuzzleSkillC, &IngamePuzzleCharacterManager::OnClickedPuzzleSkillD,
        &IngamePuzzleCharacterManager::OnClickedPuzzleSkillE, &IngamePuzzleCharacterManager::OnClickedPuzzleSkillF};
    for (auto& [slot, info] : dicCharacter) {
        engine::Node* button = info.buttonPuzzleSkill.Get();
        // The range test also keeps the table index valid. Hidden buttons are passed over and
        // cannot take the press.
        if (!button || !button->ActiveInHierarchy() || slot < 1 || slot > 6) continue;
        auto* w = button->GetComponent<engine::UIWidget>();
        if (!w) continue;
        const engine::Vec3 p = button->Position();
        const engine::Vec2 scale = button->LossyScale();
        // World half-size of the button. The absolute value matters because mirroring makes the x
        // scale negative: 80 wide at scale -0.5 gives 20, where a negative half would match no
        // point.
        const engine::Vec2 half(w->Size().x * 0.5f * std::abs(scale.x), w->Size().y * 0.5f * std::abs(scale.y));
        // Tests a box centred on the button's position, edges included; the first slot that
        // matches takes the press.
        if (std::abs(world.x - p.x) <= half.x && std::abs(world.y - p.y) <= half.y) {
            (this->*kHandlers[slot - 1])();
            // Reports that a button was hit, even if its handler then refuses to play the skill.
            return true;
        }
    }
    return false;
}

engine::Routine IngamePuzzleCharacterManager::_fullGauge(PuzzleCharacterInfo* info, int slot) {
    // Keeps its own reference, because after the wait the info pointer may belong to a slot that
    // is gone; only the slot number is used from then on.
    engine::Ref<engine::Node> eff = info->animationFullEff;
    const float length = PlayEffectClip(eff.Get(), SkillClips::FullA);
    co_await engine::Seconds(length);
    // The slot may have been reset or rebuilt meanwhile.
    auto it = dicCharacter.find(slot);
    // The second clip needs a living node, a slot that still exists and a gauge still full; a
    // Reset during the first clip ends the effect here.
    if (eff && it != dicCharacter.end() && it->second.bFullGauge) PlayEffectClip(eff.Get(), SkillClips::FullB);
}

// Takes the node reference by value, since the routine goes on after the caller has returned, and
// tests it again once the wait is over.
engine::Routine IngamePuzzleCharacterManager::_hideAfter(engine::Ref<engine::Node> node, float seconds) {
    co_await engine::Seconds(seconds);
    if (node) node->SetActive(false);
}

void IngamePuzzleCharacterManager::AddPoint(int slot) {
    for (auto& [n, info] : dicCharacter) {
        // Slot 0 addresses all slots, here and in SetPuzzleCharacterState.
        if (slot != 0 && n != slot) continue;
        // Passive or empty slots gain nothing. The others go through SetCurPoint, so the limit and
        // the full effect apply to each added point.
        if (info.costumeInfo().present && info.costumeInfo().mainSkill.skillType == CharacterSkillType::ActiveSkill)
            info.SetCurPoint(info.curPoint() + 1);
    }
}

int IngamePuzzleCharacterManager::GetPoint(int slot) const {
    auto it = dicCharacter.find(slot);
    return it == dicCharacter.end() ? 0 : it->second.curPoint();
}

void IngamePuzzleCharacterManager::SetPuzzleCharacterState(int state, int slot) {
    for (auto& [n, info] : dicCharacter)
        if (slot == 0 || n == slot) info.SetPuzzleCharacterState(state);
}

PuzzleCharacterInfo* IngamePuzzleCharacterManager::GetSelectedPuzzleCharacterInfo() {
    auto it = dicCharacter.find(selectedSlot);
    // Points into the slot table, so do not keep the result across InitUI or InitChallenge, which
    // remove slots.
    return it == dicCharacter.end() ? nullptr : &it->second;
}

const PuzzleCostume* IngamePuzzleCharacterManager::GetSelectedCostumeInfo() {
    PuzzleCharacterInfo* info = GetSelectedPuzzleCharacterInfo();
    // Null both when no slot is selected and when the selected slot is empty.
    return info && info->costumeInfo().present ? &info->costumeInfo() : nullptr;
}

int IngamePuzzleCharacterManager::GetSelectedSkillID() {
    PuzzleCharacterInfo* info = GetSelectedPuzzleCharacterInfo();
    return info ? info->SkillID() : 0;
}

void IngamePuzzleCharacterManager::Reset() {
    ResetDepth();
    // Must come before selectedSlot is cleared, since the lookup goes by it. The other slots keep
    // their points.
    if (PuzzleCharacterInfo* info = GetSelectedPuzzleCharacterInfo()) info->Reset();
    selectedSlot = 0;
    bUsingSkill = false;
}

void IngamePuzzleCharacterManager::ResetAll() {
    ResetDepth();
    for (auto& [n, info] : dicCharacter) info.Reset();
    bShowComboLevelSkill = false;
    _combostep = 0;
    // Without goals this is 0, the value for a stage that does not count used skills.
    _goalCount = lstGoal.empty() ? 0 : lstGoal.front();
    _usedCount = 0;
    selectedSlot = 0;
    bUsingSkill = false;
    isShown = false;
}

void IngamePuzzleCharacterManager::OnClickedPuzzleSkill(int slot) {
    // A second skill cannot start while one is running.
    if (bUsingSkill) return;
    auto it = dicCharacter.find(slot);
    if (it == dicCharacter.end()) return;
    // Chosen before UseSkill, so the selection is already in place when that calls into
    // GameControl; a refusal takes it back.
    selectedSlot = slot;
    if (!it->second.UseSkill()) selectedSlot = 0;
}

void IngamePuzzleCharacterManager::SetUsedCount(int value) {
    if (value != _usedCount) {
        _usedCount = value;
        // A goal counts when the value lands exactly on it. With goals 3, 6 and 10, a value of 3
        // raises the step and makes 6 the next goal; at 10 the step rises again but the goal stays
        // 10.
        auto it = std::find(lstGoal.begin(), lstGoal.end(), value);
        if (it != lstGoal.end()) {
            bShowComboLevelSkill = true;
            ++_combostep;
            if (it + 1 != lstGoal.end()) _goalCount = *(it + 1);
        }
    }
    ShowUsedCount();
}

void IngamePuzzleCharacterManager::ShowUsedCount() {
    if (engine::Node* n = Child(puzzleCharacterPanel, "Used_Count"))
        if (auto* l = n->GetComponent<engine::UILabel>()) l->SetText(UsedCountText());
}

std::string IngamePuzzleCharacterManager::UsedCountText() const {
    // Capped at the goal, so after a last goal of 10, twelve uses still read "10/10".
    return fmt::format("{}/{}", std::min(_usedCount, _goalCount), _goalCount);
}

// ---- the mini character -----------------------------------------------------------------------------

void MiniCharacterInfo::Init(engine::Node* panel) {
    // A null panel is accepted: the references stay empty and the drawing calls skip them.
    gameObject = engine::Ref<engine::Node>(panel);
    engine::Node* gauge = panel ? panel->Find("Anchor_Skill/Sprite_MiniSkill") : nullptr;
    spriteMiniSkill = engine::Ref<engine::UISprite>(gauge ? gauge->GetComponent<engine::UISprite>() : nullptr);
    spriteGaugeEff = engine::Ref<engine::Node>(panel ? panel->Find("Anchor_Skill/Sprite_GaugeUpEff") : nullptr);
    Show(spriteGaugeEff.Get(), false);
    animationFullEff = engine::Ref<engine::Node>(panel ? panel->Find("Anchor_Skill/SkillButton") : nullptr);
    buttonMiniSkill =
        engine::Ref<engine::Node>(panel ? panel->Find("Anchor_Skill/SkillButton/MiniSkillButton") : nullptr);
}

void MiniCharacterInfo::InitCharacter(const PuzzleCostume& info, IngameMiniCharacterManager* manager) {
    // The manager is handed over here and not in Init; until then UseSkill refuses and no ready
    // effect starts.
    _manager = manager;
    _costume = info;
    engine::Node* texture = Child(gameObject, "Texture_Char");
    engine::Node* skill = Child(gameObject, "Anchor_Skill");
    if (info.present) {
        _skillID = info.mainSkill.skillID;
        // The costume's portrait; the "no mini character" picture when it has none.
        SetSpriteName(texture,
                      info.spinePath.empty() ? std::string("icon_250_miniKob_none") : info.spinePath + "_icon");
        Show(skill, true);
        const std::string sprite = SkillSprite(_skillID);
        SetSprite(Child(gameObject, "Anchor_Skill/Sprite_MiniSkill"), SkillSpriteAs(sprite, "_big"));
        SetSprite(Child(gameObject, "Anchor_Skill/Sprite_MiniSkill_Disable"), SkillSpriteAs(sprite, "_big_dim"));
    } else {
        _skillID = 0;
        SetSpriteName(texture, "icon_250_miniKob_none");
        Show(skill, false);
    }
    // The shelf keeps the panel's size for its emblem.
    const char* emblem = info.present ? GradeEmblem(info.charGrade) : nullptr;
    engine::Node* grade = Child(gameObject, "Sprite_Grade");
    Show(grade, emblem != nullptr);
    // Changes only the picture, for the reason given above, where the puzzle slot's emblem is
    // resized to fit.
    if (emblem) SetSpriteName(grade, emblem);
    StopClip(animationFullEff);
    UpdateGauge();
}

void MiniCharacterInfo::SetRemainTime(double value) {
    _remainTime = value;
    // The skill is ready once no time remains. The flag lets the effect start once, however often
    // 0 is reported, until Reset clears it.
    if (value <= 0 && !bFullGauge) {
        // Raised before the routine starts, because _readyShow checks it after its first clip.
        bFullGauge = true;
        if (_manager && _manager->CanHostRoutines() && animationFullEff &&
            !ClipPlaying(animationFullEff, SkillClips::FullA) && !ClipPlaying(animationFullEff, SkillClips::FullB))
            _manager->StartRoutine(_manager->_readyShow());
    }
    UpdateGauge();
}

float MiniCharacterInfo::fill() const {
    // The filled share is the time already waited: 15000 left of 60000 gives 0.75. A total of 0 or
    // less counts as full and avoids a division by zero.
    return totalTime <= 0 ? 1.f : std::clamp(static_cast<float>((totalTime - _remainTime) / totalTime), 0.f, 1.f);
}

void MiniCharacterInfo::UpdateGauge() {
    if (spriteMiniSkill) spriteMiniSkill->SetFillAmount(fill());
}

void MiniCharacterInfo::Reset() {
    // Also stops a waiting _readyShow from going on to its second clip.
    bFullGauge = false;
    StopClip(animationFullEff);
    for (const char* eff : {"Sprite_WhiteEff", "Sprite_Blur", "Start_Eff"}) Show(Child(animationFullEff, eff), false);
    if (animationFullEff) animationFullEff->SetLocalScale(engine::Vec3(1, 1, 1));
}

bool MiniCharacterInfo::UseSkill() {
    // Positive time left means the skill is still cooling down.
    if (_remainTime > 0 || !_manager) return false;
    namespace id = CharacterSkillId;
    // The skill id selects the item button to press in the player's place; an id outside these
    // four does nothing yet still returns true.
    switch (_skillID) {
        case id::Shuffle1Active: _manager->OnRefreshButtonClicked(); break;
        case id::Bat1Active: _manager->OnColorStickButtonClicked(); break;
        case id::Hammer1Active: _manager->OnHammerButtonClicked(); break;
        case id::Random1Active: _manager->OnRandomButtonClicked(); break;
        default: break;
    }
    return true;
}

engine::Node* MiniCharacterInfo::GetMiniSkillAnchor() const {
    return spriteMiniSkill ? spriteMiniSkill->GetNode() : nullptr;
}

engine::Routine IngameMiniCharacterManager::_readyShow() {
    engine::Ref<engine::Node> eff = characterInfo.animationFullEff;
    const float length = PlayEffectClip(eff.Get(), SkillClips::FullA);
    co_await engine::Seconds(length);
    // Both conditions are read after the wait, so a node destroyed or a skill spent meanwhile ends
    // the effect here.
    if (eff && characterInfo.bFullGauge) PlayEffectClip(eff.Get(), SkillClips::FullB);
}

void IngameMiniCharacterManager::BindPanel(engine::Node* panel) {
    miniSkillPanel = animationWindow = engine::Ref<engine::Node>(panel);
    characterInfo.Init(panel);
    engine::Node* front = panel ? panel->Find("TicketSlot/Sprite_MiniSkill_Front") : nullptr;
    spriteMiniTicket = engine::Ref<engine::UISprite>(front ? front->GetComponent<engine::UISprite>() : nullptr);
    animGetTicket = engine::Ref<engine::Node>(panel ? panel->Find("TicketSlot/Anchor_TicketIcon") : nullptr);
}

void IngameMiniCharacterManager::InitUI(bool ticketsCount, int ticketGoal, bool boost) {
    // Set before SetBurstCount below, which leaves tickets and gauge alone when tickets are off.
    ticketMode = ticketsCount;
    _ticketGoalCount = ticketGoal;
    isBoost = boost;
    Show(Child(miniSkillPanel, "TicketSlot"), ticketsCount);
    Show(Child(miniSkillPanel, "Sprite_MiniSkill_x2_Icon"), boost);
    if (engine::Node* panel = miniSkillPanel.Get()) {
        const engine::Vec3 p = panel->LocalPosition();
        panel->SetLocalPosition(engine::Vec3(p.x, kHiddenY, p.z));
    }
    SetBurstCount(0);
}

void IngameMiniCharacterManager::InitCharacter(const PuzzleCostume& mini) {
    ResetAll();
    characterInfo.InitCharacter(mini, this);
    _ticketCount = 0;
    // Target and shown amount are zeroed together, so the gauge has no distance left to travel.
    destAmount = fill = 0;
    if (spriteMiniTicket) spriteMiniTicket->SetFillAmount(0);
    ShowTickets();
    if (engine::Node* panel = miniSkillPanel.Get()) panel->SetLocalPosition(engine::Vec3(0, kHiddenY, 0));
}

void IngameMiniCharacterManager::ShowMiniCharacter() {
    if (isShown) return;
    isShown = true;
    if (engine::Node* panel = miniSkillPanel.Get()) {
        // One place in every stage mode: the ticket row lies inside the panel's box at the
        // screen's foot, so without it (event stages) the box does not move down either, which
        // would cut the portrait off at the screen's edge.
        panel->SetLocalPosition(engine::Vec3(0, 0, 0));
        PlayEffectClip(panel, "PuzzleCharacterAppear");
    }
}

void IngameMiniCharacterManager::ShowTickets() {
    if (engine::Node* n = Child(miniSkillPanel, "TicketSlot/Label_MiniSkill_Ticket"))
        if (auto* l = n->GetComponent<engine::UILabel>()) l->SetText(std::to_string(_ticketCount));
}

void IngameMiniCharacterManager::SetBurstCount(int value) {
    _burstCount = value;
    if (!ticketMode) return;
    // Whole goals reached make tickets and the rest fills the gauge: with a goal of 30, 75 bursts
    // give 2 tickets and a target of 15/30, or 0.5. At exactly 60 the target drops back to 0. A
    // goal of 0 or less gives no tickets and a full gauge.
    const int tickets = _ticketGoalCount > 0 ? _burstCount / _ticketGoalCount : 0;
    // Compared before _ticketCount is overwritten; the clip plays once per call that gains
    // tickets, even if it gains several.
    if (tickets > _ticketCount) {
        ++ticketShows;
        if (animGetTicket) PlayEffectClip(animGetTicket.Get(), SkillClips::GetTicket);
    }
    _ticketCount = tickets;
    ShowTickets();
    destAmount =
        _ticketGoalCount >= 1
            ? std::clamp(static_cast<float>(_burstCount % _ticketGoalCount) / static_cast<float>(_ticketGoalCount), 0.f,
                         1.f)
            : 1.f;
    // One routine is enough: it reads destAmount again on every step, so a running one follows the
    // new target by itself.
    if (!coTicket && CanHostRoutines()) coTicket = StartRoutine(_ticketGauge());
    // With no routine to ease it, the amount jumps straight to the target.
    if (!CanHostRoutines()) fill = destAmount;
}

engine::Routine IngameMiniCharacterManager::_ticketGauge() {
    for (;;) {
        // Steps of a third only come closer without arriving, so within 0.01 the gauge snaps to
        // the target and the routine ends.
        if (std::abs(destAmount - fill) <= 0.01f) {
            fill = destAmount;
            if (spriteMiniTicket) spriteMiniTicket->SetFillAmount(fill);
            break;
        }
        // Covers a third of the remaining distance each step: from 0 towards 0.9 it goes 0.3, 0.5,
        // then about 0.63.
        fill += (destAmount - fill) / 3;
        if (spriteMiniTicket) spriteMiniTicket->SetFillAmount(fill);
        co_await engine::Seconds(0.03f);
    }
    // The empty handle lets the next SetBurstCount start a new routine.
    coTicket = {};
}

std::string IngameMiniCharacterManager::FormatRemain(double mills) {
    // Milliseconds to whole seconds, fraction dropped and negatives taken as 0. 3725000 gives 3725
    // seconds, shown as "1:02:05".
    const long long seconds = static_cast<long long>(std::max(0.0, mills) / 1000);
    return fmt::format("{}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void IngameMiniCharacterManager::UpdateSKillRemainTime(double remainMills, double totalMills) {
    // Clears the ready flag first; otherwise a skill that had been ready would not play its effect
    // when the new wait ends.
    Reset();
    SetRemainTime(std::floor(remainMills), std::floor(totalMills), nullptr);
}

namespace {
void SetRemainLabel(const engine::Ref<engine::Node>& panel, const std::string& text) {
    if (engine::Node* n = Child(panel, "Label_MiniSkill_RemainTime"))
        if (auto* l = n->GetComponent<engine::UILabel>()) l->SetText(text);
}
}  // namespace

void IngameMiniCharacterManager::SetRemainTime(double remainMills, double totalMills, std::function<void()> next) {
    // Only one countdown may drive the label and gauge; the one stopped here does not call its own
    // next.
    if (coRemainSkillTime) StopRoutine(coRemainSkillTime);
    coRemainSkillTime = {};
    // Needed before either SetRemainTime call on the character, because the gauge divides by it.
    characterInfo.totalTime = totalMills;
    // Less than a millisecond counts as ready: the label is emptied and next runs at once, with no
    // routine.
    if (remainMills < 1) {
        remainTimeText.clear();
        SetRemainLabel(miniSkillPanel, remainTimeText);
        characterInfo.SetRemainTime(0);
        if (next) next();
        return;
    }
    characterInfo.SetRemainTime(remainMills);
    remainTimeText = FormatRemain(remainMills);
    SetRemainLabel(miniSkillPanel, remainTimeText);
    if (CanHostRoutines()) coRemainSkillTime = StartRoutine(_countdown(remainMills, std::move(next)));
}

engine::Routine IngameMiniCharacterManager::_countdown(double remainMills, std::function<void()> next) {
    // A fixed end on the real-time clock, in milliseconds. The time left is measured against it on
    // every pass, so late wake-ups do not add up.
    const double end = engine::Time::Realtime() * 1000 + remainMills;
    for (;;) {
        const double left = end - engine::Time::Realtime() * 1000;
        if (left <= 0) break;
        characterInfo.SetRemainTime(left);
        remainTimeText = FormatRemain(left);
        SetRemainLabel(miniSkillPanel, remainTimeText);
        co_await engine::Seconds(1);
    }
    // The handle is dropped before next runs, so a next that calls SetRemainTime does not try to
    // stop the routine it is running in.
    coRemainSkillTime = {};
    remainTimeText.clear();
    SetRemainLabel(miniSkillPanel, remainTimeText);
    characterInfo.SetRemainTime(0);
    if (next) next();
}

void IngameMiniCharacterManager::OnClickedMiniSkill() {
    auto* board = GameUIControl::instance;
    // While an item is waiting for its target, a second press cancels it.
    if (useSkill) {
        if (board) board->OnCancelButtonClicked();
        return;
    }
    if (!hasCharacter()) return;
    characterInfo.UseSkill();
}

StageGameItemSId IngameMiniCharacterManager::RandomItem(int value) {
    // Each bound belongs to the following item: 3999 is a hammer, 4000 a bat, 6500 a shuffle and
    // 9000 a claw. For draws from 1 to 10000 that is roughly 40, 25, 25 and 10 percent.
    if (value < 4000) return StageGameItemSId::Hammer;
    if (value < 6500) return StageGameItemSId::Bat;
    if (value < 9000) return StageGameItemSId::Shuffle;
    return StageGameItemSId::Claw;
}

void IngameMiniCharacterManager::OnRandomButtonClicked() {
    // 0 means not drawn yet. The draw is kept until RequestUseSkill clears it, so cancelling and
    // pressing again offers the same item.
    if (randomValue == 0) randomValue = engine::Random::Range(1, 10000);
    ChooseItem(RandomItem(randomValue));
}

void IngameMiniCharacterManager::ChooseItem(StageGameItemSId item) {
    auto* board = GameUIControl::instance;
    // Leaves before any state is changed, so a refused press needs no undoing.
    if (!board || !board->IsAvailableClickButton()) return;
    // Both flags are up before SelectItem, so code reached from there already sees the mini skill
    // in use.
    useSkill = true;
    board->miniSkillInUse = true;
    SetDepth(2);  // sorting order 3 while the item waits for its target
    // Silent inside the stage editor.
    if (!GameControl::instance || !GameControl::instance->stageEditorPresent) Sound::Play("sfx_003-01");
    if (GameControl::instance) GameControl::instance->SelectItem(item);
}

void IngameMiniCharacterManager::RequestUseSkill() {
    // The skill has been spent, so the next use makes a new draw.
    randomValue = 0;
    useSkill = false;
    // The flags are lowered before the callback, which therefore finds the board free.
    if (auto* board = GameUIControl::instance) board->miniSkillInUse = false;
    if (requestUseSkill) requestUseSkill(characterInfo.costumeInfo().charUUID);
}

void IngameMiniCharacterManager::CancelSkill() {
    // Unlike RequestUseSkill, this keeps randomValue and sends no request, as nothing was used.
    useSkill = false;
    if (auto* board = GameUIControl::instance) board->miniSkillInUse = false;
    ResetDepth();
}

void IngameMiniCharacterManager::Reset() {
    ResetDepth();
    characterInfo.Reset();
}

void IngameMiniCharacterManager::ResetAll() {
    // Adds to Reset what belongs to a whole stage: the burst count and whether the panel has made
    // its entrance.
    Reset();
    _burstCount = 0;
    isShown = false;
}

void IngameMiniCharacterManager::SetDepth(int add) {
    // Starts from the same resting order as the puzzle-character panel, so equal depths put the
    // two on one level.
    depth = kPanelSortingOrder + add;
    SetSortingOrder(miniSkillPanel, depth);
}

}  // namespace game::puzzle
