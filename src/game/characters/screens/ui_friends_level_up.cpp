/*
 * Presents the outcome of a level-up or a grade-up by comparing the character's record before with
 * the one after. InitUI hides the status bar, plays a white flash and fills one of two groups
 * according to the mode. On a level-up a routine then drives the gauge through each level gained,
 * starting from the values RefreshInfo has just drawn. Both records have to be set before InitUI
 * runs, or just the confirm label is filled in. Confirming puts the character management screen
 * into the mode that fits the result, brings the status bar back and closes.
 */
#include "game/characters/screens/ui_friends_level_up.h"

#include <algorithm>

#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/format.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/world_character.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

void UIFriendsLevelUp::Describe(engine::Type<UIFriendsLevelUp>& type) {
    type.Base<UIBase>()
        .Method("OnShowLevelUpArrow", &UIFriendsLevelUp::OnShowLevelUpArrow)
        .Method("OnDimensionChanged", &UIFriendsLevelUp::OnDimensionChanged);
}
MABREL_COMPONENT(UIFriendsLevelUp)

namespace {

// Minis do not use the level table: IsMaxLevel compares their level with this number alone.
constexpr int kMiniTopLevel = 10;
// The result opens behind a white flash that clears in half a second.
constexpr float kWhiteFadeSeconds = 0.5f;
// Over every widget of the screen, and wide enough for the widest window.
constexpr int kWhiteFadeDepth = 5000;
// Side of the square sheet, in the screen's own units.
constexpr float kWhiteFadeExtent = 6000;
constexpr const char* kGaugeFront = "gauge_card_front";
constexpr const char* kGaugeMax = "gauge_card_max";
constexpr const char* kGaugeRim = "#985206FF";  // the percentage's brown rim over the gauge
const engine::Vec3 kSkillIconScale{0.8f, 0.8f, 1};
// The figure's camera offset differs by mode, because the two groups frame the same figure
// differently: 5 units down on a level-up, 10 on a grade-up.
const engine::Vec3 kLevelUpCamera{0, -5, 0};
const engine::Vec3 kGradeUpCamera{0, -10, 0};
// The grade-up picture's place in its group; the level-up keeps the template's.
const engine::Vec3 kGradeUpPicturePlace{0, 10, 0};
// Side of the square the figure is drawn in. With kFigureView at 336, one unit of the widget
// covers 336 / 256 = 1.3125 units of the scene, so changing either number rescales the figure.
constexpr float kFigurePicture = 256;
// The picture shows 336 units of the scene: a figure as tall as our long-eared ones stays
// whole at the top of its cheer's jump, under either camera.
constexpr float kFigureView = 336;
constexpr const char* kCostumePictures = "Assets/AssetBundles/Character_Costume/";

// The gauge's fill picture: the plain one while it climbs, the full one at the top level.
void SetGaugeFill(engine::Node* root, const char* sprite) {
    // Every step may come up empty, and then nothing changes. The cast is needed because the bar's
    // foreground need not be a sprite.
    engine::Node* bar = root ? YUUtils::FindGameObject(root, "Progress_Exp") : nullptr;
    auto* progress = bar ? bar->GetComponent<engine::UIProgressBar>() : nullptr;
    if (auto* fill = progress ? dynamic_cast<engine::UISprite*>(progress->Foreground()) : nullptr)
        fill->SetSpriteName(sprite);
}

// Multiplies before dividing so that the integer division keeps the percentage: 45 of 200 gives
// 4500 / 200 = 22, rounded down. A total of zero gives 0, and the result is not capped at 100.
int Percent(int part, int total) { return total > 0 ? std::max(0, part * 100 / total) : 0; }
// The gauge's counterpart of Percent, as a fraction held between 0 and 1: 45 of 200 gives 0.225,
// and 250 of 200 gives 1.
float Share(int part, int total) { return total > 0 ? std::clamp(static_cast<float>(part) / total, 0.0f, 1.0f) : 0.0f; }

// Fills the skill rows below `root` from one record. Skills with id 0 are left out first, so the
// rest move up: with no main skill, a sub skill and one bonus, the sub skill takes row 1, the
// bonus row 2, and later rows read as empty. Skills beyond SKILL_SLOT_COUNT are not shown.
void SkillRows(engine::Node* root, const CharacterCostumeInfo& c) {
    std::vector<CharacterSkillInfo> skills;
    if (c.mainSkill.skillID) skills.push_back(c.mainSkill);
    if (c.subSkill.skillID) skills.push_back(c.subSkill);
    for (const CharacterSkillInfo& b : c.lstBonusSkill)
        if (b.skillID) skills.push_back(b);
    for (int n = 1; n <= UICharacterManage::SKILL_SLOT_COUNT; ++n) {
        // Looked up below the group passed in, because the before and after groups hold rows of
        // the same names. A row the template lacks is skipped.
        engine::Node* group = root ? root->FindDeep(engine::Format("Skill{0}_Group", n), true) : nullptr;
        if (!group) continue;
        group->SetActive(true);
        UIBase::SetLabelText(group, engine::Format("Label_Skill_{0}_Name", n),
                             YUUtils::GetTextFormat("skill_text", ""));
        const std::string desc = engine::Format("Label_Skill_{0}_Desc", n);
        const std::string sprite = engine::Format("Sprite_Skill_{0}", n);
        if (n > static_cast<int>(skills.size())) {
            UIBase::SetLabelText(group, desc, YUUtils::GetText("text_char_skill_3"));
            // The empty slot keeps the template's size: its drawing is larger than the icons.
            UIBase::SetSprite(group, sprite, "icon_cardSelect_item_n");
            continue;
        }
        // Rows count from 1 and the list from 0; the test above has already ruled out an index
        // past the end.
        const CharacterSkillInfo& s = skills[static_cast<size_t>(n - 1)];
        // The icon at its own size, a little smaller: it keeps inside its row.
        if (engine::UISprite* icon = UIBase::SetSkillTypeSprite(group, sprite, s.skillID))
            icon->node().SetLocalScale(kSkillIconScale);
        UIBase::SetSkillTypeDesc(group, desc, s.skillID, s.skillValue, false);
    }
}

// A white sheet over the whole screen that fades to nothing, then removes itself. It takes
// no taps: the screen answers while it clears.
void PlayWhiteFade(engine::Node* root) {
    // The flash is decoration: without a root or the sheet's texture the screen simply opens
    // without it.
    auto sheetTexture = root ? engine::UIResources::FindTexture(UITemplates::kBlackScreen) : nullptr;
    if (!sheetTexture) return;
    engine::Node* sheet = root->AddChild("WhiteFade");
    // A panel of its own, drawn after every panel of the screen.
    int order = 0, depth = 0;
    // Finds the highest sorting order and the highest depth separately, among the panels below the
    // root and the nearest one at or above it. Panels at order 2, depth 5 and order 1, depth 40
    // put the sheet at order 2, depth 41, in front of both.
    for (engine::UIPanel* panel : root->GetComponentsInChildren<engine::UIPanel>(true)) {
        order = std::max(order, panel->SortingOrder());
        depth = std::max(depth, panel->Depth());
    }
    if (engine::UIPanel* above = root->GetComponentInParent<engine::UIPanel>()) {
        order = std::max(order, above->SortingOrder());
        depth = std::max(depth, above->Depth());
    }
    auto* panel = sheet->AddComponent<engine::UIPanel>();
    panel->SetSortingOrder(order);
    panel->SetDepth(depth + 1);
    auto* texture = sheet->AddComponent<engine::UITexture>();
    texture->SetTexture(sheetTexture);
    // The dark sheet drawn white: every colour channel set to one, alpha kept.
    engine::ColorMatrix white;
    // Four rows of five numbers, one row for each output channel, the fifth being a constant that
    // is added. The first three rows ignore the input and yield 1; the last passes alpha through.
    // A black pixel at alpha 0.8 becomes white at alpha 0.8.
    white.m = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    texture->SetColorMatrix(white);
    texture->SetDepth(kWhiteFadeDepth);
    texture->SetSize(engine::Vec2(kWhiteFadeExtent, kWhiteFadeExtent));
    // A node added at run time has to take the screen's layer to be drawn together with it.
    sheet->SetLayerRecursive(root->Layer());
    auto* tween = engine::TweenAlpha::Begin(sheet, kWhiteFadeSeconds, 0.0f);
    // Sets the starting alpha explicitly, so the sheet begins opaque whatever value Begin picked
    // up.
    tween->from = 1;
    // The callback holds a checked reference rather than the bare pointer, since the screen may
    // close and take the sheet with it before the fade ends.
    engine::Ref<engine::Node> kept(sheet);
    tween->onFinished.AddOnce(engine::Callback<>(sheet, [kept] {
        if (kept) engine::Destroy(kept.Get());
    }));
}

// The shelf under the figure for the new grade: the plain one for C and B, the shining one
// tinted by its grade for A and S (the large glow on the grade-up).
void ShowGrade(engine::Node* root, int grade, bool big) { UIBase::SetGachaGradeSpr(root, grade, big, false); }

// Old animation state is cleared before the cheer is set, so the loop does not start on top of it.
// Without a loaded player or a WorldCharacter below it, nothing happens.
void HappyFigure(UICharacterRenderTexture* render) {
    if (!render || !render->Player()) return;
    if (auto* figure = render->Player()->GetComponentInChildren<WorldCharacter>()) {
        figure->ClearAnimationState();
        figure->SetPlayerState(E_WORLDPLAYER_STATE_HAPPY_LOOP, false);
    }
}

// The character's picture `picture` on "Texture_Char" at its own size; when it exists, the
// character cheering takes its place in a 256-unit square. Null when the picture is missing.
engine::UITexture* CheeringFigure(engine::Node* root, const CharacterCostumeInfo& c, const std::string& picture,
                                  engine::Vec3 camera) {
    // The still picture serves as the test for whether there is anything to show: if its texture
    // is missing, the function stops here and no figure is loaded.
    engine::UITexture* texture = UIBase::SetUITexture(root, "Texture_Char", kCostumePictures + picture);
    if (!texture || !texture->GetTexture()) return nullptr;
    // The picture gives way before the figure loads: its target takes the widget's new size.
    texture->SetTexture(nullptr);
    texture->SetSize(engine::Vec2(kFigurePicture, kFigurePicture));
    engine::Node& node = texture->node();
    // Reuses the component when the widget already has one, so a repeated refresh does not stack a
    // second renderer on it. The view height is set before the figure is requested.
    auto* render = node.GetComponent<UICharacterRenderTexture>();
    if (!render) render = node.AddComponent<UICharacterRenderTexture>();
    render->viewHeight = kFigureView;
    render = UIBase::SetSpineCharacterRenderTexture(root, "Texture_Char", c.spinePath, 1, true, camera);
    // A figure already shown keeps its target: the widget shows it again.
    if (render && render->Target()) texture->SetRenderTexture(render->Target());
    HappyFigure(render);
    return texture;
}

}  // namespace

// The level table marks a grade's top level with a zero in that grade's experience column. If the
// row for level 30 has exp_c at 0 and exp_a above 0, a C character is at its top there and an A
// character is not. A missing table or row, or a grade outside C to S, counts as not at the top.
bool UIFriendsLevelUp::IsMaxLevel(E_CARD_RARITY grade, int level, bool isMini) {
    if (isMini) return level == kMiniTopLevel;
    auto* levels = SQLiteDataManager::instance().GetMasterData<CharacterleveldataMaster>();
    auto row = levels ? levels->Get<CharacterleveldataSQLData>(level) : nullptr;
    if (!row) return false;
    switch (grade) {
        case E_CARD_RARITY_C: return row->exp_c == 0;
        case E_CARD_RARITY_B: return row->exp_b == 0;
        case E_CARD_RARITY_A: return row->exp_a == 0;
        case E_CARD_RARITY_S: return row->exp_s == 0;
        default: return false;
    }
}

bool UIFriendsLevelUp::IsMaxLevel(const CharacterCostumeInfo& info) {
    return IsMaxLevel(static_cast<E_CARD_RARITY>(info.charGrade), info.charLevel, info.isMiniCharacter);
}

void UIFriendsLevelUp::InitUI() {
    UIBase::InitUI();
    // Comes before the check on the records, so the bar is hidden in either case; OnConfirm is
    // what shows it again.
    ShowStatusBar(false);
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
    if (!afterCostumeInfo || !beforeCostumeInfo) return;
    PlayWhiteFade(GetNode());
    if (m_eFriendsLevelUpMode == E_FRIENDS_LEVELUP_MODE_LEVEL_UP) {
        // Has to run before the routine starts: it draws the old level and experience from which
        // the gauge climbs.
        RefreshInfo();
        SetActive("LevelUpGroup", true);
        SetActive("GradeUpGroup", false);
        StartRoutine(SetLevelUpCardAfterConsumeCards());
    } else {
        // A grade-up has no gauge to animate, so everything is set at once and no routine is
        // started.
        RefreshInfoForGradeUp();
        SetActive("LevelUpGroup", false);
        SetActive("GradeUpGroup", true);
        Sound::Play("sfx_040_02");
    }
    YUUtils::PlayResultCharacterSound(*afterCostumeInfo);
}

void UIFriendsLevelUp::ShowStatusBar(bool on) {
    // The manager is tested first because the screen can run without one; the status bar is then
    // left out of it.
    if (!UIManager::Exists()) return;
    if (engine::Node* bar = UIManager::instance()->StatusBarObject()) bar->SetActive(on);
}

// Only switches the arrow on, and only if the level rose. Going from level 3 with little
// experience to level 3 with more leaves the group as the template has it.
void UIFriendsLevelUp::OnShowLevelUpArrow() {
    if (beforeCostumeInfo && afterCostumeInfo && beforeCostumeInfo->charLevel < afterCostumeInfo->charLevel)
        SetActive("LevelUpArrowGroup", true);
}

// Restores the height of the upper background to m_nBGUpSize and keeps whatever width the sprite
// has.
void UIFriendsLevelUp::OnDimensionChanged() {
    if (engine::Node* node = GetControl("Sprite_BG_Up"))
        if (auto* sprite = node->GetComponent<engine::UISprite>())
            sprite->SetSize(engine::Vec2(sprite->Size().x, static_cast<float>(m_nBGUpSize)));
}

// Level and gauge start from the record before, since the routine moves them on to the record
// after. Name, grade and figure come straight from the record after.
void UIFriendsLevelUp::RefreshInfo() {
    if (!afterCostumeInfo || !beforeCostumeInfo) return;
    const CharacterCostumeInfo& before = *beforeCostumeInfo;
    const CharacterCostumeInfo& after = *afterCostumeInfo;
    engine::Node* root = GetNode();
    SetLabelText("Label_FriendsName", GetText(after.charName, false));
    SetLabelText("Label_FriendsLevel", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", before.charLevel));
    SetActive("Progress_Exp", true);
    SetActive("Texture_GaugeEffect", false);
    SetProgressBarValue(root, "Progress_Exp", Share(before.charExp, before.charTotalExp));
    SetLabelText("Label_Progress_Exp", engine::Format("{0}%", Percent(before.charExp, before.charTotalExp)));
    SetGaugeFill(root, kGaugeFront);
    if (engine::UILabel* value = GetLabel("Label_Progress_Exp")) value->SetEffectColor(GetColorFromString(kGaugeRim));
    ShowGrade(root, after.charGrade, false);
    // The level-up takes the icon as its picture test, while the grade-up asks for the picture
    // named by the bare spinePath.
    CheeringFigure(root, after, after.spinePath + "_icon", kLevelUpCamera);
    SkillRows(GetControl("SkillGroup_BeforeLv"), before);
    SkillRows(GetControl("SkillGroup_AfterLv"), after);
    OnShowLevelUpArrow();
}

// Unlike RefreshInfo this is the final state: both grades and both skill lists are shown side by
// side and nothing moves afterwards.
void UIFriendsLevelUp::RefreshInfoForGradeUp() {
    if (!afterCostumeInfo || !beforeCostumeInfo) return;
    const CharacterCostumeInfo& before = *beforeCostumeInfo;
    const CharacterCostumeInfo& after = *afterCostumeInfo;
    engine::Node* root = GetNode();
    SetActive("Sprite_GradeUp_Aura", after.charGrade == Velmor::Enum::S);
    SetActive("New_Ani", IsNew);
    SetLabelText("Label_FriendsName", GetText(after.charName, false));
    SetFriendsGradeSprite(root, "Sprite_BeforeGrade", before.charGrade);
    SetFriendsGradeSprite(root, "Sprite_CurGrade", after.charGrade);
    SetActive("Texture_GaugeEffect", false);
    SetActive("Button_Upgrade", false);
    ShowGrade(root, after.charGrade, true);
    // Null means the picture was missing; the widget then keeps its template position.
    if (engine::UITexture* picture = CheeringFigure(root, after, after.spinePath, kGradeUpCamera))
        picture->node().SetLocalPosition(kGradeUpPicturePlace);
    SkillRows(GetControl("SkillGroup_AfterLv"), after);
    SkillRows(GetControl("SkillGroup_BeforeLv"), before);
}

// Plays the gauge from the old record to the new. From level 3 to level 5 it fills the bar,
// empties it and shows level 4, fills and empties it again for level 5, then climbs to the new
// experience. With no level gained the loop is skipped and only the last climb runs.
engine::Routine UIFriendsLevelUp::SetLevelUpCardAfterConsumeCards() {
    // Copies, not references: the routine is spread over many frames and must not depend on the
    // members staying the same meanwhile.
    const CharacterCostumeInfo before = *beforeCostumeInfo;
    const CharacterCostumeInfo after = *afterCostumeInfo;
    const bool mini = after.isMiniCharacter;
    const auto grade = static_cast<E_CARD_RARITY>(after.charGrade);
    // Held as references that can be checked, because the nodes are used again after each wait.
    engine::Ref<engine::Node> root(GetNode());
    engine::Node* labelNode = GetControl("Label_Progress_Exp");
    engine::Ref<engine::UILabel> percent(labelNode ? labelNode->GetComponent<engine::UILabel>() : nullptr);
    int level = before.charLevel;
    SetLabelText("Label_FriendsLevel", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", level));
    SetProgressBarValue(root.Get(), "Progress_Exp", Share(before.charExp, before.charTotalExp));
    while (level < after.charLevel) {
        // Each gained level first runs the bar to its end. The percentage label goes along with
        // the call, and is then set by hand once the level turns over.
        co_await SetProgressBarValueAsync(root, "Progress_Exp", 1.0f, 0.02f, percent);
        if (IsMaxLevel(grade, level, mini)) {
            SetLabelText("Label_Progress_Exp", GetText("TEXT_CHARACTER_MANAGE_13"));
            SetProgressBarValue(root.Get(), "Progress_Exp", 1.0f);
            SetGaugeFill(root.Get(), kGaugeMax);
        } else {
            SetProgressBarValue(root.Get(), "Progress_Exp", 0.0f);
            SetLabelText("Label_Progress_Exp", "0%");
            SetGaugeFill(root.Get(), kGaugeFront);
        }
        SetLabelText("Label_FriendsLevel", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", level + 1));
        // Gives the new level and the reset bar a frame on screen before the next climb begins.
        co_await engine::NextFrame();
        ++level;
    }
    // A zero total would make the goal undefined: such a character is shown as full.
    if (!IsMaxLevel(grade, after.charLevel, mini) && after.charTotalExp > 0 && after.charExp != after.charTotalExp) {
        co_await SetProgressBarValueAsync(root, "Progress_Exp", Share(after.charExp, after.charTotalExp), 0.005f,
                                          percent);
        // Experience still short of the next level ends here, with the bar left visible at its
        // share.
        co_return;
    }
    // Reached at the top level, with a total of zero, or when the experience equals its total. The
    // bar then gives way to the full-gauge effect.
    SetLabelText("Label_Progress_Exp", GetText("TEXT_CHARACTER_MANAGE_13"));
    SetActive("Progress_Exp", false);
    SetActive("Texture_GaugeEffect", true);
}

void UIFriendsLevelUp::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj && obj->Name() == "Confirm_Button") OnConfirm();
}

void UIFriendsLevelUp::OnConfirm() {
    UICharacterManage* manage = UICharacterManage::instance;
    CharacterRef after = afterCostumeInfo;
    auto* user = UserDataManager::instance();
    // Without the management screen or the user data there is nothing to update, and confirming
    // just closes this screen.
    if (manage && after && user) {
        // The three flags tell where this character is in use. They are read before the modes
        // change and decide which equipped displays are redrawn below.
        const bool puzzle = user->GetEquippedPuzzleCharacterUUID() == after->charUUID;
        const bool mini = user->GetEquippedMiniCharacterUUID() == after->charUUID;
        // The slot is chosen by the character's own type, so it is compared only with the friend
        // equipped for that type.
        const bool town =
            user->GetEquippedFriendsUUID(static_cast<E_FRIENDS_INDEX>(after->charType)) == after->charUUID;
        if (m_eFriendsLevelUpMode == E_FRIENDS_LEVELUP_MODE_LEVEL_UP) {
            if (puzzle)
                manage->RefreshEquippedPuzzleCharacter();
            else if (mini)
                manage->RefreshEquippedMiniCharacter();
            // A character that can still grow returns to the level-up mode, ready for more
            // materials. One at its top goes to the normal mode instead, with the list count
            // refreshed and its detail popup opened.
            if (!manage->IsMaxLevel(*after)) {
                manage->SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
            } else {
                // Set ahead of SetMode, so the normal mode starts with the levelled record as its
                // target.
                manage->targetCostumeInfo = after;
                manage->SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
                manage->UpdateCharacterCount();
                UICharacterInfoPopup::RequestEnter(after, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
            }
        } else {
            manage->SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
            manage->RefreshScrollView();
            // One call serves all three uses, so a character equipped in several places is
            // refreshed once.
            if (puzzle || mini || town) manage->RefreshEquippedFriends();
        }
    }
    // Outside the condition above, so the bar hidden by InitUI returns on every confirm.
    ShowStatusBar(true);
    OnCloseUI();
}
