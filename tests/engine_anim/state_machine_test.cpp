#include "engine/fsm/state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::fsm;

namespace {

enum Signal { kGo = kUserSignal, kNested, kPing, kUnknown, kSelf };

// A small turn-like machine: Playing (parent) with A, B and C below it, and C2 under C.
// Every handler writes what it sees to a log, with the current state as seen from inside.
class Machine {
public:
    Machine() {
        playing = fsm.CreateState("Playing", nullptr, this, &Machine::Playing);
        a = fsm.CreateState("A", playing, this, &Machine::A);
        b = fsm.CreateState("B", playing, this, &Machine::B);
        c = fsm.CreateState("C", playing, this, &Machine::C);
        c2 = fsm.CreateState("C2", c, this, &Machine::C2);
    }

    void Note(const char* state, const Event& e) {
        static const char* kNames[] = {"", "init", "entry", "exit"};
        std::string what = e.signal < kUserSignal ? kNames[e.signal] : "sig" + std::to_string(e.signal);
        log.push_back(std::string(state) + ":" + what + "@" + fsm.CurrentName());
    }

    Reply Playing(const Event& e) {
        Note("Playing", e);
        if (e.signal == kInitSignal) fsm.Transition(a);
        return e.signal < kUserSignal ? Reply::Handled : Reply::Unhandled;
    }
    Reply A(const Event& e) {
        Note("A", e);
        switch (e.signal) {
            case kGo:
                // Transition, then re-dispatch: the new state handles the same event.
                fsm.Transition(b);
                log.push_back("after transition current=" + fsm.CurrentName());
                fsm.Dispatch(e);
                log.push_back("after nested dispatch");
                return Reply::Handled;
            case kSelf: fsm.Transition(a); return Reply::Handled;
            default: return e.signal < kUserSignal ? Reply::Handled : Reply::Unhandled;
        }
    }
    Reply B(const Event& e) {
        Note("B", e);
        if (e.signal == kGo) {
            fsm.Transition(c);
            return Reply::Handled;
        }
        return e.signal < kUserSignal ? Reply::Handled : Reply::Unhandled;
    }
    Reply C(const Event& e) {
        Note("C", e);
        if (e.signal == kEntrySignal && dispatchOnEntryOfC) fsm.Dispatch(kNested);
        if (e.signal == kInitSignal) fsm.Transition(c2);
        if (e.signal == kNested) {
            fsm.Transition(a);
            return Reply::Handled;
        }
        return e.signal < kUserSignal ? Reply::Handled : Reply::Unhandled;
    }
    Reply C2(const Event& e) {
        Note("C2", e);
        if (e.signal == kPing) return Reply::Handled;
        return e.signal < kUserSignal ? Reply::Handled : Reply::Unhandled;
    }

    StateMachine fsm;
    State *playing, *a, *b, *c, *c2;
    bool dispatchOnEntryOfC = false;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(StateMachine, StartWalksEntriesAndInitsDownToTheInitialLeaf) {
    Machine m;
    EXPECT_EQ(m.fsm.Current(), m.fsm.Top());
    m.fsm.Start(m.playing);
    EXPECT_EQ(m.log, (Log{"Playing:entry@Playing", "Playing:init@Playing", "A:entry@A", "A:init@A"}));
    EXPECT_EQ(m.fsm.Current(), m.a);
    EXPECT_TRUE(m.fsm.IsIn(m.playing));
    EXPECT_FALSE(m.fsm.IsIn(m.b));
}

TEST(StateMachine, TransitionInsideAHandlerIsCurrentAtOnceAndNestedDispatchEndsFirst) {
    Machine m;
    m.fsm.Start(m.playing);
    m.log.clear();
    EXPECT_TRUE(m.fsm.Dispatch(kGo));
    EXPECT_EQ(m.log, (Log{
                         "A:sig4@A", "A:exit@A", "B:entry@B", "B:init@B", "after transition current=B",
                         "B:sig4@B",  // the re-dispatch reaches the new state
                         "B:exit@B", "C:entry@C", "C:init@C", "C2:entry@C2", "C2:init@C2",
                         "after nested dispatch",  // only now does the outer handler go on
                     }));
    EXPECT_EQ(m.fsm.Current(), m.c2);
}

TEST(StateMachine, ExitsClimbToTheCommonAncestorOnly) {
    Machine m;
    m.fsm.Start(m.playing);
    m.fsm.Transition(m.c);  // lands in C2 through C's init
    m.log.clear();
    m.fsm.Transition(m.b);
    EXPECT_EQ(m.log, (Log{"C2:exit@C2", "C:exit@C", "B:entry@B", "B:init@B"}));  // Playing is neither left nor entered
    m.log.clear();
    m.fsm.Transition(m.b);  // to itself: leave and enter again
    EXPECT_EQ(m.log, (Log{"B:exit@B", "B:entry@B", "B:init@B"}));
}

TEST(StateMachine, UnhandledSignalsClimbToTheParentsAndAreDropped) {
    Machine m;
    m.fsm.Start(m.playing);
    m.fsm.Transition(m.c);
    m.log.clear();
    EXPECT_FALSE(m.fsm.Dispatch(kUnknown));
    EXPECT_EQ(m.log, (Log{"C2:sig7@C2", "C:sig7@C2", "Playing:sig7@C2"}));
    EXPECT_EQ(m.fsm.Current(), m.c2);
    EXPECT_TRUE(m.fsm.Dispatch(kPing));
    // A signal a child does not handle reaches the parent that transitions: the exits start at the leaf.
    m.log.clear();
    EXPECT_TRUE(m.fsm.Dispatch(kNested));
    EXPECT_EQ(m.log, (Log{"C2:sig5@C2", "C:sig5@C2", "C2:exit@C2", "C:exit@C", "A:entry@A", "A:init@A"}));
}

TEST(StateMachine, ADispatchFromAnEntryHandlerWinsOverTheOuterTransition) {
    Machine m;
    m.fsm.Start(m.playing);
    m.dispatchOnEntryOfC = true;
    m.log.clear();
    m.fsm.Transition(m.c);
    // C's entry sends kNested, which C handles by going back to A: C's init never runs
    // for the abandoned transition, and the machine ends where the inner one put it.
    EXPECT_EQ(m.log, (Log{"A:exit@A", "C:entry@C", "C:sig5@C", "C:exit@C", "A:entry@A", "A:init@A"}));
    EXPECT_EQ(m.fsm.Current(), m.a);
}

TEST(StateMachine, DeleteStatesGoesBackToTopAndDropsEverySignal) {
    Machine m;
    m.fsm.Start(m.playing);
    m.log.clear();
    m.fsm.DeleteStates();
    EXPECT_EQ(m.fsm.Current(), m.fsm.Top());
    EXPECT_TRUE(m.log.empty());  // no exit runs
    EXPECT_FALSE(m.fsm.Dispatch(kGo));
}

TEST(StateMachine, StatesDeletedFromInsideAHandlerStayValidUntilTheDispatchEnds) {
    StateMachine fsm;
    bool after = false;
    State* parent = fsm.CreateState("P", nullptr, [&](const Event& e) {
        after = e.signal == kGo;  // still called after its child deleted every state
        return Reply::Handled;
    });
    State* child = fsm.CreateState("C", parent, [&](const Event& e) {
        if (e.signal == kGo) fsm.DeleteStates();
        return Reply::Unhandled;
    });
    fsm.Start(child);
    EXPECT_FALSE(fsm.Dispatch(kGo));  // walk stops: the machine stands at the top now
    EXPECT_FALSE(after);
    EXPECT_EQ(fsm.Current(), fsm.Top());
}
