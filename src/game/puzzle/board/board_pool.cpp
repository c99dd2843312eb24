#include "game/puzzle/board/board_pool.h"

#include <map>

#include "engine/core/log.h"
#include "game/core/pools.h"

namespace game::puzzle {

namespace {

constexpr const char* kPathStem = "Assets/AssetBundles/Game/";

std::map<std::string, BoardPool::Builder, std::less<>>& Builders() {
    static std::map<std::string, BoardPool::Builder, std::less<>> builders;
    return builders;
}

// A row's path under the board's folder names a builder by its last part (the town's and the
// characters' pools load their template files as before). The builder is looked up as each
// copy is made, so that a template registered again makes the copies from then on.
FlyTemplateObj::Builder BuilderOfPath(const std::string& path) {
    if (!path.starts_with(kPathStem)) return {};
    std::string name = path.substr(std::string_view(kPathStem).size());
    if (!Builders().contains(name)) return {};
    return [name](engine::Node& root) {
        if (auto it = Builders().find(name); it != Builders().end()) it->second(root);
    };
}

}  // namespace

void BoardPool::Register(const std::string& name, Builder builder) {
    // Two parts of the board registering one name would leave the copy's make-up to the link
    // order; a test may still replace a template on purpose.
    if (Builders().contains(name)) engine::Log::Warning("board pool template \"{}\" registered again", name);
    Builders()[name] = std::move(builder);
    FlyTemplateObj::s_builder = &BuilderOfPath;
}

bool BoardPool::HasTemplate(std::string_view name) { return Builders().contains(name); }

std::vector<std::string> BoardPool::Names() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Builders()) names.push_back(name);
    return names;
}

engine::Node* BoardPool::Take(std::string_view name, engine::Node* parent) {
    auto it = Builders().find(name);
    if (it == Builders().end() || !parent) return nullptr;
    GamePool* pool = GamePool::Current();
    if (!pool) {
        engine::Node* copy = parent->AddChild(std::string(name));
        it->second(*copy);
        return copy;
    }
    FlyTemplateObj* tmpl = pool->FindTemplate(name);
    if (!tmpl) {
        // A builder the table does not list (a scene without the master table, the editors'
        // previews, a row missing from the content) still gets its template, made on demand,
        // so that the board stands whole; the table's test keeps the rows complete.
        engine::Log::Warning("gamepool_data has no row \"{}\"", name);
        tmpl = pool->AddTemplate(std::string(name), std::string(kPathStem) + std::string(name), 0).get();
    }
    // A board made before the pool's first frame loads its template then; a template built
    // in code is ready at once.
    if (!tmpl->isLoaded()) tmpl->Load();
    engine::Node* copy = pool->Get(name, parent);
    if (copy) copy->SetLocalPosition(engine::Vec3(0, 0, 0));
    return copy;
}

void BoardPool::Give(std::string_view name, engine::Node* copy) {
    if (!copy) return;
    if (GamePool* pool = GamePool::Current()) {
        pool->Release(copy);  // one that is not out (a second give) is ignored
        return;
    }
    (void)name;
    if (!copy->IsDestroying()) engine::Destroy(copy);
}

size_t BoardPool::ReadyCount(std::string_view name) {
    GamePool* pool = GamePool::Current();
    return pool ? pool->ReadyCount(name) : 0;
}

}  // namespace game::puzzle
