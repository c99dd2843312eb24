/*
 * Hands out copies of source nodes and takes them back for reuse, in two independent pools that
 * track copies as idle or out. GameObjectPool works at once: SetPoolSize stocks a key,
 * GetGameObject takes or makes a copy, ReturnObject puts it back. Flyweight needs InitTemplate and
 * then LoadTemplates, whose routine loads the templates, stocks idle copies and answers the
 * reservations callers left meanwhile. GamePool is a Flyweight that fills its templates from
 * s_rows and starts loading in Start. A listed node may be destroyed from outside, so both pools
 * skip dead entries when they take an idle copy.
 */
#include "game/core/pools.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/values/text.h"

MABREL_COMPONENT(GameObjectPool)
MABREL_COMPONENT(GamePool)

namespace {

// The oldest live entry of a queue; destroyed entries are dropped on the way.
engine::Node* PopLive(std::deque<engine::Ref<engine::Node>>& queue) {
    while (!queue.empty()) {
        engine::Ref<engine::Node> front = queue.front();
        queue.pop_front();
        if (engine::Node* node = front.Get(); node && !node->IsDestroying()) return node;
    }
    return nullptr;
}

}  // namespace

// ---- GameObjectPool -------------------------------------------------------------------

engine::Node* GameObjectPool::MakeCopy(const engine::Node* source) {
    engine::Node* copy = engine::Instantiate(*source, GetNode(), false);
    if (copy) copy->SetActive(false);
    return copy;
}

// Tops the key up to nSize copies, counting those that are out: with 3 ready and 2 active, a size
// of 8 makes 3 more. A smaller size removes nothing. The three members remember only the latest
// call, for Reset.
void GameObjectPool::SetPoolSize(const std::string& strName, const engine::Node* objOri, int nSize) {
    m_strName = strName;
    m_objOri = const_cast<engine::Node*>(objOri);
    m_nSize = nSize;
    auto& ready = m_dicReady[strName];
    auto& active = m_dicActive[strName];
    // The first source given for a key stays the one AddGameObject copies when the pool runs dry.
    if (!m_dicOri.contains(strName)) m_dicOri[strName] = const_cast<engine::Node*>(objOri);
    if (!objOri) return;
    while (static_cast<int>(ready.size() + active.size()) < nSize) {
        engine::Node* copy = MakeCopy(objOri);
        if (!copy) break;
        ready.push_back(copy);
    }
}

// nSize is no upper limit: when no live copy is ready, AddGameObject puts a new one in the ready
// queue and it is taken from there. A key never set up gives null.
engine::Node* GameObjectPool::GetGameObject(const std::string& strName) {
    auto ready = m_dicReady.find(strName);
    if (ready == m_dicReady.end()) return nullptr;
    engine::Node* node = PopLive(ready->second);
    if (!node) {
        if (!AddGameObject(strName)) return nullptr;
        node = PopLive(ready->second);
    }
    if (!node) return nullptr;
    // Listed as out before it is activated, so a return made during the activation would find it.
    m_dicActive[strName].push_back(node);
    node->SetActive(true);
    return node;
}

engine::Node* GameObjectPool::AddGameObject(const std::string& strName) {
    auto ori = m_dicOri.find(strName);
    if (ori == m_dicOri.end() || !ori->second) return nullptr;
    engine::Node* copy = MakeCopy(ori->second.Get());
    if (copy) m_dicReady[strName].push_back(copy);
    return copy;
}

// The active list decides what may come back: the entry is erased on the first return, so a second
// one finds nothing and the copy cannot enter the ready queue twice. It joins the back and is
// handed out after those already waiting.
void GameObjectPool::ReturnObject(const std::string& strName, engine::Node* obj) {
    auto active = m_dicActive.find(strName);
    if (!obj || active == m_dicActive.end()) return;  // a key never set up: nothing to return to
    auto it = std::find_if(active->second.begin(), active->second.end(),
                           [&](const engine::Ref<engine::Node>& r) { return r.SameAs(obj); });
    if (it == active->second.end()) return;  // not out under this key, or returned already
    active->second.erase(it);
    obj->SetParent(GetNode(), true);
    m_dicReady[strName].push_back(obj);
    obj->SetActive(false);
}

// Destroys only the copies that are ready. Those still out are forgotten but stay alive, and
// ReturnObject will ignore them, so their holders must dispose of them.
void GameObjectPool::Clear(const std::string& strKey) {
    if (auto ready = m_dicReady.find(strKey); ready != m_dicReady.end())
        for (auto& ref : ready->second)
            if (engine::Node* node = ref.Get()) engine::DestroyImmediate(node);
    m_dicReady.erase(strKey);
    m_dicActive.erase(strKey);
    m_dicOri.erase(strKey);
}

void GameObjectPool::Clear() {
    for (auto& [key, ready] : m_dicReady)
        for (auto& ref : ready)
            if (engine::Node* node = ref.Get()) engine::Destroy(node);
    m_dicReady.clear();
    m_dicActive.clear();
    m_dicOri.clear();
}

// Clears every key but sets up only the one from the latest SetPoolSize call; for the others
// GetGameObject gives null until they are set up again.
void GameObjectPool::Reset() {
    std::string name = m_strName;
    engine::Ref<engine::Node> ori = m_objOri;
    int size = m_nSize;
    Clear();
    SetPoolSize(name, ori.Get(), size);
}

size_t GameObjectPool::ReadyCount(const std::string& key) const {
    auto it = m_dicReady.find(key);
    return it == m_dicReady.end() ? 0
                                  : static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                                                      [](auto& r) { return bool(r); }));
}

// Counts list entries, so a copy destroyed while it was out is still included, unlike in
// ReadyCount.
size_t GameObjectPool::ActiveCount(const std::string& key) const {
    auto it = m_dicActive.find(key);
    return it == m_dicActive.end() ? 0 : it->second.size();
}

// ---- FlyTemplateObj -------------------------------------------------------------------

void FlyTemplateObj::Load() {
    // A template marked doNotDestroyObj keeps what it was given: neither Load nor Unload touches
    // its source.
    if (doNotDestroyObj) return;
    build = s_builder ? s_builder(path) : nullptr;
    // The loader is asked only when no builder answered, so at most one of the two is set; with
    // neither, isLoaded stays false.
    obj = !build && s_loader ? s_loader(path) : nullptr;
}

void FlyTemplateObj::Unload() {
    if (!doNotDestroyObj) {
        obj = nullptr;
        build = nullptr;
    }
    // Requests still waiting are dropped without their completers being called, even for a
    // template that keeps its source.
    _lstReservation.clear();
}

// Holds one reservation per parent. A repeated request swaps the completer but keeps its place:
// after requests from A, B and A again, A is served first, with its second completer.
void FlyTemplateObj::AddReservation(engine::Object* parent, std::function<void(engine::Node*)> completer) {
    for (auto& r : _lstReservation)
        if (r.parent.SameAs(parent)) {
            r.completer = std::move(completer);
            return;
        }
    _lstReservation.push_back({engine::Ref<engine::Object>(parent), std::move(completer)});
}

bool FlyTemplateObj::hasReservation(const engine::Object* parent) const {
    if (!parent) return !_lstReservation.empty();
    return std::any_of(_lstReservation.begin(), _lstReservation.end(),
                       [&](const ReservedFlyTempleteObject& r) { return r.parent.SameAs(parent); });
}

void FlyTemplateObj::RemoveReservation(const engine::Object* parent) {
    std::erase_if(_lstReservation, [&](const ReservedFlyTempleteObject& r) { return r.parent.SameAs(parent); });
}

bool FlyTemplateObj::CompleteReservation(engine::Node* go) {
    if (_lstReservation.empty()) return false;
    // Taken out of the list before the call, because the completer may add or remove reservations
    // and so move the entries. With a null node the request is removed and its completer is not
    // called.
    ReservedFlyTempleteObject oldest = std::move(_lstReservation.front());
    _lstReservation.erase(_lstReservation.begin());
    if (go && oldest.completer) oldest.completer(go);
    return true;
}

// ---- Flyweight ------------------------------------------------------------------------

namespace {
bool Holds(const std::vector<engine::Ref<engine::Node>>& list, const engine::Node* go) {
    return std::any_of(list.begin(), list.end(), [go](const engine::Ref<engine::Node>& r) { return r.SameAs(go); });
}
}  // namespace

void Flyweight::InitTemplate(FlyWeightType flyType) {
    UnloadAll();
    _lstTemplate.clear();
    _flyweightType = flyType;
}

engine::RoutineHandle Flyweight::LoadTemplates(std::function<void()> completer) {
    // Must come before the new completer is stored, or StopLoading would call that one at once.
    // When the pool cannot host routines, the new completer is neither kept nor called.
    StopLoading();
    if (!CanHostRoutines()) return {};
    _completer = std::move(completer);
    _loader = StartRoutine(Loader());
    return _loader;
}

// The action runs even though the load was cut short, and _isLoaded is not set here, so an action
// that needs the templates must check for them.
void Flyweight::StopLoading() {
    // Both taken first: the action may start another load, which then stands.
    auto done = std::exchange(_completer, nullptr);
    engine::RoutineHandle running = std::exchange(_loader, {});
    if (done) done();
    if (running) StopRoutine(running);
}

int Flyweight::CompareTempletePriority(const FlyTemplateObj& a, const FlyTemplateObj& b) {
    bool ra = a.hasReservation(), rb = b.hasReservation();
    if (ra && !rb) return -1;
    if (rb && !ra) return 1;
    return 0;
}

engine::Node* Flyweight::MakeCopy(const FlyTemplateObj& tmpl, bool active) {
    if (tmpl.build) {
        // Every copy is named after its key, as a loaded template's is.
        engine::Node* copy = GetNode()->AddChild(tmpl.keyname);
        tmpl.build(*copy);
        copy->SetActive(active);
        return copy;
    }
    if (!tmpl.obj) return nullptr;
    engine::Node* copy = engine::Instantiate(*tmpl.obj, GetNode(), false);
    if (!copy) return nullptr;
    copy->SetName(tmpl.keyname);
    copy->SetLocalPosition(engine::Vec3(0, 0, 0));
    copy->SetActive(active);
    return copy;
}

engine::Routine Flyweight::Loader() {
    float accumulated = 0;
    // Reserved templates first; the order among the others is not promised.
    std::vector<std::shared_ptr<FlyTemplateObj>> order = _lstTemplate;
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return CompareTempletePriority(*a, *b) < 0; });
    for (const auto& tmpl : order) {
        bool paced = _flyweightType == FlyWeightType::ASYNC ||
                     (_flyweightType == FlyWeightType::SEMI_ASYNC && !tmpl->hasReservation());
        // Each template adds the current frame's length, not the time its loading took. With
        // frames of 0.04 s the sum is 0.04, 0.08, then 0.12, which passes 0.1, so three templates
        // load before the next frame is awaited. Longer frames therefore load fewer templates.
        if (paced && accumulated > loadingTimeUnit) {
            accumulated = 0;
            co_await engine::NextFrame();
        }
        // A template that is already loaded gets no further ready copies, but its reservations are
        // still answered below.
        if (!tmpl->isLoaded()) {
            tmpl->Load();
            if (tmpl->isLoaded())
                for (int i = 0; i < tmpl->defaultCount; ++i)
                    if (engine::Node* copy = MakeCopy(*tmpl, false)) AddWaiting(tmpl->keyname, copy);
        }
        // Each pass must remove one reservation, even when no copy could be made, or the loop
        // would not end.
        while (tmpl->hasReservation()) {
            if (!tmpl->isLoaded()) {
                tmpl->CompleteReservation(nullptr);  // dropped unanswered
                continue;
            }
            // Made anew instead of taken from the idle list: a defaultCount of 5 with 2
            // reservations gives 5 idle copies and 2 out.
            engine::Node* copy = MakeCopy(*tmpl, true);
            if (copy) AddUsing(tmpl->keyname, copy);
            tmpl->CompleteReservation(copy);
        }
        accumulated += engine::Time::Delta();
    }
    // Set before the action runs, so that the action already sees the pool as loaded.
    _isLoaded = true;
    if (auto done = std::exchange(_completer, nullptr)) done();
    // Should the routine run straight through inside StartRoutine, a _loader cleared before this
    // wait would be overwritten by the assignment in LoadTemplates and keep a finished handle.
    co_await engine::NextFrame();
    _loader = {};
}

FlyTemplateObj* Flyweight::FindTemplate(std::string_view type) const {
    std::string key = engine::ToLowerAscii(type);
    for (const auto& tmpl : _lstTemplate)
        if (tmpl->keyname == key) return tmpl.get();
    return nullptr;
}

// Does not look for duplicates. FindTemplate returns the first match, so a second template with
// the same key would never be found; callers check first, as GamePool does.
std::shared_ptr<FlyTemplateObj> Flyweight::AddTemplate(std::string keyname, std::string path, int defaultCount) {
    auto tmpl = std::make_shared<FlyTemplateObj>();
    tmpl->keyname = engine::ToLowerAscii(keyname);
    tmpl->path = std::move(path);
    tmpl->defaultCount = defaultCount;
    _lstTemplate.push_back(tmpl);
    return tmpl;
}

engine::Node* Flyweight::GetObject(std::string_view type) {
    FlyTemplateObj* tmpl = FindTemplate(type);
    if (!tmpl) return nullptr;
    if (!tmpl->isLoaded()) {
        engine::Log::Error("Not Prepared!! : {}", tmpl->keyname);
        return nullptr;
    }
    engine::Node* node = nullptr;
    if (auto it = _dicWaiting.find(tmpl->keyname); it != _dicWaiting.end()) {
        auto& idle = it->second;
        // The oldest live copy; copies destroyed while they waited are dropped on the way.
        while (!idle.empty() && !node) {
            engine::Ref<engine::Node> front = idle.front();
            idle.erase(idle.begin());
            if (engine::Node* n = front.Get(); n && !n->IsDestroying()) node = n;
        }
    }
    // No idle copy was left, so the pool grows; defaultCount is only the starting stock.
    if (!node) node = MakeCopy(*tmpl, true);
    if (!node) return nullptr;
    node->SetActive(true);
    AddUsing(tmpl->keyname, node);
    return node;
}

// The completer may run inside this call: at once with null for an unknown type, at once with a
// copy for a loaded one. Only a template not yet loaded makes it wait.
void Flyweight::GetObject(engine::Object* parent, std::string_view type, std::function<void(engine::Node*)> completer) {
    FlyTemplateObj* tmpl = FindTemplate(type);
    if (!tmpl) {
        if (completer) completer(nullptr);
        return;
    }
    if (!tmpl->isLoaded()) {
        tmpl->AddReservation(parent, std::move(completer));
        return;
    }
    engine::Node* node = GetObject(type);
    if (completer) completer(node);
}

// The type must be the one the copy was handed out under. AddWaiting takes the node off that key's
// list only, so under another key it would stay listed as out and later be handed out as the wrong
// type.
void Flyweight::ReleaseObject(std::string_view type, engine::Node* obj) {
    if (!obj) return;
    std::string key = engine::ToLowerAscii(type);
    obj->SetParent(GetNode(), false);
    obj->SetLocalScale(1);
    obj->SetLocalPosition(engine::Vec3(0, 0, 0));
    obj->SetActive(false);
    AddWaiting(key, obj);
}

void Flyweight::ReleaseObject(engine::Object* parent, std::string_view type, engine::Node* obj) {
    // Done before the null check in the other overload, so a caller can withdraw a pending request
    // by passing a null obj.
    if (FlyTemplateObj* tmpl = FindTemplate(type)) tmpl->RemoveReservation(parent);
    ReleaseObject(type, obj);
}

engine::Node* Flyweight::Get(std::string_view type, engine::Node* parent) {
    engine::Node* node = GetObject(type);
    if (node && parent) node->SetParent(parent, false);
    return node;
}

// Finds the key by searching the lists of copies that are out, so the caller need not know the
// type. It must return right after the release, which has changed the list being walked.
void Flyweight::Release(engine::Node* copy) {
    if (!copy) return;
    for (auto& [key, list] : _dicUsing)
        if (Holds(list, copy)) {
            std::string type = key;  // the list changes under the call
            ReleaseObject(type, copy);
            return;
        }
}

bool Flyweight::HasReservation() const {
    return std::any_of(_lstTemplate.begin(), _lstTemplate.end(), [](const auto& t) { return t->hasReservation(); });
}

bool Flyweight::HasReservation(const engine::Object* parent, std::string_view type) const {
    // Without a parent: any reservation of the template.
    FlyTemplateObj* tmpl = FindTemplate(type);
    return tmpl && tmpl->hasReservation(parent);
}

// In DEFAULT mode a first load cut short by StopLoading leaves this true, since _isLoaded is set
// only when Loader gets through all templates.
bool Flyweight::WaitForReservation() const {
    switch (_flyweightType) {
        case FlyWeightType::SEMI_ASYNC: return HasReservation();
        case FlyWeightType::DEFAULT: return !_isLoaded;
        case FlyWeightType::ASYNC: return false;
    }
    return false;
}

int Flyweight::usingCount() const {
    int count = 0;
    for (const auto& [key, list] : _dicUsing) count += static_cast<int>(list.size());
    return count;
}

int Flyweight::reservationCount() const {
    int count = 0;
    for (const auto& tmpl : _lstTemplate) count += tmpl->reservationCount();
    return count;
}

size_t Flyweight::ReadyCount(std::string_view type) const {
    auto it = _dicWaiting.find(engine::ToLowerAscii(type));
    if (it == _dicWaiting.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](auto& r) { return bool(r); }));
}

// Together with AddWaiting this moves a copy between the two lists of a key, removing it from one
// before adding it to the other, so it is never both idle and out there.
void Flyweight::AddUsing(const std::string& key, engine::Node* go) {
    RemoveWaiting(key, go);
    _dicUsing[key].push_back(go);
}

void Flyweight::RemoveUsing(const std::string& key, engine::Node* go) {
    if (auto it = _dicUsing.find(key); it != _dicUsing.end())
        std::erase_if(it->second, [go](const engine::Ref<engine::Node>& r) { return r.SameAs(go); });
}

void Flyweight::AddWaiting(const std::string& key, engine::Node* go) {
    RemoveUsing(key, go);
    auto& idle = _dicWaiting[key];
    if (go && !Holds(idle, go)) idle.push_back(go);
}

void Flyweight::RemoveWaiting(const std::string& key, engine::Node* go) {
    if (auto it = _dicWaiting.find(key); it != _dicWaiting.end())
        std::erase_if(it->second, [go](const engine::Ref<engine::Node>& r) { return r.SameAs(go); });
}

// Destroys the copies that are out as well as the idle ones, newest first in each list, so users
// must not keep plain pointers to them past this call.
void Flyweight::UnloadObject() {
    for (auto* lists : {&_dicUsing, &_dicWaiting})
        for (auto& [key, list] : *lists) {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (engine::Node* node = it->Get()) engine::Destroy(node);
            list.clear();
        }
}

void Flyweight::UnloadTemplates() {
    for (const auto& tmpl : _lstTemplate) tmpl->Unload();
}

// The loader stops first, so it cannot add copies while they are being destroyed, and its waiting
// action still finds copies and templates in place. The template entries remain, so LoadTemplates
// can load them again.
void Flyweight::UnloadAll() {
    StopLoading();
    UnloadObject();
    UnloadTemplates();
    _isLoaded = false;
}

void Flyweight::OnDestroy() {
    UnloadAll();
    _lstTemplate.clear();
    _dicUsing.clear();
    _dicWaiting.clear();
}

// ---- GamePool -------------------------------------------------------------------------

GamePool* GamePool::instance() {
    if (!s_instance) engine::Log::Error("instance is null");
    return s_instance.Get();
}

void GamePool::Awake() { s_instance = this; }

void GamePool::Start() {
    InitTemplate(FlyWeightType::DEFAULT);
    LoadTemplates(nullptr);
}

void GamePool::InitTemplate(FlyWeightType type) {
    engine::Log::Info("GamePool InitTemplate : {}", type == FlyWeightType::DEFAULT      ? "DEFAULT"
                                                    : type == FlyWeightType::SEMI_ASYNC ? "SEMI_ASYNC"
                                                                                        : "ASYNC");
    Flyweight::InitTemplate(type);
    if (!_lstTemplate.empty()) return;
    // Without rows the pool has no templates: a load still ends as loaded, and GetObject gives
    // null for every type.
    if (!s_rows) return;
    for (const GamePoolRow& row : s_rows()) {
        // The first row of a key wins. Keys are compared in lower case, so after "Block" a row
        // "block" is skipped along with its path and count.
        if (FindTemplate(row.keyname)) continue;
        // The tool scenes mount the packed bundles in the asset library, so the loader finds
        // the templates there as in the game.
        AddTemplate(row.keyname, row.path, row.default_count);
    }
}
