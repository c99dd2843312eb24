/*
 * Checks skeleton playback on a three-bone rig parsed from kRig. SkeletonAnimation advances its
 * AnimationState each frame and poses the Skeleton, and the tests read back track entries, bone
 * transforms, bounds and skin parts. The fixture listens to the state's onComplete and onEvent and
 * keeps what they report in order. A last test feeds broken rigs to the parser and looks for the
 * reason in the error text.
 */
#include "engine/anim/skeleton.h"
#include "anim_fixture.h"

using namespace engine;

namespace {

// Bones and slots are reached by index in the tests, so their order matters: bone 1 is body, bone
// 2 is arm, slot 0 is body and slot 1 is hat. "jump" gives no duration and takes 0.4 s from its
// last key; "pose" has no keys and lasts 0.
const char* kRig = R"({
  "name": "bear",
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 10},
            {"name": "arm", "parent": "body", "x": 20}],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"},
            {"name": "hat", "bone": "body", "attachment": "hat"}],
  "skins": {
    "default": {"body": {"body": {"image": "bear_body", "width": 40, "height": 20}},
                "hat": {"hat": {"image": "hat_plain", "y": 15, "width": 10, "height": 10}}},
    "winter": {"hat": {"hat": {"image": "hat_wool", "y": 20, "width": 20, "height": 10}}}
  },
  "animations": {
    "walk": {"duration": 0.5,
             "bones": {"arm": {"rotate": [{"t": 0, "v": 0}, {"t": 0.5, "v": 90}]}},
             "events": [{"t": 0.25, "name": "step", "int": 1}]},
    "jump": {"bones": {"body": {"translate": [{"t": 0, "v": [0, 0]}, {"t": 0.4, "v": [0, 30]}]}}},
    "pose": {}
  }
})";

}  // namespace

class SkeletonTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        AnimationLibrary::AddSkeleton("bear", SkeletonData::Parse(kRig));
        spine = Root("Bear")->AddComponent<SkeletonAnimation>();
        spine->SetData(AnimationLibrary::FindSkeleton("bear"));
        spine->State()->onComplete.Add([this](TrackEntry& e) { completions.push_back(e.Name()); });
        // The event name and its int are joined, so "step" with 1 is kept as "step1".
        spine->State()->onEvent.Add(
            [this](TrackEntry&, const SkeletonEvent& e) { events.push_back(e.name + std::to_string(e.intValue)); });
    }
    SkeletonAnimation* spine = nullptr;
    std::vector<std::string> completions, events;
};

TEST_F(SkeletonTest, TrackEntryCompletionSemantics) {
    EXPECT_TRUE(spine->HasAnimation("walk"));
    EXPECT_FLOAT_EQ(spine->AnimationDuration("jump"), 0.4f);
    auto walk = spine->SetAnimation(0, "walk", true);
    EXPECT_FALSE(walk->IsComplete());  // fresh
    Frames(20);
    EXPECT_FALSE(walk->IsComplete());
    EXPECT_EQ(events, (std::vector<std::string>{"step1"}));
    Frames(11);
    EXPECT_TRUE(walk->IsComplete());  // after the first pass of a loop
    // 61 frames are just over 1 s, two passes of the 0.5 s walk, with the step event at 0.25 and
    // 0.75 s.
    Frames(30);
    EXPECT_EQ(completions, (std::vector<std::string>{"walk", "walk"}));  // after every pass, with the name
    EXPECT_EQ(events.size(), 2u);

    auto pose = spine->SetAnimation(0, "pose", false);
    EXPECT_TRUE(pose->IsComplete());  // length 0: complete at once
    // An unknown name still gives a usable entry, already complete, so a caller may ask IsComplete
    // without a null check. The track keeps playing what it had.
    auto missing = spine->SetAnimation(0, "fly", false);
    EXPECT_TRUE(missing->IsComplete());           // nothing to wait for
    EXPECT_EQ(spine->State()->Current(0), pose);  // and nothing changed
    EXPECT_FALSE(spine->HasAnimation("fly"));
    EXPECT_FLOAT_EQ(spine->AnimationDuration("fly"), 0);
}

TEST_F(SkeletonTest, CompletionHandlerSetsTheNextClipAndQueuedClipsFollow) {
    // The new clip is set from inside the completion callback of the old one, so the state has to
    // allow its track to be replaced while it is reporting.
    spine->State()->onComplete.Add([this](TrackEntry& e) {
        if (e.Name() == "jump") spine->SetAnimation(0, "walk", true);
    });
    spine->SetAnimation(0, "jump", false);
    Frames(25);
    EXPECT_EQ(spine->State()->Current(0)->Name(), "walk");
    spine->SetAnimation(0, "walk", false);
    auto next = spine->AddAnimation(0, "jump", false);
    // The walk ends after 30 frames and the queued jump takes over. The count has to stay well
    // below the jump's own end, 24 frames later, where the handler above would put walk back.
    Frames(31);
    EXPECT_EQ(spine->State()->Current(0), next);
}

TEST_F(SkeletonTest, AdvancesHiddenAndHeadlessButNotWhenAnimationIsOff) {
    spine->rendererEnabled = false;
    auto entry = spine->SetAnimation(0, "jump", false);
    Frames(30);
    EXPECT_TRUE(entry->IsComplete());
    // The body bone rests at y 10 and the last jump key adds 30. The end pose is held after the
    // clip completes.
    EXPECT_NEAR(spine->GetSkeleton()->BonePoses()[1].world.origin.y, 40, 1e-4);
    spine->animationEnabled = false;
    entry = spine->SetAnimation(0, "jump", false);
    Frames(30);
    EXPECT_FALSE(entry->IsComplete());
    spine->UpdateBy(0.5f);  // an explicit update still works
    EXPECT_TRUE(entry->IsComplete());
}

TEST_F(SkeletonTest, UpdateByZeroPosesClearStateResetsAndSkinsSwapParts) {
    auto walk = spine->SetAnimation(0, "walk", false);
    // The time is written straight into the entry, and an update by zero then poses the skeleton
    // there without moving on.
    walk->time = 0.5f;
    spine->UpdateBy(0);
    auto& arm = spine->GetSkeleton()->BonePoses()[2];
    EXPECT_NEAR(arm.world.x.y, 1, 1e-5);  // rotated by 90 degrees
    spine->ClearState();
    EXPECT_EQ(spine->State()->Current(0), nullptr);
    // With the track cleared the arm is back in its rest pose, its x axis pointing along world x.
    EXPECT_NEAR(spine->GetSkeleton()->BonePoses()[2].world.x.x, 1, 1e-5);

    Bounds plain = spine->GetBounds();
    // The body image is 40 wide and centred on x 0, so its left edge is at -20.
    EXPECT_FLOAT_EQ(plain.min.x, -20);
    EXPECT_FLOAT_EQ(plain.max.y, 30);  // the hat: 10 + 15 + 5
    EXPECT_TRUE(spine->SetSkin("winter"));
    EXPECT_EQ(spine->GetSkeleton()->Attachment(1)->image, "hat_wool");
    EXPECT_EQ(spine->GetSkeleton()->Attachment(0)->image, "bear_body");  // from the default skin
    // The winter hat sits higher: 10 for the bone, 20 for its offset and 5 for half its height.
    EXPECT_FLOAT_EQ(spine->GetBounds().max.y, 35);
    // A skin that does not exist is refused and the current one stays on.
    EXPECT_FALSE(spine->SetSkin("summer"));
    EXPECT_EQ(spine->GetSkeleton()->SkinName(), "winter");

    spine->SetMaterialColor("_Color", {2.5f, 1, 1, 1});
    spine->SetMaterialColor("_Black", {0.2f, 0, 0, 0});
    // A red of 2.5 reads back as 2: the colour is capped there.
    EXPECT_FLOAT_EQ(spine->MaterialColor("_Color").r, 2);
    EXPECT_FLOAT_EQ(spine->MaterialColor("_Black").r, 0.2f);
}

TEST(SkeletonData, MalformedRigsAreRefusedWithWhereAndWhy) {
    struct Case {
        const char* text;
        const char* message;
    };
    // In the last case 3e38 still fits a float, whose limit is near 3.4e38, so it is the 1e39 of
    // the second bone that has to be refused.
    const Case cases[] = {
        {"{\n\"bones\": [\n{\"name\": }]}", "line 3"},
        {R"({"bones": [{"name": "a", "parent": "b"}]})", "parent must come before"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "slot 's'"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"z": {}}}}})", "unknown bone 'z'"},
        {R"({"bones": [{"name": "a", "x": 1e999}]})", "number overflow"},  // beyond a double
        {R"({"bones": [{"name": "a", "rotation": 3e38}, {"name": "b", "x": 1e39}]})",
         "out of range"},  // beyond a float
    };
    for (const Case& c : cases) {
        try {
            SkeletonData::Parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            // Only std::runtime_error is caught, so an error of another type fails the test by
            // escaping the loop.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
