/*
 * Moves the current state through a tree of states and offers events up its branches. Handlers may
 * change the machine while its loops are on the stack, so two counters tell those loops to stop:
 * the serial ends an overtaken Transition, the generation ends a Dispatch climb after a deletion.
 * Removed states stay allocated while the depth count is above zero.
 */
#include "engine/fsm/state_machine.h"

#include <algorithm>

namespace engine::fsm {

namespace {

// Keeps the dispatch depth right even when a handler throws.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

bool State::IsWithin(const State* ancestor) const {
    for (const State* s = this; s; s = s->_parent)
        if (s == ancestor) return true;
    return false;
}

int State::Depth() const {
    int depth = 0;
    for (const State* s = _parent; s; s = s->_parent) ++depth;
    return depth;
}

StateMachine::StateMachine() : _top(new State("Top", nullptr, nullptr)), _current(_top.get()) {}

StateMachine::~StateMachine() = default;

State* StateMachine::CreateState(std::string name, State* parent, State::Handler handler) {
    _states.push_back(
        std::unique_ptr<State>(new State(std::move(name), parent ? parent : _top.get(), std::move(handler))));
    return _states.back().get();
}

void StateMachine::DeleteStates() {
    _current = _top.get();
    ++_transitionSerial;  // a transition in progress must not go on into removed states
    ++_generation;        // nor a dispatch climb through them
    for (auto& s : _states) _removed.push_back(std::move(s));
    _states.clear();
    FreeRemoved();
}

void StateMachine::FreeRemoved() {
    // A running handler may belong to a removed state; freeing it now would destroy its closure
    // under it.
    if (_depth == 0) _removed.clear();
}

void StateMachine::Start(State* initial) {
    if (_current != _top.get() || !initial) return;
    Transition(initial);
}

void StateMachine::Transition(State* target) {
    if (!target) return;
    uint64_t serial = ++_transitionSerial;
    DepthGuard guard(_depth);

    // The common ancestor; a self-transition leaves and re-enters the state.
    State* source = _current;
    State* ancestor = nullptr;
    if (source == target) {
        ancestor = target->Parent();
    } else {
        // Between siblings this is their parent. From a child to its own parent it is the target
        // itself: the child exits, no entry runs, and the target's init follows.
        for (State* s = source; s && !ancestor; s = s->Parent())
            if (target->IsWithin(s)) ancestor = s;
    }

    const Event exitEvent(kExitSignal);
    for (State* s = source; s && s != ancestor; s = s->Parent()) {
        _current = s;
        s->Call(exitEvent);
        // The exit handler started another transition or deleted the states; _current is already
        // where that left it.
        if (_transitionSerial != serial) return;
        _current = s->Parent() ? s->Parent() : _top.get();
    }

    // Collected from the target upwards, then walked backwards so that parents are entered before
    // their children.
    std::vector<State*> path;
    for (State* s = target; s && s != ancestor; s = s->Parent()) path.push_back(s);
    const Event entryEvent(kEntrySignal);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        _current = *it;
        (*it)->Call(entryEvent);
        if (_transitionSerial != serial) return;
    }
    _current = target;
    target->Call(Event(kInitSignal));
}

bool StateMachine::Dispatch(const Event& event) {
    bool handled = false;
    {
        DepthGuard guard(_depth);
        uint64_t generation = _generation;
        // The climb follows the parents of the state it began in, even if a handler transitions
        // and returns Unhandled.
        for (State* s = _current; s && generation == _generation; s = s->Parent()) {
            if (s->Call(event) == Reply::Handled) {
                handled = true;
                break;
            }
        }
    }
    // Outside the guard's block, so the outermost dispatch sees depth zero here.
    FreeRemoved();
    return handled;
}

}  // namespace engine::fsm
