/*
 * Checks how animation clips drive a small popup tree. The JSON in kClips is loaded into the
 * animation library; ClipPlayer, Animator and SpriteAnimator play from it, and the results are
 * read back from node transforms, active flags, the Tint component and the call log of EventSink.
 * Time moves through Frames(n) at 60 frames to the second, so a frame count divided by 60 gives
 * the clip time reached at speed 1. Listeners collect the names of ended clips and states for
 * comparison.
 */
#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/reflect.h"

using namespace engine;

namespace {

// Receives clip events by name.
struct EventSink : Component {
    // The strings given here are what a clip's "method" key is matched against, so a method, its
    // string and the JSON have to change together. An event whose name is not listed, such as
    // OnAnimEvent in popup_open, calls nothing.
    static void Describe(Type<EventSink>& type) {
        type.Method("OnCardVisible", &EventSink::OnCardVisible).Method("ShowSpineEff", &EventSink::ShowSpineEff);
    }
    // The event's "int" or "string" value arrives as the argument: "int": 3 is logged as "card 3".
    void OnCardVisible(int slot) { log.push_back("card " + std::to_string(slot)); }
    void ShowSpineEff(const std::string& name) { log.push_back("eff " + name); }
    std::vector<std::string> log;
};

// Times are in seconds, and the frame counts in the tests are worked out from them. Moving a key,
// an event or a length means working those counts out again.
const char* kClips = R"({
  "clips": [
    {"name": "popup_open", "length": 1.0,
     "tracks": [
       {"path": "Panel", "property": "scale", "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [1, 1]}]},
       {"path": "Panel/Glow", "property": "active", "keys": [{"t": 0, "v": false}, {"t": 0.5, "v": true}]},
       {"path": "Panel", "property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]}
     ],
     "events": [{"t": 0.25, "method": "OnCardVisible", "int": 3},
                {"t": 0.75, "method": "ShowSpineEff", "string": "sparkle"},
                {"t": 0.8, "method": "OnAnimEvent"}]},
    {"name": "idle", "length": 0.5, "wrap": "loop",
     "events": [{"t": 0.1, "method": "OnCardVisible", "int": 1}]}
  ],
  "frameClips": [{"name": "burst", "frames": ["b0", "b1", "b2"], "fps": 10}]
})";

}  // namespace

using engine::SpriteAnimator;
MABREL_COMPONENT(EventSink)

class ClipTest : public AnimTest {
protected:
    // The tree has to match the track paths, which start at the node holding the player: "Panel"
    // and "Panel/Glow". Panel carries a Tint so that the alpha track has a registered colour to
    // write to. The clips are loaded for each test because TearDown empties the library.
    void SetUp() override {
        AnimTest::SetUp();
        AnimationLibrary::LoadClipFile(kClips);
        node = Root("Popup");
        Node* panel = node->AddChild("Panel");
        panel->AddComponent<Tint>();
        panel->AddChild("Glow");
        sink = node->AddComponent<EventSink>();
        player = node->AddComponent<ClipPlayer>();
        player->onFinished.Add([this](const std::string& name) { finished.push_back(name); });
    }
    Node* node = nullptr;
    EventSink* sink = nullptr;
    ClipPlayer* player = nullptr;
    std::vector<std::string> finished;
};

TEST_F(ClipTest, EventsCallMethodsByNameAndTracksMoveChildren) {
    player->Play("popup_open");
    EXPECT_FLOAT_EQ(node->Find("Panel")->LocalScale().x, 0);  // the first pose at once
    EXPECT_FALSE(node->Find("Panel/Glow")->ActiveSelf());
    // 36 frames are 0.6 s: past the event at 0.25 and the activation at 0.5, short of the event at
    // 0.75.
    Frames(36);
    EXPECT_EQ(sink->log, (std::vector<std::string>{"card 3"}));
    EXPECT_TRUE(node->Find("Panel/Glow")->ActiveSelf());
    Frames(30);
    EXPECT_EQ(sink->log, (std::vector<std::string>{"card 3", "eff sparkle"}));  // the unknown name is harmless
    EXPECT_EQ(finished, (std::vector<std::string>{"popup_open"}));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(node->Find("Panel")->GetComponent<Tint>()->color.a, 1);
}

TEST_F(ClipTest, SpeedMinusOnePlaysFromTheEndWithEventsInReverse) {
    // The second argument names the clip within this player, and onFinished reports that name
    // rather than the clip's own.
    player->AddClip(AnimationLibrary::FindClip("popup_open"), "popup_close");  // an alias at run time
    player->Play("popup_close", -1);
    EXPECT_FLOAT_EQ(node->Find("Panel")->LocalScale().x, 1);
    // Backwards from 1.0, 20 frames reach about 0.67: the event at 0.75 is passed and the one at
    // 0.25 is still ahead.
    Frames(20);
    EXPECT_EQ(sink->log, (std::vector<std::string>{"eff sparkle"}));
    Frames(50);
    EXPECT_EQ(sink->log, (std::vector<std::string>{"eff sparkle", "card 3"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"popup_close"}));
    EXPECT_FLOAT_EQ(node->Find("Panel")->LocalScale().x, 0);
    // An offset starts part way: from the end, 0.5 s in, the first event is already behind.
    sink->log.clear();
    player->Play("popup_open", 1, 0.5f);
    Frames(40);
    EXPECT_EQ(sink->log, (std::vector<std::string>{"eff sparkle"}));
}

// A clip file a bundle carries is refused whole, with a std::runtime_error naming why,
// whatever its shape: never with the JSON library's own error, and never by a number
// turned into a float or an int it does not fit.
TEST(ClipFile, MalformedClipFilesAreRefusedWithWhy) {
    struct Case {
        const char* text;
        const char* message;
    };
    // 1e39 fits a double but not a float, which ends near 3.4e38, and 3e9 is above the largest
    // 32-bit int, 2147483647. 1e999 is too large even for a double, so it fails while the text is
    // parsed.
    const Case cases[] = {
        {"[1]", "not an object"},
        {R"({"clips": 5})", "not a list"},
        {R"({"clips": [7]})", "without a name"},
        {R"({"clips": [{"length": 1}]})", "without a name"},
        {R"({"clips": [{"name": "a", "length": 1e39}]})", "out of range"},
        {R"({"clips": [{"name": "a", "events": [{"t": 0, "method": "M", "int": 3e9}]}]})", "out of range"},
        {R"({"frameClips": [{"name": "f", "frames": [], "fps": 1e999}]})", "number overflow"},
    };
    for (const Case& c : cases) {
        try {
            AnimationLibrary::LoadClipFile(c.text);
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << ": " << e.what();
        } catch (const std::exception& e) {
            // The JSON library's exceptions derive from std::exception but not from
            // std::runtime_error, so one that leaks out lands here. The narrower handler has to
            // stand first, or this one would take both kinds.
            ADD_FAILURE() << c.text << " refused as another kind of error: " << e.what();
        }
    }
    // No fixture empties the library after this test, so it is done here.
    AnimationLibrary::Clear();
}

TEST_F(ClipTest, MissingClipHasLengthZeroAndCompletes) {
    EXPECT_FALSE(player->HasClip("popup_gone"));
    EXPECT_FLOAT_EQ(player->Length("popup_gone"), 0);
    EXPECT_FLOAT_EQ(player->Length("popup_open"), 1);
    // Play returns false for an unknown name, yet the finish is still reported a frame later, so
    // code waiting on onFinished is not left hanging.
    EXPECT_FALSE(player->Play("popup_gone"));
    Frames(1);
    EXPECT_EQ(finished, (std::vector<std::string>{"popup_gone"}));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(ClipTest, LoopingClipFiresItsEventEveryPassAndStopEndsIt) {
    player->Play("idle");
    Frames(61);  // one second: two passes
    // The event falls at 0.1 and 0.6 s; a third would come at 1.1 s, after these 61 frames.
    EXPECT_EQ(sink->log.size(), 2u);
    player->Stop();
    Frames(60);
    EXPECT_EQ(sink->log.size(), 2u);
    // Neither the wrap into the next pass nor Stop counts as a finish.
    EXPECT_TRUE(finished.empty());
}

TEST_F(ClipTest, AnimatorPlaysStatesAtNormalisedAndFixedTimes) {
    auto* animator = node->AddComponent<Animator>();
    // After the name and clip come the speed, the loop flag and the state to go on to at the end.
    animator->AddState({"GlowAnim", AnimationLibrary::FindClip("popup_open"), 2, false, "Idle"});
    animator->AddState({"Idle", AnimationLibrary::FindClip("idle"), 1, true, {}});
    std::vector<std::string> ended;
    animator->onStateFinished.Add([&](const std::string& s) { ended.push_back(s); });
    // Event times are in clip seconds and are not divided by the state's speed of 2.
    EXPECT_FLOAT_EQ(animator->FirstEventTime("GlowAnim"), 0.25f);
    EXPECT_FLOAT_EQ(animator->FirstEventTime("Idle"), 0.1f);
    animator->Play("GlowAnim", 0.5f);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "GlowAnim");
    EXPECT_FLOAT_EQ(animator->CurrentClipLength(), 1);
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 0.5f);  // at speed 2
    EXPECT_EQ(sink->log, std::vector<std::string>{});       // 0.25 lay behind the start
    // The half second of clip left at speed 2 takes 15 frames, so these end the state and move on
    // to Idle.
    Frames(20);
    EXPECT_EQ(ended, (std::vector<std::string>{"GlowAnim"}));
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Fixed time is clip time too: 0.9 s of a 1 s clip is 0.9 normalised, whatever the speed.
    animator->PlayInFixedTime("GlowAnim", 0.9f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.9f, 1e-5);
    animator->Play("NoSuchState");
    Frames(1);
    EXPECT_EQ(ended.back(), "NoSuchState");
}

TEST_F(ClipTest, FrameClipShowsFramesAndItsCompletionMayPoolItsOwnNode) {
    Node* block = Root("Block");
    auto* tint = block->AddComponent<Tint>();
    auto* sprite = block->AddComponent<SpriteAnimator>();
    int completions = 0;
    // The handler switches off the node its own animator sits on, so the animator has to cope with
    // that in the middle of its step. The running count tells which name to expect.
    sprite->SetCompletionHandler(Callback<const std::string&>(sprite, [&, block](const std::string& name) {
        EXPECT_EQ(name, completions == 0 ? "burst" : "no_such_clip");
        ++completions;
        block->SetActive(false);  // back to the pool from inside the handler
    }));
    EXPECT_FLOAT_EQ(sprite->ClipLength("burst"), 0.3f);
    sprite->Play("burst");
    EXPECT_EQ(tint->frame, "b0");
    Frames(7);
    EXPECT_EQ(tint->frame, "b1");
    Frames(20);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tint->frame, "b2");
    block->SetActive(true);
    // Switching the node on again neither replays the ended clip nor reports it a second time.
    Frames(20);
    EXPECT_EQ(completions, 1);
    sprite->Play("no_such_clip");  // completes in the next step
    Frames(1);
    EXPECT_EQ(completions, 2);
}
