#include "game/puzzle/board/board_pool.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace game::puzzle {

namespace {

struct PoolState {
    std::map<std::string, BoardPool::Builder, std::less<>> builders;
    std::map<std::string, std::deque<engine::Ref<engine::Node>>, std::less<>> ready;
    std::vector<std::pair<engine::Ref<engine::Node>, std::string>> out;  // copies handed out
    engine::Ref<engine::Node> holder;
};

PoolState& State() {
    static PoolState state;
    return state;
}

}  // namespace

void BoardPool::Register(const std::string& name, Builder builder) {
    // Two parts of the board registering one name would leave the copy's make-up to the link
    // order; a test may still replace a template on purpose.
    if (State().builders.contains(name)) engine::Log::Warning("board pool template \"{}\" registered again", name);
    State().builders[name] = std::move(builder);
}

bool BoardPool::HasTemplate(std::string_view name) { return State().builders.contains(name); }

engine::Node* BoardPool::Take(std::string_view name, engine::Node* parent) {
    auto& s = State();
    auto it = s.builders.find(name);
    if (it == s.builders.end() || !parent) return nullptr;
    engine::Node* copy = nullptr;
    if (auto r = s.ready.find(name); r != s.ready.end()) {
        auto& queue = r->second;
        while (!queue.empty() && !copy) {
            copy = queue.front().Get();
            queue.pop_front();
            if (copy && copy->IsDestroying()) copy = nullptr;
        }
    }
    if (copy) {
        copy->SetParent(parent, false);
        copy->SetLocalPosition(engine::Vec3(0, 0, 0));
        copy->SetActive(true);
    } else {
        copy = parent->AddChild(std::string(name));
        it->second(*copy);
    }
    s.out.emplace_back(engine::Ref<engine::Node>(copy), std::string(name));
    return copy;
}

void BoardPool::Give(std::string_view name, engine::Node* copy) {
    if (!copy) return;
    auto& s = State();
    auto it = std::find_if(s.out.begin(), s.out.end(), [&](auto& e) { return e.first.SameAs(copy); });
    if (it == s.out.end()) return;  // not out: a second give, or not ours
    s.out.erase(it);
    std::erase_if(s.out, [](auto& e) { return !e.first; });
    if (copy->IsDestroying()) return;
    copy->SetActive(false);
    if (engine::Node* holder = s.holder.Get()) copy->SetParent(holder, false);
    copy->SetLocalPosition(engine::Vec3(0, 0, 0));
    copy->SetLocalScale(1.0f);
    s.ready[std::string(name)].push_back(engine::Ref<engine::Node>(copy));
}

void BoardPool::SetHolder(engine::Node* holder) { State().holder = engine::Ref<engine::Node>(holder); }

void BoardPool::Clear() {
    auto& s = State();
    s.ready.clear();
    s.out.clear();
    s.holder.Reset();
}

size_t BoardPool::ReadyCount(std::string_view name) {
    auto& s = State();
    auto it = s.ready.find(name);
    if (it == s.ready.end()) return 0;
    return std::count_if(it->second.begin(), it->second.end(), [](auto& r) { return static_cast<bool>(r); });
}

}  // namespace game::puzzle
