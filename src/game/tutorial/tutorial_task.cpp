/*
 * Supplies the default event hooks and the helpers that tutorial scripts build on. DoTutorialTask
 * stores the lesson's index, which AbandonTutorial later needs to name and unregister it, so the
 * base version has to run first. The double-tap wait is shared between two sides: WaitForDoubleTap
 * raises a flag and checks it once a frame, while Update passes mouse releases to
 * OnPointerReleased, which lowers it. The camera helpers look up a record of the selected town by
 * kind and await the world's move to its object id.
 */
#include "game/tutorial/tutorial_task.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/layers.h"
#include "engine/ui/panel.h"
#include "game/app/vx_common.h"
#include "game/content/resource_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/turn/game_control.h"
#include "game/quest/quest_utils.h"
#include "game/screens/stage/stage_types.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"
#include "game/world/world_object_info.h"
#include "game/world/world_tables.h"

using engine::Routine;
using engine::Vec2;
using engine::Vec3;

void TutorialTask::Describe(engine::Type<TutorialTask>& type) { (void)type; }

// ---- hooks ------------------------------------------------------------------------------------

Routine TutorialTask::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    // Until this runs the index is E_TUTORIAL_INDEX_NONE, so an override that skips the base would
    // leave AbandonTutorial unregistering the wrong index.
    m_eTutoIndex = eTutoIndex;
    co_return;
}
// The bare co_return makes the body a coroutine that finishes without waiting for anything, so
// awaiting the base hook adds no delay of its own.
Routine TutorialTask::OnEnterWorld() { co_return; }
Routine TutorialTask::OnBeforeNoticePopup() { co_return; }
Routine TutorialTask::OnEnterWorldComplete() {
    // Scripts can read this flag to learn that the world entry has finished; nothing in the base
    // lowers it again.
    m_bEnterWorldCompleted = true;
    co_return;
}
Routine TutorialTask::OnEnterGame() { co_return; }
Routine TutorialTask::OnQuestComplete() { co_return; }

// ---- the double-tap detector ----------------------------------------------------------------

void TutorialTask::Update() {
    if (!m_bWaitForDoubleTap || !engine::Input::GetMouseButtonUp(0)) return;
    OnPointerReleased(engine::Input::MousePosition(), engine::Time::Now());
}

// Both limits are strict. Releases at (100,100) and, 0.3 seconds later, at (112,109) are 15 pixels
// apart, below 30 and within 0.4 seconds, so the wait ends.
void TutorialTask::OnPointerReleased(Vec2 screen, double now) {
    if (!m_bWaitForDoubleTap) return;
    buttonDownPos = Vec3(screen.x, screen.y, 0);
    const float dx = preButtonDownPos.x - buttonDownPos.x, dy = preButtonDownPos.y - buttonDownPos.y;
    if (now - _prevClickedTimeStamp < kDoubleTapSeconds && std::sqrt(dx * dx + dy * dy) < kDoubleTapPixels)
        m_bWaitForDoubleTap = false;
    // Stored even when the pair failed, so a tap that came too late or too far away becomes the
    // first tap of the next pair.
    _prevClickedTimeStamp = now;
    preButtonDownPos = buttonDownPos;
}

Routine TutorialTask::WaitForDoubleTap() {
    m_bWaitForDoubleTap = true;
    // Yields before testing, since the flag has just been raised and can be lowered only by a
    // later release.
    do {
        co_await engine::NextFrame();
    } while (m_bWaitForDoubleTap);
}

// ---- text and portraits by the home town ----------------------------------------------------

namespace {
// The user's own house town, as opposed to GetSelectedTown, which asks the root object. Without
// user data it gives NONE, which leaves text keys unchanged and the guide name empty.
E_FRIENDS_TOWN_TYPE HomeTown() {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->m_eCurMyHouse : E_FRIENDS_TOWN_TYPE_NONE;
}
}  // namespace

std::string TutorialTask::GetSelectedCharDialog(const std::string& strBaseString) {
    return HomeTown() == E_FRIENDS_TOWN_TYPE_TOWN8 ? strBaseString + "_C" : strBaseString;
}

std::string TutorialTask::GetSelectedCharName(bool bSelectedChar) {
    switch (HomeTown()) {
        case E_FRIENDS_TOWN_TYPE_TOWN2: return "pelmie";
        // The one town where the argument matters. Its default name is also town 4's, so a name
        // cannot be turned back into a town.
        case E_FRIENDS_TOWN_TYPE_TOWN8: return bSelectedChar ? "vix" : "zorri";
        case E_FRIENDS_TOWN_TYPE_TOWN5: return "gimble";
        case E_FRIENDS_TOWN_TYPE_TOWN7: return "quib";
        case E_FRIENDS_TOWN_TYPE_TOWN4: return "zorri";
        case E_FRIENDS_TOWN_TYPE_TOWN6: return "oxa";
        case E_FRIENDS_TOWN_TYPE_TOWN1: return "tobbo";
        case E_FRIENDS_TOWN_TYPE_TOWN3: return "gorp";
        default: return {};
    }
}

int TutorialTask::GetSelectedTown() {
    VXCommon* root = VXCommon::Existing();
    return root ? static_cast<int>(root->selectTown()) : 0;
}

// ---- clicks, panels, guide pages ------------------------------------------------------------

void TutorialTask::OnClicked(engine::Node* objUI, const std::string& strBtnFindObject, const std::string& strBtnName) {
    if (!objUI) return;
    // Narrows the search to the named part first, so that a button of the same name elsewhere
    // under objUI is not pressed.
    if (engine::Node* found = YUUtils::FindGameObject(objUI, strBtnFindObject)) OnClicked(found, strBtnName);
}

void TutorialTask::OnClicked(engine::Node* objUI, const std::string& strBtnName) {
    if (!objUI) return;
    engine::Node* button = YUUtils::FindGameObject(objUI, strBtnName);
    if (!button) return;
    if (auto* relay = button->GetComponent<UIButtonBase>()) relay->OnClickForce();
}

void TutorialTask::SetPanelDepthOrder(engine::Node* objRoot, const std::string& strPanelName, int layer, int depth,
                                      int sortingOrder) {
    // The node and its panel are both found before anything is changed, so a failed lookup leaves
    // the layering untouched. The layer goes to the whole subtree, depth and sorting order to this
    // panel alone.
    if (!objRoot) return;
    engine::Node* found = YUUtils::FindGameObject(objRoot, strPanelName);
    if (!found) return;
    auto* panel = found->GetComponent<engine::UIPanel>();
    if (!panel) return;
    found->SetLayerRecursive(layer);
    panel->SetDepth(depth);
    panel->SetSortingOrder(sortingOrder);
}

// The name is taken by value because the coroutine outlives the call expression: a reference to a
// temporary string could dangle once it suspends.
Routine TutorialTask::ShowTutorialGuide(std::string strPrefabName, int nCurPage, int nMaxPage) {
    if (TutorialManager* manager = TutorialManager::instance())
        co_await manager->ShowTutorialGuide(strPrefabName, nCurPage, nMaxPage);
}

bool TutorialTask::ScreenExists(const std::string& resName) {
    return ResourceManager::LoadTemplate(resName + ".prefab") != nullptr;
}

// Only cleans up and does not stop the calling routine, which has to return by itself. The reason
// goes to the log alone.
void TutorialTask::AbandonTutorial(const char* reason) {
    engine::Log::Info("Tutorial {} ends unplayed: {}", TutorialName(m_eTutoIndex), reason);
    if (TutorialManager* manager = TutorialManager::instance()) {
        manager->ClearUI();
        if (UIDialog* dialog = UIDialog::instance()) dialog->OnCloseUI();
        manager->SetDimming(false);
        manager->UnRegisterTuto(m_eTutoIndex);
        manager->SetTutorialInputLock(false);
    }
}

// ---- the tutorial stage ----------------------------------------------------------------------

void TutorialTask::GameStart() {
    // The engine's generator is seeded from the frame count, which varies, while the puzzle's own
    // generator below gets a fixed seed and so starts from the same state each time.
    engine::Random::Seed(static_cast<uint32_t>(engine::Time::FrameCount()));
    if (TutorialManager* manager = TutorialManager::instance()) manager->SetTutorialInputLock(false);
    StageFlow::Data().SetGameFailedCount(1);
    game::puzzle::KRandom::InitState(123);
    // The puzzle scene loads the selected stage's data, arranges and readies it on entry.
    StageFlow::StartGame();
}

// ---- the town --------------------------------------------------------------------------------

namespace {
// Returns the first record of this kind in list order, skipping null entries, or null without a
// world or a fit. The pointer is borrowed from the world's list and must not be deleted.
WorldObjectInfo* FirstOfSelectedTown(WorldObjectType kind) {
    WorldControl* world = WorldControl::instance();
    if (!world) return nullptr;
    const int town = TutorialTask::GetSelectedTown();
    for (const auto& info : world->GetWorldObjectInfo(kind))
        if (info && static_cast<int>(info->townType()) == town) return info.get();
    return nullptr;
}
}  // namespace

WorldObjectInfo* TutorialTask::FindWorldObjectInfoByType(int eType) {
    (void)eType;  // every caller asks for the visitor object
    return FirstOfSelectedTown(WorldObjectType::VISITOR);
}

int TutorialTask::GetFirstSpecialDecoBuildingID() {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->LoadFirstSpecialDecoBuildingID() : -1;
}

Routine TutorialTask::MoveToPostObjectAsync(float scale, float duration) {
    WorldObjectInfo* post = FirstOfSelectedTown(WorldObjectType::POST);
    // A record proves that the world exists, since the lookup gives null without one; that is why
    // the instance is used below without a test.
    if (!post) co_return;
    const int id = post->objectId();
    auto move = StartRoutine(WorldControl::instance()->GoToWorldObjectAsync(id, scale, duration, Vec2(0, 0)));
    co_await move;
}

Routine TutorialTask::MoveToHeartTreeObjectAsync(float scale, float duration) {
    // The same guard as for the post object: a town without a VISITOR record ends the routine with
    // no camera move.
    WorldObjectInfo* tree = FirstOfSelectedTown(WorldObjectType::VISITOR);
    if (!tree) co_return;
    const int id = tree->objectId();
    auto move = StartRoutine(WorldControl::instance()->GoToWorldObjectAsync(id, scale, duration, Vec2(0, 0)));
    co_await move;
}

Routine TutorialTask::WaitForObjectPickking(int buildingID, float scale, float duration) {
    if (WorldControl* world = WorldControl::instance()) {
        auto move = StartRoutine(world->GoToWorldObjectAsync(buildingID, scale, duration, Vec2(0, 0)));
        // The camera has to arrive before picking starts. Without a world the move is skipped and
        // the pick wait begins directly.
        co_await move;
    }
    if (TutorialManager* manager = TutorialManager::instance()) co_await manager->WaitForPickkingObject(buildingID);
}

Routine TutorialTask::WaitForBuildingUI(int buildingID) {
    const WorldTownRow* row = nullptr;
    // The loop does not stop at a hit, so if an id occurred twice the last row would be used.
    for (const auto& r : WorldTables::Get().town)
        if (r && r->id == buildingID) row = r.get();
    if (!row) co_return;
    // Counts the parts between semicolons: "a;b;c" has two separators and gives 3. A building with
    // a single variation offers no choice, so the settings screen is not opened.
    int parts = 1;
    for (char c : row->variations) parts += c == ';';
    if (parts < 2) co_return;
    if (WorldControl* world = WorldControl::instance())
        world->GetWorldNormalObject(buildingID, [](WorldObject* obj) {
            if (obj) obj->SetSpritePikaCustom(true);
        });
    if (!ScreenExists("ui_buildingsetting")) co_return;
    // The building is set before the screen is created, so that its id is already there when the
    // screen comes up.
    UIBuildingSetting::Initialize(buildingID);
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_MAIN, "ui_buildingsetting",
                                                  E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false);
}

Routine TutorialTask::WaitForBuilding(int buildingID, std::function<void()> onEndCutScene) {
    (void)onEndCutScene;
    if (engine::Node* screen = UIManager::instance()->GetUIObject(E_UI_LAYER_MAIN, "ui_buildingsetting"))
        TutorialManager::ChangeSpriteOrder(screen, "Grid", 1020);
    UIManager::instance()->SetUseSuperPopup(false);
    engine::Log::Info("WaitForBuilding {}", buildingID);
    // The routine lasts as long as BuildPrefab does; without a QuestUtils instance it finishes
    // right here.
    if (QuestUtils* quests = QuestUtils::instance()) co_await quests->BuildPrefab(buildingID);
}

MABREL_COMPONENT(TutorialTask)
