/*
 * Runs the tutorial overlay: it darkens the screen, cuts holes in the darkness, seats the speech
 * window and the guide page above it, hangs marks on targets and waits for taps or a long press.
 * InitUI looks up the overlay's nodes, and the other methods test them before use because a layout
 * may lack some. Waiting routines and input meet in shared fields: OnClicked leaves the last
 * clicked name for the click waits, while Update drives PickStep, which clears the flag
 * WaitForPickkingObject polls. Darkening and holes are separate states, the first in the sheet's
 * alpha, the second in its panel's clipping. LateUpdate corrects the speech window's place and the
 * doubled darkening after the frame's other work.
 */
#include "game/tutorial/ui_tutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "game/app/vx_common.h"
#include "game/content/resource_manager.h"
#include "game/core/sound.h"
#include "game/puzzle_scene/game_hud.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_layout_widgets.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// The darkening is the black sheet tinted white at 200 of 255 ("#FFFFFFC8").
constexpr engine::Color kDimTint{1, 1, 1, UITutorial::kDimAlpha};
constexpr float kGaugeLift = 70, kGaugeMinY = -180, kGaugeMaxY = 250;

// Gives null when the picture cannot be loaded. SetHole then keeps the mask the panel already has,
// while ShowPuzzleHole gives up.
std::shared_ptr<engine::Texture> LoadPng(const std::string& name) {
    auto bytes = ResourceManager::Load(name + ".png");
    if (!bytes) return nullptr;
    return engine::Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size()));
}

// Tries the node itself, then its parent, then its grandparent, and takes the nearest; a component
// higher up is not found.
WorldObject* TownObjectOf(Node* obj) {
    for (int i = 0; obj && i < 3; ++i, obj = obj->Parent())
        if (auto* w = obj->GetComponent<WorldObject>()) return w;
    return nullptr;
}
}  // namespace

void UITutorial::Describe(engine::Type<UITutorial>& type) { type.Base<UIBase>(); }

// ---- set-up, lock and darkening ---------------------------------------------------------------

void UITutorial::InitUI() {
    UIBase::InitUI();
    Node& root = node();
    auto find = [&](const char* name) { return Ref<Node>(root.FindDeep(name)); };
    objInputBlocker = find("InputBlocker");
    objBlackScreen = find("BlackScreen");
    if (objBlackScreen) {
        sprBlackScreen = Ref<engine::UIWidget>(objBlackScreen->GetComponent<engine::UIWidget>());
        // The built-in texture only fills a gap: one already assigned to the node stays.
        if (auto* tex = objBlackScreen->GetComponent<engine::UITexture>(); tex && !tex->GetTexture())
            tex->SetTexture(engine::UIResources::FindTexture(UITemplates::kBlackScreen));
    }
    objCreatedObjects = find("CreatedObjects");
    objSpriteArrow = find("Sprite_Arrow");
    if (objSpriteArrow) objSpriteArrow->SetActive(false);
    if (Node* p = root.FindDeep("Panel_BlackScreen"))
        panelBlackScreen = Ref<engine::UIPanel>(p->GetComponent<engine::UIPanel>());
    if (Node* r = root.FindDeep("Sprite_RoundBox")) {
        sprRoundBox = Ref<engine::UISprite>(r->GetComponent<engine::UISprite>());
        // The frame is hidden by parking it at kParkedY, not by switching it off; ChangeBoxHole
        // brings it in and HideBoxHole sends it back.
        r->SetLocalPosition(Vec3(0, kParkedY, 0));
    }
    objProgressBar = find("Progress_ModifyGauge");
    objDoubleTouch = find("DoubleTouch");
    objLongTouch = find("LongTouch");
    objTransparentButton = find("Button_Transparent");
    for (Node* n : {objProgressBar.Get(), objDoubleTouch.Get(), objLongTouch.Get(), objTransparentButton.Get()})
        if (n) n->SetActive(false);
    if (Node* cover = root.FindDeep("InGameTutoCover"))
        if (auto* w = cover->GetComponent<engine::UIWidget>()) w->SetAlpha(0);
    SetDimmingTuto(false);
}

void UITutorial::SetInputLock(bool bLock) {
    // The world takes an "enable" and the blocker a "lock", so the flag is inverted for one and
    // passed straight to the other.
    if (WorldControl* world = WorldControl::instance()) world->SetTutorialInputEnable(!bLock);
    if (objInputBlocker) objInputBlocker->SetActive(bLock);
}

void UITutorial::SetDimmingTuto(bool bOn) {
    // The flag records the overlay's own wish. ShowTutorialGuide and LateUpdate read it to decide
    // whether the manager's dimming must stay off.
    _dimmed = bOn;
    UIManager* ui = UIManager::instance();
    if (engine::UIWidget* dim = ui ? ui->DimmingSprite() : nullptr) {
        // The overlay's darkening takes the manager's place while on; off, the manager's
        // own dimming rules apply again.
        if (bOn)
            dim->SetEnabled(false);
        else
            ui->RefreshDimming();
    }
    if (sprBlackScreen) {
        engine::Color c = kDimTint;
        c.a = bOn ? kDimAlpha : 0;
        sprBlackScreen->SetColor(c);
    }
}

// The answer comes from the manager's sprite, not from _dimmed: true while that sprite is
// disabled, false when there is no manager or no sprite.
bool UITutorial::IsDimmed() const {
    UIManager* ui = UIManager::instance();
    engine::UIWidget* dim = ui ? ui->DimmingSprite() : nullptr;
    return dim && !dim->Enabled();
}

// ---- the dialog and the guide above the overlay -----------------------------------------

void UITutorial::ShowDialog(int focusedIdx, const std::string& strText, const std::string& strButtonText,
                            E_DIALOG_TYPE eDialogType, int depth, int sortingOrder) {
    UIManager* ui = UIManager::instance();
    if (!UIDialog::instance() && ui)
        ui->CreateUINow(E_UI_LAYER_QUEST, "ui_dialog", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false);
    // Looked up again because the window may have been created just above, and that can have
    // failed.
    UIDialog* dialog = UIDialog::instance();
    if (!dialog) return;
    Node& window = dialog->node();
    if (window.Parent() != &node()) window.SetParent(&node(), true);
    if (auto* panel = window.GetComponent<engine::UIPanel>()) {
        panel->SetDepth(depth);
        panel->SetSortingOrder(sortingOrder);
    }
    window.SetLayerRecursive(node().Layer());
    PlaceDialog(window);
    // LateUpdate compares against this share and places the window again only when the column's
    // width has changed.
    _placedShare = StageLeftShare();
    // The window rises as it opens; a later speech goes to the window already standing (one
    // that is closing rises again by itself when it revives for the speeches it queued).
    if (_raisedDialog.Get() != &window) {
        dialog->PlayOpening();
        _raisedDialog = Ref<Node>(&window);
    }
    dialog->ShowDialog(focusedIdx, strText, UIDialog::kDefaultLabelWidth, eDialogType, false, strButtonText);
}

// Without a stage or its HUD the share is 0, which PlaceDialog takes as "no column": the window
// stays centred at full size.
float UITutorial::StageLeftShare() {
    if (game::puzzle_scene::PuzzleScene* scene = game::puzzle_scene::PuzzleScene::instance)
        if (game::puzzle_scene::GameHUD* hud = scene->hud()) return hud->LeftColumnShare();
    return 0;
}

void UITutorial::PlaceDialog(Node& window) {
    // The window's body: its width and its bottom edge in the window's own units.
    constexpr float kBodyWidth = 1000, kBodyBottom = -305, kMargin = 14;
    const float share = StageLeftShare();
    const engine::UIRoot* root = engine::UIRoot::Find(&window);
    const float width = root ? root->ActiveWidth() : engine::UIRoot::kDesignWidth;
    const float height = root ? root->ActiveHeight() : engine::UIRoot::kDesignHeight;
    // The body's bottom edge keeps its gap above the screen's bottom edge, which a taller
    // window (4:3) lowers: left where the design has it, it lay across the board's middle.
    const float bottom = kBodyBottom - (height - engine::UIRoot::kDesignHeight) * 0.5f;
    // Over a stage the window stands right of the moves, goal and score panels and the item
    // strip, shrunk to the band left beside them, its bottom edge on the screen's.
    float scale = 1, x = 0;
    if (share > 0) {
        const float left = (share - 0.5f) * width + kMargin, right = width * 0.5f - kMargin;
        // For example, a width of 1280 and a share of 0.25 give left -306 and right 626: a band of
        // 932 units, so the scale is 0.932 and x is 160. The lower limit of 0.1 also keeps the
        // divisions by scale further down valid.
        scale = std::clamp((right - left) / kBodyWidth, 0.1f, 1.0f);
        x = (left + right) * 0.5f;
    }
    // Solves y + scale * kBodyBottom = bottom, so the shrunk body still ends at the same edge. At
    // the design height a scale of 0.5 gives y = -152.5; at full scale, 200 units of extra height
    // give bottom -405 and y = -100.
    const float y = bottom - scale * kBodyBottom;
    window.SetLocalPosition(Vec3(x, y, 0));
    window.SetLocalScale(Vec3(scale, scale, 1));
    // The blocker behind the window still covers the whole screen.
    if (Node* blocker = window.FindDeep("InputBlocker")) {
        // Undoes the window's shift and scale for the blocker: with x = 100 and scale 0.5 it sits
        // at -200 and is doubled, which lands it at 0 and full size again.
        blocker->SetLocalPosition(Vec3(-x / scale, -y / scale, 0));
        blocker->SetLocalScale(Vec3(1 / scale, 1 / scale, 1));
    }
}

void UITutorial::ShowTutorialGuide(const std::string& strPrefabName, int nCurPage, int nMaxPage) {
    UITutorialGuide* guide = UITutorialGuide::instance();
    // Unlike ShowDialog this creates nothing; the guide window has to be open already.
    if (!guide) return;
    Node& window = guide->node();
    if (window.Parent() != &node()) window.SetParent(&node(), true);
    if (auto* panel = window.GetComponent<engine::UIPanel>()) {
        panel->SetDepth(kOverOverlay);
        panel->SetSortingOrder(kOverOverlay);
    }
    window.SetLayerRecursive(node().Layer());
    // The page comes in before the panels are raised below, so that those it brings are among the
    // ones found. The second argument is true on the last page.
    guide->ShowGuide(strPrefabName, nCurPage == nMaxPage);
    // Remembered so that LateUpdate can keep the manager's dimming off for as long as the page is
    // active.
    _guideWindow = engine::Ref<Node>(&window);
    // Over the overlay's own darkening the page takes no second veil, which made it near black.
    if (UIManager* ui = UIManager::instance()) {
        if (!_dimmed)
            ui->RefreshDimming();
        else if (engine::UIWidget* veil = ui->DimmingSprite())
            veil->SetEnabled(false);
    }
    // The page brings panels of its own, in the screens' order: they rise with the window
    // over the overlay's darkening.
    for (engine::UIPanel* inner : window.GetComponentsInChildren<engine::UIPanel>(true))
        if (inner->SortingOrder() < kOverOverlay) inner->SetSortingOrder(kOverOverlay);
}

void UITutorial::SetTutorialImageByOrder(int tutorial_order, bool bShow) {
    (void)bShow;
    engine::Log::Error("ShowTutorialImageByOrder Order : {}", tutorial_order);
    const int town = VXCommon::Existing() ? static_cast<int>(VXCommon::Existing()->selectTown()) : 0;
    // The town's own picture goes before the shared one: order 3 in town 2 tries
    // "Tutorial_3_2.prefab" and then "Tutorial_3.prefab".
    std::string name = engine::Format("Tutorial_{0}_{1}", tutorial_order, town);
    const Node* image = ResourceManager::LoadTemplate(name + ".prefab");
    if (!image) {
        name = engine::Format("Tutorial_{0}", tutorial_order);
        image = ResourceManager::LoadTemplate(name + ".prefab");
    }
    if (image && objCreatedObjects) {
        Node* made = engine::Instantiate(*image, objCreatedObjects.Get(), true);
        // The copy carries the name that was actually found, without the extension, and that is
        // the name GetCreatedObject can find it by.
        made->SetName(name);
        TutorialManager* manager = TutorialManager::instance();
        const float s = manager && manager->IsInGameTutorialOnProgress() ? TutorialManager::GetSafeAreaScale() : 1;
        made->SetLocalScale(Vec3(s, s, 1));
        made->SetLayerRecursive(node().Layer());
        if (!_dimmed) SetDimmingTuto(true);
    }
    // These orders darken the screen even when no picture was found; the block above does so only
    // after one was made.
    switch (tutorial_order) {
        case 3:
        case 4:
        case 5:
        case 45:
        case 46:
        case 47: SetDimmingTuto(true); break;
        default: break;
    }
}

// ---- objects on the overlay ---------------------------------------------------------------------

Node* UITutorial::AttachUI(Node* objUI, bool bDuplicate) {
    if (!objCreatedObjects || !objUI) return nullptr;
    Node* result = objUI;
    if (bDuplicate) {
        result = engine::Instantiate(*objUI, objCreatedObjects.Get(), true);
        result->SetName(objUI->Name());
        // The copy is told which node it stands for, so it can follow the original, which stays
        // where it was.
        result->AddComponent<GameObjectFollower>()->objToFollow = Ref<Node>(objUI);
        RegisterChildren(objCreatedObjects.Get());
    } else {
        // Here the original itself moves under the overlay. ClearUI destroys whatever is still
        // there, so a caller that needs the node afterwards must move it out first.
        objUI->SetParent(objCreatedObjects.Get(), true);
    }
    result->SetLayerRecursive(node().Layer());
    return result;
}

namespace {
// The copy becomes a child of the target, so it moves, hides and dies with it, and the offset is
// in the target's own units. Null when the template or the target is missing.
Node* AddMark(Node* mark, Node* target, Vec3 offset, int layer) {
    if (!mark || !target) return nullptr;
    Node* copy = engine::Instantiate(*mark, target, false);
    copy->SetLocalScale(Vec3(1, 1, 1));
    copy->SetLocalPosition(offset);
    // InitUI switched the templates off, and a copy starts in the same state.
    copy->SetActive(true);
    copy->SetLayerRecursive(layer);
    return copy;
}

// A mark points at its target from in front of it: its widgets draw over every widget of the
// target, keeping their own order.
void RaiseAbove(Node& mark, Node& target) {
    // The mark already hangs below the target, so the target's list contains the mark's own
    // widgets. They are left out of the comparison, or the mark would be measured against itself.
    const auto own = mark.GetComponentsInChildren<engine::UIWidget>(true);
    if (own.empty()) return;
    // Tells "no widget seen yet" from a real depth of 0, and lets negative depths count.
    bool any = false;
    int top = 0;
    for (auto* widget : target.GetComponentsInChildren<engine::UIWidget>(true))
        if (std::find(own.begin(), own.end(), widget) == own.end()) {
            top = any ? std::max(top, widget->Depth()) : widget->Depth();
            any = true;
        }
    if (!any) return;
    int base = own.front()->Depth();
    for (auto* widget : own) base = std::min(base, widget->Depth());
    if (base > top) return;
    // The lowest widget lands just above the target and the gaps remain: with a top of 7, own
    // depths 2 and 4 become 8 and 10. A mark whose lowest widget is above the target already has
    // returned earlier.
    for (auto* widget : own) widget->SetDepth(top + 1 + widget->Depth() - base);
}
}  // namespace

Node* UITutorial::AddArrowUI(Node* t, Vec3 o) {
    Node* arrow = AddMark(objSpriteArrow.Get(), t, o, node().Layer());
    if (arrow) RaiseAbove(*arrow, *t);
    return arrow;
}
// This mark and the long-touch one keep their template's depths; only the arrow is raised above
// its target.
Node* UITutorial::AddDoubleTouchUI(Node* t, Vec3 o) { return AddMark(objDoubleTouch.Get(), t, o, node().Layer()); }
Node* UITutorial::AddLongTouchUI(Node* t, Vec3 o) { return AddMark(objLongTouch.Get(), t, o, node().Layer()); }

void UITutorial::ShowScaleAni(Node* objScale) {
    if (!objScale) return;
    // Starting from full size makes a repeated call grow from the same point, not from wherever
    // the last one had got to.
    objScale->SetLocalScale(Vec3(1, 1, 1));
    auto* tween = engine::TweenScale::Begin(objScale, 0.3f, Vec3(1.4f, 1.4f, 1.4f));
    tween->ease = engine::Ease::OutQuad;
    Ref<engine::TweenScale> weak(tween);
    // The finish callback runs twice, once grown and once shrunk back. This flag, owned by the
    // callback, tells them apart: the first run plays the tween in reverse, the second destroys
    // it.
    auto back = std::make_shared<bool>(false);
    tween->onFinished.Add(engine::Callback<>(this, [weak, back] {
        if (!weak) return;
        if (!*back) {
            *back = true;
            weak->PlayReverse();
        } else {
            engine::Destroy(weak.Get());
        }
    }));
}

Node* UITutorial::GetCreatedObject(const std::string& strName) const {
    return objCreatedObjects ? YUUtils::FindGameObject(objCreatedObjects.Get(), strName) : nullptr;
}

void UITutorial::ClearUI() {
    if (!objCreatedObjects) return;
    // Goes from the last child to the first, so that a child leaving the list cannot shift those
    // still to be visited.
    for (size_t i = objCreatedObjects->ChildCount(); i-- > 0;) engine::Destroy(objCreatedObjects->Child(i));
}

// ---- clicks and taps ------------------------------------------------------------------------------

void UITutorial::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // The click waits poll this name. A click without a node empties it, and a later click
    // replaces one that no wait has taken.
    strLastClickedUI = obj ? obj->Name() : std::string();
    lastClickSlotNum = SlotNum;
    engine::Log::Error("Tutorial OnClicked : obj = {} SlotNum = {}", strLastClickedUI, SlotNum);
}

Routine UITutorial::WaitForClickUI(std::string strBtnName) {
    // The wait compares the recorded name, so a click already recorded when it starts counts too.
    // Clearing the name afterwards makes the next wait need a click of its own.
    Ref<UITutorial> self(this);
    while (self && self->strLastClickedUI != strBtnName) co_await engine::Seconds(0.1);
    if (self) self->strLastClickedUI.clear();
}

Routine UITutorial::WaitForTouch(Vec2 vecCenter, Vec2 vecSize) {
    // With no button in the layout there is nothing to tap, and the routine ends at once instead
    // of waiting for ever.
    if (!objTransparentButton) co_return;
    Ref<UITutorial> self(this);
    Ref<Node> button = objTransparentButton;
    button->SetActive(true);
    button->SetLocalPosition(Vec3(vecCenter.x, vecCenter.y, 0));
    if (auto* w = button->GetComponent<engine::UIWidget>()) w->SetSize(vecSize);
    // The collider is sized along with the widget, as the area that takes the tap is separate from
    // the drawn size.
    if (auto* box = button->GetComponent<engine::BoxCollider>()) {
        box->SetOffset(Vec2(0, 0));
        box->SetSize(vecSize);
    }
    while (self && self->strLastClickedUI != "Button_Transparent") co_await engine::Seconds(0.1);
    if (!self) co_return;
    if (button) button->SetActive(false);
    self->strLastClickedUI.clear();
}

// ---- holes ------------------------------------------------------------------------------------------

void UITutorial::SetHole(std::shared_ptr<engine::Texture> mask, Vec4 region, Vec2 offset) {
    if (!panelBlackScreen) return;
    // A null mask leaves the panel's present texture in use, so the clipping still takes effect
    // with the last shape.
    if (mask) panelBlackScreen->SetClipTexture(std::move(mask));
    panelBlackScreen->SetClipping(engine::UIClipping::TextureMask);
    // Reversed, the mask removes the sheet inside the shape instead of outside it, which is what
    // makes a hole.
    panelBlackScreen->SetReversedMask(true);
    panelBlackScreen->SetBaseClipRegion(region);
    panelBlackScreen->SetClipOffset(offset);
}

void UITutorial::ShowBoxHole(Vec2 c, Vec2 size) {
    SetHole(LoadPng("BlackScreen"), Vec4(c.x, c.y, size.x, size.y), Vec2(0, 0));
    // The region is already set; this call brings the round frame to the hole.
    ChangeBoxHole(c, size);
}

void UITutorial::ChangeBoxHole(Vec2 c, Vec2 size) {
    if (panelBlackScreen) panelBlackScreen->SetBaseClipRegion(Vec4(c.x, c.y, size.x, size.y));
    if (sprRoundBox) {
        sprRoundBox->node().SetLocalPosition(Vec3(c.x, c.y, 0));
        // The frame is always slightly larger than the hole, by at most one unit: 120 and 120.5
        // both become 121.
        sprRoundBox->SetSize(Vec2(std::floor(size.x) + 1, std::floor(size.y) + 1));
    }
}

// Only the hole and its frame go. The darkening keeps its state, unlike in HidePuzzleHole, which
// lifts it as well.
void UITutorial::HideBoxHole() {
    if (sprRoundBox) sprRoundBox->node().SetLocalPosition(Vec3(0, kParkedY, 0));
    if (panelBlackScreen) panelBlackScreen->SetClipping(engine::UIClipping::None);
}

void UITutorial::ShowCircleHole(Vec2 c, float fSize) {
    SetHole(LoadPng("frm_tutorial_friends_circle"), Vec4(c.x, c.y, fSize, fSize), Vec2(0, 0));
}
void UITutorial::ChangeCircleHole(Vec2 c, float fSize) {
    if (panelBlackScreen) panelBlackScreen->SetBaseClipRegion(Vec4(c.x, c.y, fSize, fSize));
}
void UITutorial::HideCircleHole() {
    if (panelBlackScreen) panelBlackScreen->SetClipping(engine::UIClipping::None);
}

void UITutorial::ShowPuzzleHole(Vec3 o, const std::string& strTextureName, bool bPuzzle) {
    auto mask = LoadPng(strTextureName);
    // With no picture nothing changes, not even the darkening, so the player is not left behind a
    // dark sheet without its hole.
    if (!mask) return;
    const float s = bPuzzle ? TutorialManager::GetSafeAreaScale() : 1;
    const float k = bPuzzle ? puzzleHoleScale : 1.0f;
    const Vec2 size(mask->Size().x * k, mask->Size().y * k);
    // The region is centred on 0 and the place goes into the clip offset, which is why
    // MovePuzzleHole needs to change only that. For a 200 x 100 mask, a hole scale of 1.2 and a
    // safe-area scale of 0.5, the region is 120 x 60, and an offset of (100, 40) becomes (50, 20).
    SetHole(mask, Vec4(0, 0, size.x * s, size.y * s), Vec2(o.x * s, o.y * s));
    SetDimmingTuto(true);
}

void UITutorial::MovePuzzleHole(Vec2 o, bool bPuzzle) {
    const float s = bPuzzle ? TutorialManager::GetSafeAreaScale() : 1;
    if (panelBlackScreen) panelBlackScreen->SetClipOffset(Vec2(o.x * s, o.y * s));
}

void UITutorial::HidePuzzleHole() {
    // A hole scale lasts for one hole: it has to be set before ShowPuzzleHole and is back at 1 for
    // the next.
    puzzleHoleScale = 1;
    if (panelBlackScreen) panelBlackScreen->SetClipping(engine::UIClipping::None);
    SetDimmingTuto(false);
}

// ---- the board-cell cover -------------------------------------------------------------------------

void UITutorial::Add_HighlightBlockInGameTutorialCover(int nRow, int nColumn) {
    // Callers count rows and columns from 1, the list from 0. Nothing is checked here: a cell
    // added twice is painted twice with the same result, and one out of range is dropped in
    // CoverPixels.
    m_IngameTutorialHighlightList.push_back({nRow - 1, nColumn - 1});
}

std::vector<uint8_t> UITutorial::CoverPixels() const {
    // Four bytes a pixel, all 255: the cover starts as opaque white, and highlighted cells turn
    // black with their alpha untouched.
    std::vector<uint8_t> rgba(kCoverCells * kCoverCells * 4, 255);
    for (const auto& cell : m_IngameTutorialHighlightList) {
        // Board rows and pixel rows run in opposite directions. The caller's row 1, column 1 is
        // stored as 0, 0 and becomes x = 0, y = 8, so its bytes start at (8 * 9 + 0) * 4 = 288.
        const int x = cell.column, y = kCoverCells - 1 - cell.row;
        // Cells outside the 9 x 9 window have no pixel.
        if (x < 0 || x >= kCoverCells || y < 0 || y >= kCoverCells) continue;
        uint8_t* p = &rgba[(static_cast<size_t>(y) * kCoverCells + x) * 4];
        p[0] = p[1] = p[2] = 0;
    }
    return rgba;
}

void UITutorial::Show_HighlightBlockInGameTutorialCover(bool bShow) {
    Node* cover = node().FindDeep("InGameTutoCover");
    auto* tex = cover ? cover->GetComponent<engine::UITexture>() : nullptr;
    if (!tex) return;
    if (!bShow) {
        tex->SetAlpha(0);
        return;
    }
    auto pixels = CoverPixels();
    // One pixel stands for one cell, and point filtering keeps the edges between cells sharp when
    // the texture is stretched over the board.
    tex->SetTexture(engine::Texture::FromPixels(kCoverCells, kCoverCells, pixels, engine::TextureFilter::Point));
    tex->SetAlpha(1);
}

// ---- the building pick ---------------------------------------------------------------------------

Routine UITutorial::WaitForPickkingObject(int buildingID) {
    Ref<UITutorial> self(this);
    // This switches PickStep on through Update. A completed hold clears it and so ends the wait; a
    // hold broken off leaves it set, and the player can try again.
    m_bEnablePickking = true;
    m_nTargetBuildingID = buildingID;
    // Kept in a member because SetPicked hides this mark while the building is held and shows it
    // again afterwards.
    objPickkingArrow = Ref<Node>(AddLongTouchUI(objCreatedObjects.Get(), Vec3(0, 0, 0)));
    while (self && self->m_bEnablePickking) co_await engine::NextFrame();
    if (self && self->objPickkingArrow) engine::Destroy(self->objPickkingArrow.Get());
}

void UITutorial::LateUpdate() {
    // A lesson's first speech may come before the stage has laid out its item strip: the
    // window follows the left column as it settles, so that every speech of a lesson stands
    // at one size.
    if (UIDialog* dialog = UIDialog::instance(); dialog && dialog->node().Parent() == &node())
        if (const float share = StageLeftShare(); share != _placedShare) {
            PlaceDialog(dialog->node());
            _placedShare = share;
        }
    // The guide page is a screen with a blocker, so the manager dims under it whenever it
    // sorts its screens; over the overlay's own darkening that would double the dark.
    Node* guide = _guideWindow.Get();
    if (!_dimmed || !guide || !guide->ActiveInHierarchy()) return;
    if (UIManager* ui = UIManager::instance())
        if (engine::UIWidget* dim = ui->DimmingSprite(); dim && dim->Enabled()) dim->SetEnabled(false);
}

void UITutorial::Update() {
    if (!m_bEnablePickking) return;
    PickStep(engine::Input::GetMouseButtonDown(0), engine::Input::GetMouseButton(0), engine::Input::MousePosition(),
             engine::Time::Delta());
}

// One frame of the long press. A press on the wanted building starts it, and the time held passes
// through a silent delay, a filling gauge and the completion. With a delay of 0.5 and a wait of 1
// second, 0.75 seconds fill the gauge to 0.25 and 1.5 seconds complete the pick.
void UITutorial::PickStep(bool pressed, bool held, Vec2 p, float delta) {
    if (pressed) {
        engine::Camera* camera = UIHooks::Get().worldCamera ? UIHooks::Get().worldCamera() : nullptr;
        if (camera) {
            for (engine::Collider* hit : engine::Physics2D::RaycastAll(
                     *camera, p, engine::Layers::Bit(engine::Layers::NameToLayer("WorldObject")))) {
                Node* obj = &hit->node();
                Node* parent = obj->Parent();
                if (!parent) continue;
                WorldObject* town = parent->GetComponent<WorldObject>();
                // The collider sits one or two levels below the building's component, so both
                // levels are tried. Hits on other buildings are passed over, which lets a covered
                // target still be found.
                if (!town && parent->Parent()) town = parent->Parent()->GetComponent<WorldObject>();
                if (!town || town->objectId() != m_nTargetBuildingID) continue;
                // A hit on the target's "Anchor" node starts no pick but still ends the search.
                if (obj->Name() != "Anchor") {
                    engine::Log::Info("Picked!!! : {}", obj->Name());
                    SetPicked(true, obj);
                    m_vecFirstPickedPos = Vec3(p.x, p.y, 0);
                }
                break;
            }
        }
    }
    if (!m_bPickedToModifyStarted) return;
    const float dx = p.x - m_vecFirstPickedPos.x, dy = p.y - m_vecFirstPickedPos.y;
    // Letting go or straying too far from the first point drops the pick. Coming back does not
    // resume it: a new press is needed, and SetPicked starts the time at 0 again.
    if (std::sqrt(dx * dx + dy * dy) > kPickSlop || !held) {
        SetPicked(false, nullptr);
        HideGauge();
        StopGaugeSound();
        return;
    }
    m_fPickedToModifyElapsed += delta;
    const float e = m_fPickedToModifyElapsed;
    if (e < m_fPickDelay) return;
    auto* bar = objProgressBar ? objProgressBar->GetComponent<engine::UIProgressBar>() : nullptr;
    if (e < m_fPickDelay + m_fTimeToWaitPick) {
        if (objProgressBar) objProgressBar->SetActive(true);
        if (bar) bar->SetValue((e - m_fPickDelay) / m_fTimeToWaitPick);
        // This branch runs in each frame of the filling; the flag starts the loop only once.
        if (!_gaugeSoundOn) {
            Sound::Loop("sfx_009-01");
            _gaugeSoundOn = true;
        }
        return;
    }
    m_bEnablePickking = false;
    StopGaugeSound();
    if (bar) bar->SetValue(1);
    if (TownObjectOf(PickedObject.Get())) {
        // The animation has to start before SetPicked, which empties PickedObject.
        YUUtils::PlayPickedObjAnimation(PickedObject.Get(), true, true);
        SetPicked(false, nullptr);
        HideGauge();
    }
}

void UITutorial::HideGauge() {
    if (objProgressBar) objProgressBar->SetActive(false);
}

void UITutorial::StopGaugeSound() {
    // Stops only a loop this object started, so the method can be called when the gauge never
    // appeared.
    if (_gaugeSoundOn) Sound::Stop("sfx_009-01");
    _gaugeSoundOn = false;
}

void UITutorial::SetPicked(bool bPicked, Node* pickedObj) {
    if (bPicked) {
        m_bPickedToModifyStarted = true;
        if (objPickkingArrow) objPickkingArrow->SetActive(false);
        PickedObject = Ref<Node>(pickedObj);
        if (objProgressBar && pickedObj) {
            engine::Camera* world = UIHooks::Get().worldCamera ? UIHooks::Get().worldCamera() : nullptr;
            engine::Camera* uiCamera = engine::Camera::Main();
            if (world && uiCamera) {
                const Vec3 at = pickedObj->Position();
                const Vec2 viewport = world->WorldToViewport(Vec2(at.x, at.y));
                // World and interface have cameras of their own. The object's place is turned into
                // a share of the world camera's view and then back into a position for the
                // interface camera, so the gauge appears over the object.
                objProgressBar->SetPosition(Vec3(uiCamera->ViewportToWorld(viewport), 0));
            }
            Vec3 local = objProgressBar->LocalPosition();
            // Lifts the gauge 70 units above the object and keeps it within -180 to 250: a local
            // height of 220 gives 290, cut to 250, and -300 gives -230, raised to -180.
            local.y = std::clamp(local.y + kGaugeLift, kGaugeMinY, kGaugeMaxY);
            objProgressBar->SetLocalPosition(local);
        }
        m_fPickedToModifyElapsed = 0;
        if (WorldObject* town = TownObjectOf(pickedObj)) town->SetSpritePikaCustom(true);
        return;
    }
    m_bPickedToModifyStarted = false;
    // Without a held object there is nothing to undo, so a repeated release changes nothing more.
    // The building's custom look is taken off before the reference to it is dropped.
    if (PickedObject) {
        if (objPickkingArrow) objPickkingArrow->SetActive(true);
        if (WorldObject* town = TownObjectOf(PickedObject.Get())) town->SetSpritePikaCustom(false);
        PickedObject = {};
    }
}

MABREL_COMPONENT(UITutorial)
