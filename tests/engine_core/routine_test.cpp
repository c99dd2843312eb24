/*
 * Checks when routines resume and what ends them: Recorder's routines append to a log, which the
 * tests compare after stepping frames by hand. StartRoutine runs a routine up to its first real
 * wait, so entries can be there before any frame; the frame numbers in later ones tell which frame
 * resumed it. Other tests end routines by exception, stop, deactivation, destruction or scene
 * change, then look at the log or at Routines::Count().
 */
#include <vector>

#include "engine/core/routine.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

struct Recorder : Component {
    std::vector<std::string> log;

    // Steps(2) started at frame 0 logs begin, frame 1, frame 2, end: the last wait and "end" fall
    // in the same frame.
    Routine Steps(int waits) {
        log.push_back("begin");
        for (int i = 0; i < waits; ++i) {
            co_await NextFrame();
            log.push_back("frame " + std::to_string(Time::FrameCount()));
        }
        log.push_back("end");
    }
    Routine Outer() {
        log.push_back("outer");
        co_await Steps(0);  // never waits: costs no frame
        log.push_back("after inline " + std::to_string(Time::FrameCount()));
        co_await Steps(1);
        log.push_back("outer end");
    }
    Routine DestroyHostThenWait() {
        co_await NextFrame();
        DestroyImmediate(GetNode());
        log.push_back("destroyed host");  // memory stays valid: the routine pins it
        co_await NextFrame();
        log.push_back("never");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Routine WaitFor(RoutineHandle other) {
        co_await other;
        log.push_back("released");
    }
    Routine StopsItself() {
        log.push_back("stop me");
        // The stop doesn't cut the running body short; it takes effect at the wait below, which
        // never resumes.
        StopAllRoutines();
        co_await NextFrame();
        log.push_back("never");
    }
    // The flag is read through the pointer at a later frame, so it must outlive the wait.
    Routine Predicate(bool* flag) {
        co_await Until([flag] { return *flag; });
        log.push_back("predicate " + std::to_string(Time::FrameCount()));
    }
    Routine EndOfFrames() {
        co_await EndOfFrame();
        log.push_back("eof " + std::to_string(Time::FrameCount()));
        co_await EndOfFrame();
        log.push_back("eof " + std::to_string(Time::FrameCount()));
    }
};

}  // namespace

TEST_F(EngineTest, RoutineRunsAtOnceAndInlineChildCostsNoFrame) {
    auto* r = Root()->AddComponent<Recorder>();
    r->StartRoutine(r->Outer());
    // The second "begin" comes from Steps(1), already waiting for its frame when StartRoutine
    // returns.
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer", "begin", "end", "after inline 0", "begin"}));
    Frames(1);
    EXPECT_EQ(r->log.back(), "outer end");
}

TEST_F(EngineTest, RoutineThatDestroysItsOwnHostEndsSilently) {
    auto* r = Root()->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    r->StartRoutine(r->DestroyHostThenWait());
    Frames(1);
    EXPECT_FALSE(ref);
    Frames(3);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(EngineTest, FailingOrStoppedRoutineReleasesItsWaiter) {
    auto* r = Root()->AddComponent<Recorder>();
    auto failing = r->StartRoutine(r->Throws());
    r->StartRoutine(r->WaitFor(failing));
    Frames(3);
    // Throws logs one exception, which TearDown would otherwise count as a failure.
    expectedExceptions = 1;
    EXPECT_EQ(r->log, (std::vector<std::string>{"released"}));

    auto waiting = r->StartRoutine(r->Steps(100));
    r->StartRoutine(r->WaitFor(waiting));
    r->StopRoutine(waiting);
    Frames(2);
    // Steps(100) has put "begin" after the first "released", and two frames can't finish its
    // waits, so this entry comes from the stop.
    EXPECT_EQ(r->log.back(), "released");
}

TEST_F(EngineTest, RoutineStoppedFromInsideItselfEndsAtItsNextWait) {
    auto* r = Root()->AddComponent<Recorder>();
    r->StartRoutine(r->StopsItself());
    Frames(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"stop me"}));
}

TEST_F(EngineTest, DeactivatingTheHostEndsItsRoutinesForGood) {
    Node* node = Root();
    auto* r = node->AddComponent<Recorder>();
    r->StartRoutine(r->Steps(5));
    node->SetActive(false);
    node->SetActive(true);
    Frames(6);
    // Six frames would have covered all five waits, so "begin" alone shows that reactivating the
    // node resumes nothing.
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    node->SetActive(false);
    EXPECT_FALSE(r->StartRoutine(r->Steps(1)));  // none starts on an inactive node
}

TEST_F(EngineTest, PredicateNeverResumesInTheFrameThatSetIt) {
    auto* r = Root()->AddComponent<Recorder>();
    bool flag = true;
    r->StartRoutine(r->Predicate(&flag));
    // The flag is true from the start, yet the routine still waits for the first frame.
    EXPECT_TRUE(r->log.empty());
    Frames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"predicate 1"}));
}

TEST_F(EngineTest, ConsecutiveEndOfFrameWaitsTakeOneFrameEach) {
    auto* r = Root()->AddComponent<Recorder>();
    r->StartRoutine(r->EndOfFrames());
    Frames(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"eof 1", "eof 2"}));
}

TEST_F(EngineTest, SecondsFollowScaledTimeAndZeroWaitsOneFrame) {
    struct Timer : Component {
        int done = 0;
        Routine Wait(double s) {
            co_await Seconds(s);
            ++done;
        }
    };
    auto* t = Root()->AddComponent<Timer>();
    t->StartRoutine(t->Wait(0));
    t->StartRoutine(t->Wait(0.5));
    Frames(1, 0.1f);
    // Only the zero wait is over; the other has 0.1 of its 0.5 seconds.
    EXPECT_EQ(t->done, 1);
    Time::SetScale(0);
    Frames(10, 0.1f);
    EXPECT_EQ(t->done, 1);
    Time::SetScale(1);
    // Ten frames at scale 0 added nothing, so four more of 0.1 bring the total to 0.5.
    Frames(4, 0.1f);
    EXPECT_EQ(t->done, 2);
}

TEST_F(EngineTest, SceneUnloadedWhileRoutinesWaitEndsThemCleanly) {
    Node* node = Root();
    auto* r = node->AddComponent<Recorder>();
    for (int i = 0; i < 5; ++i) r->StartRoutine(r->Steps(100));
    Node* kept = Root("Kept");
    Scenes::KeepAlive(kept);
    auto* survivor = kept->AddComponent<Recorder>();
    survivor->StartRoutine(survivor->Steps(3));
    Scenes::Register("Next", [](Scene&) {});
    Scenes::Load("Next");
    Frames(5);
    EXPECT_EQ(Scenes::ActiveName(), "Next");
    EXPECT_EQ(survivor->log.back(), "end");
    // The survivor finished its three waits; the five others, with 100 waits each, can only be
    // gone because their scene was unloaded.
    EXPECT_EQ(Routines::Count(), 0u);
}
