#pragma once
// The tutorial overlay "UI_Tutorial": one full-screen screen above every other for the
// whole process. It darkens the screen around what a lesson shows, blocks input outside
// it, carries copies of buttons the player must press, arrows and tap marks, cuts box,
// circle or shaped holes into the darkening, covers board cells, lifts the dialog window
// and the guide screen above itself, and runs the press-and-hold pick of a town building.
//
// TutorialManager::Init creates it under the screen manager's top panel; scripts reach it
// through the manager's presentation operations. Everything it creates lives under
// "CreatedObjects" until ClearUI. All three kinds of hole use the one clipping of
// "Panel_BlackScreen": showing one replaces any other.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_dialog.h"

namespace engine {
class UIPanel;
class UISprite;
class UITexture;
class UIWidget;
class Camera;
class Texture;
}  // namespace engine

struct InGameTutorialHighlightInfo {
    int row = 0;  // 0-based, from the top
    int column = 0;
};

class UITutorial : public UIBaseOf<UITutorial> {
public:
    static void Describe(engine::Type<UITutorial>& type);

    // The darkening's colour when on, and the hold times of a building pick.
    static constexpr float kDimAlpha = ::kDimAlpha;
    // The order of the dialog window and the guide page once they stand over the overlay,
    // whose darkening and copies draw just under it, over every screen.
    static constexpr int kOverOverlay = 1000;
    static constexpr float m_fPickDelay = 0.2f, m_fTimeToWaitPick = 0.78f, kPickSlop = 20;
    static constexpr float kParkedY = -5000;
    static constexpr int kCoverCells = 9;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void Update() override;      // the building pick
    void LateUpdate() override;  // one darkening under the guide page; the window kept beside the panels

    void SetInputLock(bool bLock);
    void SetDimmingTuto(bool bOn);
    bool IsDimmed() const;
    bool IsDarkened() const { return _dimmed; }  // the veil's own darkening is on

    void ShowDialog(int focusedIdx, const std::string& strText, const std::string& strButtonText = {},
                    E_DIALOG_TYPE eDialogType = E_DIALOG_TYPE_NORMAL, int depth = 1000, int sortingOrder = 1000);
    // Places the dialog window: centred, or over a stage right of its left column.
    static void PlaceDialog(engine::Node& window);
    // The share of the screen's width that a stage's left column takes (0 off a stage).
    static float StageLeftShare();
    void ShowTutorialGuide(const std::string& strPrefabName, int nCurPage, int nMaxPage);
    void SetTutorialImageByOrder(int tutorial_order, bool bShow);

    engine::Node* AttachUI(engine::Node* objUI, bool bDuplicate = true);
    engine::Node* AddArrowUI(engine::Node* objTarget, engine::Vec3 vecOffset);
    engine::Node* AddDoubleTouchUI(engine::Node* objTarget, engine::Vec3 vecOffset);
    engine::Node* AddLongTouchUI(engine::Node* objTarget, engine::Vec3 vecOffset);
    void ShowScaleAni(engine::Node* objScale);
    engine::Node* GetCreatedObject(const std::string& strName) const;
    engine::Node* CreatedObjects() const { return objCreatedObjects.Get(); }
    void ClearUI();

    engine::Routine WaitForClickUI(std::string strBtnName);
    engine::Routine WaitForTouch(engine::Vec2 vecCenter, engine::Vec2 vecSize);
    int lastClickSlot() const { return lastClickSlotNum; }

    void ShowBoxHole(engine::Vec2 vecCenter, engine::Vec2 vecSize);
    void ChangeBoxHole(engine::Vec2 vecCenter, engine::Vec2 vecSize);
    void HideBoxHole();
    void ShowCircleHole(engine::Vec2 vecCenter, float fSize);
    void ChangeCircleHole(engine::Vec2 vecCenter, float fSize);
    void HideCircleHole();
    void ShowPuzzleHole(engine::Vec3 vecOffset, const std::string& strTextureName, bool bPuzzle);
    void MovePuzzleHole(engine::Vec2 vecOffset, bool bPuzzle);
    // How large a board unit is on the overlay, for holes cut over board cells (1: as drawn).
    float puzzleHoleScale = 1;
    void HidePuzzleHole();

    void Clear_HighlightBlockInGameTutorialCover() { m_IngameTutorialHighlightList.clear(); }
    void Add_HighlightBlockInGameTutorialCover(int nRow, int nColumn);
    void Show_HighlightBlockInGameTutorialCover(bool bShow);
    // The cover's 9 x 9 picture, white with listed cells black (row 0 at the bottom).
    std::vector<uint8_t> CoverPixels() const;

    void SetTargetBuildingID(int nID) { m_nTargetBuildingID = nID; }
    int GetTargetBuildingID() const { return m_nTargetBuildingID; }
    void SetPickkingEnable(bool bEnable) { m_bEnablePickking = bEnable; }
    bool GetPickkingEnable() const { return m_bEnablePickking; }
    engine::Routine WaitForPickkingObject(int buildingID);
    void SetPicked(bool bPicked, engine::Node* pickedObj);
    // One frame of the hold with the pointer at `p` (screen pixels); the frame step calls it.
    void PickStep(bool pressed, bool held, engine::Vec2 p, float delta);

private:
    void SetHole(std::shared_ptr<engine::Texture> mask, engine::Vec4 region, engine::Vec2 offset);
    void HideGauge();
    void StopGaugeSound();

    engine::Ref<engine::Node> objInputBlocker, objSpriteArrow, objCreatedObjects, objBlackScreen, objProgressBar;
    engine::Ref<engine::Node> objTransparentButton, objDoubleTouch, objLongTouch, objPickkingArrow;
    engine::Ref<engine::UIWidget> sprBlackScreen;
    engine::Ref<engine::UIPanel> panelBlackScreen;
    engine::Ref<engine::UISprite> sprRoundBox;
    std::string strLastClickedUI;
    int lastClickSlotNum = 0;
    bool _dimmed = false;
    // The left column's share the dialog window was last placed beside.
    float _placedShare = -1;
    engine::Ref<engine::Node> _guideWindow;   // the guide page standing over the overlay
    engine::Ref<engine::Node> _raisedDialog;  // the dialog window whose rise has played
    bool m_bEnablePickking = false;
    int m_nTargetBuildingID = 0;
    bool m_bPickedToModifyStarted = false;
    float m_fPickedToModifyElapsed = 0;
    engine::Vec3 m_vecFirstPickedPos{0, 0, 0};
    engine::Ref<engine::Node> PickedObject;
    bool _gaugeSoundOn = false;
    std::vector<InGameTutorialHighlightInfo> m_IngameTutorialHighlightList;
};

// One page of an illustrated guide ("UI_TutorialGuide"), loaded from a template by name,
// with a confirm button whose caption says whether more pages follow.
class UITutorialGuide : public UIBase {
public:
    static void Describe(engine::Type<UITutorialGuide>& type);
    static UITutorialGuide* instance();

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnDestroy() override;
    void ShowGuide(const std::string& strPrefabName, bool bIsLast = true);
    void SetLabelTextByItsKeyName(engine::Node* objBase, const std::string& strLabelName);
    engine::Routine WaitForConfirmNext(float fDefaultWaitSeconds = 3.0f);
    bool confirmed() const { return bConfirmNext; }

private:
    static inline engine::Ref<UITutorialGuide> _instance;
    bool bConfirmNext = false;
    engine::Ref<engine::Node> objGuidePrefab;
    bool m_bLastPage = true;
};
