// The in-game lessons as rows of steps, and the first stage's lesson, which points at the
// stage goal.

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/tutorial/tutorial_ingame.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"

using engine::Routine;
using engine::Vec2;
using engine::Vec3;
using K = LessonStep;

namespace {
// None of these names holds "{0}", so Portrait hands them to the dialog unchanged. Stage 61 alone
// passes names that still have to be formatted with the guide's name.
constexpr const char* kIdle = "img_tutorial_npc_idle";
constexpr const char* kTalk = "img_tutorial_npc_talk";
constexpr const char* kSmile = "img_tutorial_npc_smile";
constexpr const char* kSurprise = "img_tutorial_npc_surprise";
constexpr const char* kWait = "img_tutorial_npc_wait";

// RunStep awaits this speech, so the steps after it run only once the player has confirmed. The
// button stays empty, and the one depth given here goes to both depth arguments of ShowDialog. The
// texts are copied into the record's strings, so a null pointer must not be passed.
LessonStep Say(const char* portrait, int image, const char* key, bool dim = false, int depth = 1000) {
    LessonStep s{K::Speech};
    s.portrait = portrait, s.image = image, s.key = key, s.dim = dim, s.depth = depth;
    return s;
}
// An instruction shown at once during a forced swap: dimmed, without a confirm mark.
LessonStep Instruct(const char* portrait, int image, const char* key) {
    // SpeechNow returns at once, which lets the Swap step after it begin to wait while the text is
    // still up. An awaited Say in its place would first ask for a confirmation. RunStep passes no
    // depth for this kind, so setting one would change nothing.
    LessonStep s{K::SpeechNow};
    s.portrait = portrait, s.image = image, s.key = key, s.dim = true, s.button = "hide";
    return s;
}
// The record keeps the category as a plain number, and BlockHint casts it back to the enum.
LessonStep Hint(game::puzzle::Category c) {
    LessonStep s{K::Hint};
    s.number = static_cast<int>(c);
    return s;
}
// Pages count from 1, and the page comes before the total: 1, 2 is the first page of two.
LessonStep Page(const char* templ, int page, int pages) {
    LessonStep s{K::Guide};
    s.key = templ, s.number = page, s.pages = pages;
    return s;
}
// The offset is in the units of the reference board, not in cells. BoardHoleOffset turns it into
// an overlay position when the step runs, so these rows need no change when the board is moved or
// scaled.
LessonStep Hole(float x, float y, const char* texture) {
    LessonStep s{K::Hole};
    s.at = Vec2(x, y), s.key = texture;
    return s;
}
// RunStep reads cells[0] and cells[1] without looking at the size, so both must be filled. Cells
// are (column, row). If the swap would make no match on the board, RunStep logs that and goes on
// with the next step instead of waiting.
LessonStep Swap(Vec2 a, Vec2 b) {
    LessonStep s{K::Swap};
    s.cells = {a, b};
    return s;
}
LessonStep Pause(float seconds) {
    LessonStep s{K::Pause};
    s.seconds = seconds;
    return s;
}
// RunStep polls for up to ten seconds until all these cells are laid out. After that it copies
// whatever is there, and CreateBoardTile passes over cells the board does not have.
LessonStep Tiles(std::vector<Vec2> cells, bool sweat) {
    LessonStep s{K::Tiles};
    s.cells = std::move(cells), s.sweat = sweat;
    return s;
}
// RunStep does not await the jumps, so the next step follows directly.
LessonStep Fish(int count) {
    LessonStep s{K::Fish};
    s.number = count;
    return s;
}
// OnEnterGame turns board input off, and within the lesson frame only Closing turns it on again
// and reports completion, so each row must end with this step. logReady has an effect only
// together with ready.
LessonStep Close(bool ready = false, bool hideHole = false, bool logReady = false) {
    LessonStep s{K::Close};
    s.ready = ready, s.hideHole = hideHole, s.logReady = logReady;
    return s;
}
const LessonStep kClearAndClose[] = {LessonStep{K::ClearUI}, LessonStep{K::CloseDialog}};

// Each braced group becomes one vector, and the groups are laid end to end in the order given. The
// elements of an initializer_list are const, so the steps are copied rather than moved.
std::vector<LessonStep> Join(std::initializer_list<std::vector<LessonStep>> parts) {
    std::vector<LessonStep> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<LessonStep> ClearClose() { return {std::begin(kClearAndClose), std::end(kClearAndClose)}; }

// Speech, two guide pages, speech: the gimmick lessons whose teaching lies in their content.
struct PagedLesson {
    // These structs are filled by position. Neighbouring texts have the same type, so two of them
    // in the wrong order still compile and show up only in the lesson.
    const char *firstPortrait, *firstKey, *page1, *page2, *lastPortrait, *lastKey;
    int firstImage, lastImage;
};
// Always seven steps: the speech, clear, close the window, page 1 of 2, page 2 of 2, the speech,
// the closing sequence. A lesson with another number of pages cannot use this helper.
std::vector<LessonStep> Paged(const PagedLesson& l) {
    return Join({{Say(l.firstPortrait, l.firstImage, l.firstKey)},
                 ClearClose(),
                 {Page(l.page1, 1, 2), Page(l.page2, 2, 2), Say(l.lastPortrait, l.lastImage, l.lastKey), Close()}});
}

// Speech, one guide page, speech: stages 41 and 201.
std::vector<LessonStep> OnePage(int first, const char* firstKey, const char* page, int last, const char* lastKey) {
    // The portraits are fixed here, wait for the first speech and talk for the last; a lesson that
    // needs others has to write its own row.
    return Join({{Say(kWait, first, firstKey)}, ClearClose(), {Page(page, 1, 1), Say(kTalk, last, lastKey), Close()}});
}

// The forced-swap lessons of stages 4 and 5: speech, guide page, the swap under a hole,
// a pause with the window closed, the last speech, and the ready wait.
struct SwapLesson {
    // hole is an offset on the reference board while from and to are cells, although all three are
    // Vec2. The order of from and to does not matter to the wait.
    const char *firstKey, *page, *texture, *swapKey, *lastKey;
    int firstImage, swapImage, lastImage;
    Vec2 hole, from, to;
    bool logReady;
};
// The hole and the instruction must both be up before Swap, which holds the row until the player
// has made the move. The hole is hidden right after it, so Close is told not to hide it again.
// Close waits until the manager reports ready before it gives input back, as the swap has set the
// board in motion.
std::vector<LessonStep> Swapped(const SwapLesson& l) {
    return Join({{Say(kIdle, l.firstImage, l.firstKey)},
                 ClearClose(),
                 {Page(l.page, 1, 1), Hole(l.hole.x, l.hole.y, l.texture), Instruct(kTalk, l.swapImage, l.swapKey),
                  Swap(l.from, l.to), LessonStep{K::ClearUI}, LessonStep{K::HideHole}, LessonStep{K::CloseDialog},
                  Pause(1.0f), Say(kSmile, l.lastImage, l.lastKey), Close(true, false, l.logReady)}});
}
}  // namespace

// ---- stage 1: the goal and the pink blocks -----------------------------------------------------

Routine TutorialTaskInGame_Stage_1::Lesson() {
    // This lesson is code because its hole follows a HUD node found at run time, while a Hole step
    // can only hold a board offset. The manager may be null; Speech and Closing fetch and test
    // their own.
    TutorialManager* manager = TutorialManager::instance();
    co_await Speech(5000101, "TEXT_TUTO_INGAME_01_01", kTalk, false);
    // The portrait changes before the hole and arrow appear; the next Speech sets the same one
    // again along with its text.
    Portrait(kIdle);
    // The stage goal's counters stand on the HUD's goal board.
    auto* scene = game::puzzle_scene::PuzzleScene::instance;
    // This stays null if the scene, the HUD or the goal board is not found. The hole and arrow are
    // then left out and the speeches still run.
    engine::Node* goal = nullptr;
    if (scene && scene->node().GetScene())
        if (engine::Node* hud = scene->node().GetScene()->FindRoot("GameHUD")) goal = hud->FindDeep("GoalBoard");
    if (goal && manager) {
        // Overlay positions count from the middle of the screen. A point at viewport x 0.75 on a
        // screen 1000 wide gives 750 - 500 = 250.
        const Vec3 p = OverlayPosition(goal->Position());
        manager->ShowCircleHole(Vec2(p.x, p.y + 3), 200);
        if (engine::Node* arrow = manager->AddArrowUI(p + Vec3(70, 0, 0))) arrow->SetLocalRotation(270);
    }
    // The hole and arrow stay up until this speech is confirmed.
    co_await Speech(50102, "TEXT_TUTO_INGAME_01_02", kIdle, true);
    // The darkening has to go before the hint, or the blinking blocks would lie beneath it.
    if (UITutorial* overlay = manager ? manager->uiTutorial() : nullptr) {
        overlay->ClearUI();
        overlay->HidePuzzleHole();
    }
    // The hint starts before the speech, because the speech holds the lesson until it is
    // confirmed.
    BlockHint(static_cast<int>(game::puzzle::Category::Pink));
    co_await Speech(50103, "TEXT_TUTO_INGAME_01_03", kTalk, false);
    co_await Closing(false, false, false);
}

// ---- the first stages --------------------------------------------------------------------------

std::vector<LessonStep> TutorialTaskInGame_Stage_2::Steps() const {
    return {Hint(game::puzzle::Category::Blue), Say(kTalk, 5000201, "TEXT_TUTO_INGAME_02_01"), Close()};
}

// Worked example of the hole: x -124 is 134 left of the reference cell's 10, two pitches of 67, so
// column 4 becomes column 2. y 29 is 35 above -6, about half a pitch, so it falls between rows 5
// and 6, the two cells of the swap.
std::vector<LessonStep> TutorialTaskInGame_Stage_3::Steps() const {
    // The last speech goes to the window still open from the swap instruction.
    return Join(
        {{Hint(game::puzzle::Category::Happiness), Say(kIdle, 5000301, "TEXT_TUTO_INGAME_03_01")},
         ClearClose(),
         {Page("Tutorial_5000303", 1, 1), Hole(-124, 29, "frm_tutorial_dim_14"),
          Instruct(kTalk, 5000305, "TEXT_TUTO_INGAME_03_05"), Swap(Vec2(2, 6), Vec2(2, 5)), LessonStep{K::ClearUI},
          LessonStep{K::HideHole}, Say(kSmile, 5000306, "TEXT_TUTO_INGAME_03_06"), Close(true)}});
}

// The hole's x of -90 lies 100 left of 10, about one and a half pitches, which is midway between
// columns 2 and 3 of the swap.
std::vector<LessonStep> TutorialTaskInGame_Stage_4::Steps() const {
    return Swapped({"TEXT_TUTO_INGAME_04_01", "Tutorial_5000402", "frm_tutorial_dim_01", "TEXT_TUTO_INGAME_04_03",
                    "TEXT_TUTO_INGAME_04_04", 5000401, 5000403, 5000404, Vec2(-90, 27), Vec2(3, 6), Vec2(2, 6), false});
}

std::vector<LessonStep> TutorialTaskInGame_Stage_5::Steps() const {
    // The last speech reuses stage 4's image number.
    return Swapped({"TEXT_TUTO_INGAME_05_01", "Tutorial_5000502", "frm_tutorial_dim_02", "TEXT_TUTO_INGAME_05_03",
                    "TEXT_TUTO_INGAME_05_04", 5000501, 5000503, 5000404, Vec2(10, 28), Vec2(4, 6), Vec2(4, 5), true});
}

// Tiles comes before the dimmed speech so that the copies stand above the darkening while it is
// read. The later hole stays up through the last speech, and Close hides it by its second
// argument.
std::vector<LessonStep> TutorialTaskInGame_Stage_6::Steps() const {
    return Join({{Tiles({Vec2(3, 6), Vec2(6, 6)}, true), Say(kWait, 5000601, "TEXT_TUTO_INGAME_06_01", true)},
                 ClearClose(),
                 {Page("Tutorial_5000602", 1, 1), Hole(-90, 60, "frm_tutorial_dim_13"),
                  Say(kTalk, 5000603, "text_tuto_ingame_06_03", true), Close(false, true)}});
}

// No step clears the copies here; they stay through the speech and go when Closing clears the
// overlay.
std::vector<LessonStep> TutorialTaskInGame_Stage_7::Steps() const {
    return {Tiles({Vec2(1, 6), Vec2(3, 7), Vec2(3, 4), Vec2(6, 6)}, true),
            Say(kTalk, 5000701, "text_tuto_ingame_07_01", true), Close()};
}

std::vector<LessonStep> TutorialTaskInGame_Stage_8::Steps() const {
    return {Say(kTalk, 5000801, "text_tuto_ingame_08_01"), Close()};
}

std::vector<LessonStep> TutorialTaskInGame_Stage_9::Steps() const {
    return {Say(kTalk, 5000901, "text_tuto_ingame_09_01"), Close()};
}

// The same seven steps as Paged, but written out, so a change to Paged does not reach this lesson.
std::vector<LessonStep> TutorialTaskInGame_Stage_11::Steps() const {
    return Join({{Say(kSurprise, 5001101, "TEXT_TUTO_INGAME_11_01")},
                 ClearClose(),
                 {Page("Tutorial_5001102", 1, 2), Page("Tutorial_5001103", 2, 2),
                  Say(kTalk, 5001104, "TEXT_TUTO_INGAME_11_03"), Close()}});
}

// ---- gimmick lessons ------------------------------------------------------------------------------

std::vector<LessonStep> TutorialTaskInGame_Stage_21::Steps() const {
    // The first speech uses stage 11's image number.
    return Join(
        {{Say(kTalk, 5001101, "TEXT_TUTO_INGAME_21_01")},
         ClearClose(),
         {Page("Tutorial_5002102", 1, 1), Hole(111, 61, "frm_tutorial_dim_10"),
          Instruct(kTalk, 5002103, "TEXT_TUTO_INGAME_21_03"), Swap(Vec2(7, 6), Vec2(6, 6)), LessonStep{K::ClearUI},
          LessonStep{K::HideHole}, Say(kSmile, 5002104, "TEXT_TUTO_INGAME_21_04"), Close(true)}});
}

std::vector<LessonStep> TutorialTaskInGame_Stage_41::Steps() const {
    return OnePage(5004101, "TEXT_TUTO_INGAME_41_01", "Tutorial_5004102", 5004103, "TEXT_TUTO_INGAME_41_03");
}

std::vector<LessonStep> TutorialTaskInGame_Stage_201::Steps() const {
    return OnePage(5020101, "TEXT_TUTO_INGAME_201_01", "Tutorial_5020102", 5020103, "TEXT_TUTO_INGAME_201_03");
}

std::vector<LessonStep> TutorialTaskInGame_Stage_101::Steps() const {
    // The copies form a cross: the middle cell (4, 5) and the cells two away from it on each side.
    return Join({{Tiles({Vec2(4, 7), Vec2(2, 5), Vec2(4, 5), Vec2(6, 5), Vec2(4, 3)}, false),
                  Say(kWait, 5010101, "TEXT_TUTO_INGAME_101_01", true, 1010)},
                 ClearClose(),
                 {Page("Tutorial_5010102", 1, 1), Say(kTalk, 5010103, "TEXT_TUTO_INGAME_101_03"), Close()}});
}

// The copies come after the pages because ClearClose would have removed them if they had been made
// with the first speech.
std::vector<LessonStep> TutorialTaskInGame_Stage_151::Steps() const {
    return Join({{Fish(2), Say(kWait, 5015101, "TEXT_TUTO_INGAME_151_01")},
                 ClearClose(),
                 {Page("Tutorial_5015102", 1, 2), Page("Tutorial_5015103", 2, 2),
                  Tiles({Vec2(2, 6), Vec2(6, 6)}, false), Say(kSmile, 5015104, "TEXT_TUTO_INGAME_151_08"), Close()}});
}

// The speeches use the text keys of stage 151, so editing those texts changes both lessons; the
// pages and images are its own.
std::vector<LessonStep> TutorialTaskInGame_Stage_61::Steps() const {
    return Join(
        {{Fish(2), Say("{0}_good", 5006101, "TEXT_TUTO_INGAME_151_01")},
         ClearClose(),
         {Page("Tutorial_5006102", 1, 2), Page("Tutorial_5006103", 2, 2), Tiles({Vec2(2, 6), Vec2(6, 6)}, false),
          Say("{0}_smile", 5006104, "TEXT_TUTO_INGAME_151_08"), Close()}});
}

std::vector<LessonStep> TutorialTaskInGame_Stage_261::Steps() const {
    return Paged({kTalk, "text_tuto_ingame_261_01", "Tutorial_5026102", "Tutorial_5026103", kSmile,
                  "text_tuto_ingame_261_06", 5026101, 5026104});
}
std::vector<LessonStep> TutorialTaskInGame_Stage_1121::Steps() const {
    return Paged({kTalk, "text_tuto_ingame_1121_01", "Tutorial_5112102", "Tutorial_5112103", kSmile,
                  "text_tuto_ingame_1121_07", 5112101, 5112104});
}
std::vector<LessonStep> TutorialTaskInGame_Stage_1661::Steps() const {
    return Paged({kTalk, "text_tuto_ingame_1661_01", "Tutorial_5166102", "Tutorial_5166103", kSmile,
                  "text_tuto_ingame_1661_05", 5166101, 5166104});
}
// The foot, dice and jewel-box lessons show the stage-1121 lesson's images.
std::vector<LessonStep> TutorialTaskInGame_Stage_Foot::Steps() const {
    return Paged({kTalk, "text_tuto_ingame_1371_01", "Tutorial_Foot_A", "Tutorial_Foot_B", kSmile,
                  "text_tuto_ingame_1371_04", 5112101, 5112104});
}
std::vector<LessonStep> TutorialTaskInGame_Stage_Dice::Steps() const {
    return Paged({kSurprise, "text_tuto_ingame_2151_01", "Tutorial_Dice_A", "Tutorial_Dice_B", kWait,
                  "text_tuto_ingame_2151_04", 5112101, 5112104});
}
std::vector<LessonStep> TutorialTaskInGame_Stage_JewelBox::Steps() const {
    return Paged({kTalk, "text_tuto_ingame_2641_01", "Tutorial_JewelBox_A", "Tutorial_JewelBox_B", kSmile,
                  "text_tuto_ingame_2641_04", 5112101, 5112104});
}

// Every lesson class declared in the header has its line here, the untriggered stage 61 included.
MABREL_COMPONENT(TutorialTaskInGame_Stage_1)
MABREL_COMPONENT(TutorialTaskInGame_Stage_2)
MABREL_COMPONENT(TutorialTaskInGame_Stage_3)
MABREL_COMPONENT(TutorialTaskInGame_Stage_4)
MABREL_COMPONENT(TutorialTaskInGame_Stage_5)
MABREL_COMPONENT(TutorialTaskInGame_Stage_6)
MABREL_COMPONENT(TutorialTaskInGame_Stage_7)
MABREL_COMPONENT(TutorialTaskInGame_Stage_8)
MABREL_COMPONENT(TutorialTaskInGame_Stage_9)
MABREL_COMPONENT(TutorialTaskInGame_Stage_11)
MABREL_COMPONENT(TutorialTaskInGame_Stage_21)
MABREL_COMPONENT(TutorialTaskInGame_Stage_41)
MABREL_COMPONENT(TutorialTaskInGame_Stage_101)
MABREL_COMPONENT(TutorialTaskInGame_Stage_151)
MABREL_COMPONENT(TutorialTaskInGame_Stage_201)
MABREL_COMPONENT(TutorialTaskInGame_Stage_261)
MABREL_COMPONENT(TutorialTaskInGame_Stage_1121)
MABREL_COMPONENT(TutorialTaskInGame_Stage_1661)
MABREL_COMPONENT(TutorialTaskInGame_Stage_Foot)
MABREL_COMPONENT(TutorialTaskInGame_Stage_Dice)
MABREL_COMPONENT(TutorialTaskInGame_Stage_JewelBox)
MABREL_COMPONENT(TutorialTaskInGame_Stage_61)
