/*
 * Checks tweens made in code through Tweens, the tween components that sit on a node, the particle
 * emitter and the bounce curves. The tests start an effect, step it with Frames(n) at 60 frames to
 * the second, and compare positions, colours and completion counts with values worked out from the
 * durations. The AnimTest fixture supplies the Tint component whose registered colour the colour
 * tweens write to, and clears the remaining tweens after each test.
 */
#include "anim_fixture.h"
#include "engine/anim/particles.h"
#include "engine/anim/tween_component.h"

using namespace engine;

namespace {

struct Waiter : Component {
    std::vector<std::string> log;
    // The pointer is taken by value so that the coroutine's own frame holds it while suspended.
    // The line after the wait runs whether the tween completed or was killed, so the log counts
    // waits that ended, not successes.
    Routine Await(TweenPtr t) {
        co_await t->Wait();
        log.push_back("released " + std::to_string(Time::FrameCount()));
    }
};

}  // namespace

TEST_F(AnimTest, TweenCompletesExactlyOnceWhicheverWayItEnds) {
    struct Case {
        const char* name;
        std::function<void(TweenPtr)> act;  // applied after two frames
        int completions;
        // A negative value means the node stays where it was when the action was applied.
        float x;  // where the node ends
    };
    const Case cases[] = {
        {"runs out", [](TweenPtr) {}, 1, 10},
        {"complete now", [](TweenPtr t) { t->Complete(); }, 1, 10},
        {"complete twice, then kill", [](TweenPtr t) { t->Complete(), t->Complete(), t->Kill(); }, 1, 10},
        {"kill", [](TweenPtr t) { t->Kill(); }, 0, -1},  // stays where it was
        {"kill completing", [](TweenPtr t) { t->Kill(true); }, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Root();
        int done = 0;
        // Linear easing keeps the sums simple: two frames of a 0.5 s move to 10 give about 0.67,
        // above 0 and far from the end, so the action falls in mid run.
        auto t = Tweens::LocalMove(node, {10, 0, 0}, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { ++done; });
        Frames(2);
        float before = node->LocalPosition().x;
        EXPECT_GT(before, 0);
        c.act(t);
        if (c.act && c.completions == 1 && std::string(c.name) != "runs out") EXPECT_EQ(done, 1);  // inside the call
        Frames(60);
        // The second look, well after the natural end at 30 frames, catches a completion that
        // comes late or twice.
        EXPECT_EQ(done, c.completions);
        EXPECT_FLOAT_EQ(node->LocalPosition().x, c.x < 0 ? before : c.x);
        EXPECT_FALSE(t->IsActive());
        DestroyImmediate(node);
    }
}

TEST_F(AnimTest, TweenDelayRetargetAndReverse) {
    Node* node = Root();
    int done = 0;
    auto t =
        Tweens::LocalMove(node, {10, 0, 0}, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f)->OnComplete([&] { ++done; });
    // The delay of 0.5 s is 30 frames, so after 29 the node has not moved.
    Frames(29);  // the delay only
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0);
    Frames(1);
    Frames(30);  // half way
    EXPECT_NEAR(node->LocalPosition().x, 5, 0.01);
    // The new run starts at (5, 0) and heads for (5, 20) over one second. The delay does not apply
    // again: 30 frames later y is already at 10.
    t->Retarget({5, 20, 0, 0}, 1.0f);  // from where it stands to the new end
    Frames(30);
    EXPECT_NEAR(node->LocalPosition().y, 10, 0.01);
    EXPECT_NEAR(node->LocalPosition().x, 5, 0.01);
    // Half a second has been played, so going back takes the same 30 frames. Reaching the start
    // counts as completing.
    t->PlayBackwards();
    Frames(30);
    EXPECT_EQ(done, 1);  // back at the start of the retargeted run
    EXPECT_NEAR(node->LocalPosition().y, 0, 0.01);
}

TEST_F(AnimTest, TweenOutlivesPoolingButDiesWithItsTargetAndReleasesWaiters) {
    Node* pooled = Root("Pooled");
    Node* doomed = Root("Doomed");
    auto* waiter = Root("Host")->AddComponent<Waiter>();
    int done = 0;
    auto a = Tweens::Move(pooled, {4, 0, 0}, 0.1f)->OnComplete([&] { ++done; });
    auto b = Tweens::Move(doomed, {4, 0, 0}, 1.0f)->OnComplete([&] { ++done; });
    // With 5 s to run, this tween cannot end by itself within the 11 frames of the test, so its
    // wait can end only through Kill.
    auto killed = Tweens::Value(0, 1, 5.0f, [](float) {});
    waiter->StartRoutine(waiter->Await(b));
    waiter->StartRoutine(waiter->Await(killed));
    pooled->SetActive(false);  // back in its pool: the tween runs on
    Frames(1);
    Destroy(doomed);
    killed->Kill();
    Frames(10);
    // The count comes from the pooled node's tween alone; the one whose target was destroyed ends
    // without calling OnComplete.
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(pooled->Position().x, 4);
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(waiter->log.size(), 2u);  // both waits ended, though neither tween completed
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(AnimTest, UnscaledTweensRunWhileTimeIsStopped) {
    Node* node = Root();
    Time::SetScale(0);
    Tweens::LocalMove(node, {1, 0, 0}, 0.5f)->SetUnscaled();
    auto scaled = Tweens::Scale(node, {2, 2, 2}, 0.5f);
    // 40 frames are about 0.67 s of real step, enough for the unscaled 0.5 s tween, while the
    // scaled one gets no time and stays at its start.
    Frames(40);
    // The scale is static, so it goes back to 1 here, ahead of the checks, and does not stay at 0
    // for what runs next.
    Time::SetScale(1);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1);
    EXPECT_TRUE(scaled->IsActive());
}

TEST_F(AnimTest, ColourAndAlphaTweensReachRegisteredProperties) {
    auto* tint = Root()->AddComponent<Tint>();
    Tweens::Color(tint, {1, 0, 0, 1}, 0.1f);
    // Both tweens run together on one tint and aim at different alphas, 1 and 0.25. The fade, made
    // second, has to be the one whose alpha remains.
    Tweens::Fade(tint, 0.25f, 0.1f);
    Frames(10);
    EXPECT_FLOAT_EQ(tint->color.g, 0);
    EXPECT_FLOAT_EQ(tint->color.a, 0.25f);
}

TEST_F(AnimTest, TweenComponentAddedAtRunTimeStartsAtOnceReversesFromItsFinishAndRemovesItself) {
    Node* node = Root();
    auto* tint = node->AddComponent<Tint>();
    tint->color.a = 0;
    // The fade starts from the alpha the tint has now, 0, which is also where the reverse run
    // ends.
    auto* fade = TweenAlpha::Begin(node, 0.5f, 1.0f);
    EXPECT_TRUE(fade->Enabled());
    EXPECT_FLOAT_EQ(fade->Duration(), 0.5f);
    int finishes = 0;
    // The callback first turns the tween round and the next time destroys it from inside its own
    // call. The fade pointer is copied into the callback and dangles after the second finish, so
    // the last check asks the node instead.
    fade->onFinished.Add(Callback<>(fade, [&, fade] {
        if (++finishes == 1) return fade->PlayReverse();
        DestroyImmediate(fade);
    }));
    Frames(31);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(fade->Enabled());  // playing back
    Frames(31);
    EXPECT_EQ(finishes, 2);
    EXPECT_FLOAT_EQ(tint->color.a, 0);
    EXPECT_EQ(node->GetComponent<TweenAlpha>(), nullptr);
}

// A ping-pong tween reaches its end in one duration and its start in the next, without end.
TEST_F(AnimTest, PingPongTweenGoesAllTheWayThereAndBackEachDuration) {
    Node* node = Root();
    auto* wobble = node->AddComponent<TweenRotation>();
    wobble->from = -6, wobble->to = 6, wobble->duration = 0.5f;
    wobble->style = static_cast<int>(TweenStyle::PingPong);
    int finishes = 0;
    wobble->onFinished.Add(Callback<>(wobble, [&] { ++finishes; }));
    wobble->ResetToBeginning();
    wobble->PlayForward();
    struct Step {
        int frames;
        float rotation;
    };
    // The way from -6 to 6 takes 30 frames, so 15 reach the middle at 0 and 15 more the end. The
    // two steps of 30 go from one end straight to the other.
    for (const Step s : {Step{15, 0}, Step{15, 6}, Step{15, 0}, Step{15, -6}, Step{30, 6}, Step{30, -6}}) {
        Frames(s.frames);
        EXPECT_NEAR(node->LocalRotation(), s.rotation, 0.05f);
    }
    EXPECT_TRUE(wobble->Enabled());
    // Turning round at an end is not a finish, so onFinished stays silent however long the tween
    // runs.
    EXPECT_EQ(finishes, 0);
}

TEST_F(AnimTest, AnchorOffsetTweenStartsFromTheOffsetAndWithNoTimeJumpsToItsEnd) {
    struct Offset : Component {
        Vec2 offset{4, -2};
    };
    // A static guard registers the property once, even if the test is repeated in the same
    // process.
    static bool registered = [] {
        Properties::Register<Offset>(
            "anchorOffset", [](Offset& o) { return Vec4(o.offset, 0, 0); },
            [](Offset& o, Vec4 v) { o.offset = Vec2(v.x, v.y); });
        return true;
    }();
    (void)registered;
    struct Case {
        float duration;
        bool runs;  // still playing right after Begin
    };
    // A duration of zero or less leaves nothing to play: Begin puts the widget at its end and the
    // component is already disabled when it returns.
    for (const Case c : {Case{0.5f, true}, Case{0, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.duration);
        Node* node = Root();
        auto* widget = node->AddComponent<Offset>();
        auto* slide = TweenAnchorOffset::Begin(node, c.duration, Vec2(40, 20));
        // The start is read from the widget's own offset, also when there is no time to play it.
        EXPECT_EQ(slide->from, Vec2(4, -2));
        EXPECT_EQ(slide->Enabled(), c.runs);
        EXPECT_EQ(widget->offset, c.runs ? Vec2(4, -2) : Vec2(40, 20)) << "no time: the end at once";
        Frames(1);
        if (c.runs) EXPECT_GT(widget->offset.x, 4);
        Frames(40);
        EXPECT_EQ(widget->offset, Vec2(40, 20));
        EXPECT_FALSE(slide->Enabled());
        DestroyImmediate(node);
    }
}

TEST_F(AnimTest, ParticlesBurstFallAndDieWithNoDisplay) {
    auto* fx = Root()->AddComponent<ParticleEmitter>();
    fx->burst = 20;
    fx->rate = 60;
    fx->duration = 0.5f;
    fx->lifetime = 1;
    fx->Play();
    // The burst is there as soon as Play returns, before a frame has passed.
    EXPECT_EQ(fx->Particles().size(), 20u);
    Frames(30);
    EXPECT_FALSE(fx->IsEmitting());
    EXPECT_NEAR(static_cast<float>(fx->Particles().size()), 50, 1);  // the burst and half a second at 60/s
    EXPECT_LT(fx->Particles().front().color.a, 1);                   // fading on the way
    // The last particles are born near 0.5 s and live 1 s, so they are gone by 1.5 s; 91 frames in
    // all are about 1.52 s.
    Frames(61);
    EXPECT_FALSE(fx->IsAlive());
}

// The bounce curves mirror each other: the one that ends on its bounce starts with small hops
// and lands on its target once, at the end; both are known by name in templates and clips.
TEST_F(AnimTest, BounceInHopsFirstAndMirrorsBounceOut) {
    // The mirror rule is In(t) = 1 - Out(1 - t), so the pair at 0.2 compares with the other curve
    // at 0.8.
    for (float t : {0.05f, 0.2f, 0.5f, 0.8f, 0.95f})
        EXPECT_NEAR(Evaluate(Ease::InBounce, t), 1 - Evaluate(Ease::OutBounce, 1 - t), 1e-6f) << t;
    // At the middle the two bounds are one another's mirror, 0.25 and 1 - 0.25, and swapping the
    // two curves would break both.
    EXPECT_LT(Evaluate(Ease::InBounce, 0.5f), 0.25f);
    EXPECT_GT(Evaluate(Ease::OutBounce, 0.5f), 0.75f);
    // The ends are compared exactly, without a tolerance, so a tween with this curve starts and
    // lands precisely on its values.
    EXPECT_EQ(Evaluate(Ease::InBounce, 0), 0);
    EXPECT_EQ(Evaluate(Ease::InBounce, 1), 1);
    EXPECT_EQ(EaseByName("InBounce"), Ease::InBounce);
    EXPECT_EQ(EaseByName("OutBounce"), Ease::OutBounce);
}
