// The stage editor's scene: the board of the game with its pool and effects, seen by its own
// camera, and the editor's screen over it on a camera of its own.
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/audio.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/ui/template.h"
#include "game/app/sound_manager.h"
#include "game/core/pools.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_content.h"
#include "game/tools/common/tool_scene.h"
#include "game/ui/ui_anim_widgets.h"

namespace tools::stage {

namespace {

constexpr float kDesignHalfHeight = 320;

void BuildStageTool(engine::Scene& scene) {
    game::puzzle_scene::PuzzleContent::Load();
    engine::Node* cameraNode = scene.CreateRoot("Main Camera");
    cameraNode->SetLocalPosition(engine::Vec3(0, 0, -1000));
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(kDesignHalfHeight);
    camera->SetClearColor(engine::Color(0.16f, 0.12f, 0.22f, 1));
    camera->SetDepth(-10);
    camera->SetCullingMask(engine::Layers::kEverything & ~engine::Layers::Bit(kToolUILayer));

    // The board's sounds play through the game's sound manager during a play test.
    if (!SoundManager::Exists()) scene.CreateRoot("SoundManager")->AddComponent<SoundManager>()->Init();

    scene.CreateRoot("GamePool")->AddComponent<GamePool>();
    scene.CreateRoot("SinGenerator")->AddComponent<SinGenerator>();

    engine::Node* game = scene.CreateRoot("GameControl");
    auto* board = game->AddComponent<game::puzzle::GameUIControl>();
    auto* control = game->AddComponent<game::puzzle::GameControl>();
    game->AddComponent<engine::AudioSource>();
    control->stageEditorPresent = true;
    control->InputEnabled = false;
    control->SetGameUI(board);
    control->SetViewCamera(camera);
    control->pointer = [] {
        return game::puzzle::GameControl::Pointer{engine::Input::GetMouseButton(0), engine::Input::MousePosition()};
    };
    board->_mainCamera = engine::Ref<engine::Node>(cameraNode);
    board->stageEditorList = true;
    control->missionControl.inStageEditor = true;

    engine::Node* effects = scene.CreateRoot("StageEffects");
    effects->SetLocalPosition(engine::Vec3(60, 40, -300));
    game::puzzle::BuildStageEffects(*effects, *board);

    // The editor's screen, drawn over the board by a camera that sees only it.
    engine::Node* ui = BuildToolUIRoot(scene);
    if (engine::Node* editor = engine::Templates::Instantiate("ToolStageEditor", ui))
        editor->SetLayerRecursive(kToolUILayer);
}

const bool kRegistered = [] {
    ToolScenes::Register("stage", BuildStageTool);
    return true;
}();

}  // namespace

}  // namespace tools::stage
