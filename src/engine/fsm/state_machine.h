#pragma once
// A hierarchical state machine: each state is a handler that receives the framework
// signals (init, entry, exit) and the owner's own signals, handles them or passes them
// to its parent state.
//
//   _playing = _machine.CreateState("Playing_Game", _managing, this, &GameControl::PlayingGame);
//   Reply GameControl::WaitingSwap(const fsm::Event& e) {
//       if (e.signal == SWAP_BLOCK_SIG) { _machine.Transition(_waitingMatch); _machine.Dispatch(e); return
//       Reply::Handled; } return Reply::Unhandled;   // climbs to the parent state
//   }
//
// Everything is synchronous and re-entrant. A transition runs the exit handlers from the
// current state up to the common ancestor, the entry handlers down to the target and
// then the target's init handler (which may transition further down); the new state is
// current as soon as Transition returns, in the middle of a handler. A handler may
// dispatch again: the nested signal is handled in full before the outer handler goes
// on. There is no event queue; a signal no state handles is dropped. When a handler
// run by a transition starts another transition, the outer one stops where it is: the
// inner one has the last word.
//
// The machine owns its states. Handlers are called only while their owner lives; states
// removed while a dispatch runs are freed once the outermost dispatch has returned.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::fsm {

// Signal values below kUserSignal belong to the framework.
inline constexpr int kInitSignal = 1;
inline constexpr int kEntrySignal = 2;
inline constexpr int kExitSignal = 3;
inline constexpr int kUserSignal = 4;

// A plain signal record; owners derive from it to carry payloads and behaviour.
struct Event {
    explicit Event(int signalValue) : signal(signalValue) {}
    virtual ~Event() = default;
    int signal;
};

enum class Reply { Handled, Unhandled };

class StateMachine;

class State {
public:
    using Handler = std::function<Reply(const Event&)>;

    const std::string& Name() const { return _name; }
    // Null for the machine's top state.
    State* Parent() const { return _parent; }
    // True when `ancestor` is this state or one of its parents.
    bool IsWithin(const State* ancestor) const;
    int Depth() const;

private:
    friend class StateMachine;
    State(std::string name, State* parent, Handler handler)
        : _name(std::move(name)), _parent(parent), _handler(std::move(handler)) {}
    Reply Call(const Event& e) const { return _handler ? _handler(e) : Reply::Unhandled; }

    std::string _name;
    State* _parent;
    Handler _handler;
};

class StateMachine {
public:
    StateMachine();
    ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // The top state: the root of every state, handles nothing. The machine starts there.
    State* Top() const { return _top.get(); }

    // A new state under `parent` (the top state when null).
    State* CreateState(std::string name, State* parent, State::Handler handler);
    template <class T>
    State* CreateState(std::string name, State* parent, T* owner, Reply (T::*method)(const Event&)) {
        return CreateState(std::move(name), parent, [owner, method](const Event& e) { return (owner->*method)(e); });
    }
    // Removes every state but the top one; the machine is back at the top, no exit runs.
    void DeleteStates();
    // Back to the top state without running any handler.
    void ResetToTop() { _current = _top.get(); }

    // Enters `initial` from the top state (entries down, then its init) unless the
    // machine already stands elsewhere.
    void Start(State* initial);

    // Runs the exits up to the common ancestor, the entries down to `target`, then the
    // target's init. A transition to the current state exits and re-enters it.
    void Transition(State* target);

    // Offers the event to the current state and then its parents until one handles it;
    // false when none did (the signal is dropped).
    bool Dispatch(const Event& event);
    bool Dispatch(int signal) { return Dispatch(Event(signal)); }

    State* Current() const { return _current; }
    const std::string& CurrentName() const { return _current->Name(); }
    // The current state is `state` or one of its children.
    bool IsIn(const State* state) const { return state && _current->IsWithin(state); }

private:
    void FreeRemoved();

    std::unique_ptr<State> _top;
    std::vector<std::unique_ptr<State>> _states;
    std::vector<std::unique_ptr<State>> _removed;  // freed when no handler runs
    State* _current;
    uint64_t _transitionSerial = 0;
    uint64_t _generation = 0;  // bumped when the states are deleted
    int _depth = 0;
};

}  // namespace engine::fsm
