#include "game/core/pools.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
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

void GameObjectPool::SetPoolSize(const std::string& strName, const engine::Node* objOri, int nSize) {
    m_strName = strName;
    m_objOri = const_cast<engine::Node*>(objOri);
    m_nSize = nSize;
    auto& ready = m_dicReady[strName];
    auto& active = m_dicActive[strName];
    if (!m_dicOri.contains(strName)) m_dicOri[strName] = const_cast<engine::Node*>(objOri);
    if (!objOri) return;
    while (static_cast<int>(ready.size() + active.size()) < nSize) {
        engine::Node* copy = MakeCopy(objOri);
        if (!copy) break;
        ready.push_back(copy);
    }
}

engine::Node* GameObjectPool::GetGameObject(const std::string& strName) {
    auto ready = m_dicReady.find(strName);
    if (ready == m_dicReady.end()) return nullptr;
    engine::Node* node = PopLive(ready->second);
    if (!node) {
        if (!AddGameObject(strName)) return nullptr;
        node = PopLive(ready->second);
    }
    if (!node) return nullptr;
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

size_t GameObjectPool::ActiveCount(const std::string& key) const {
    auto it = m_dicActive.find(key);
    return it == m_dicActive.end() ? 0 : it->second.size();
}

// ---- FlyTemplateObj -------------------------------------------------------------------

void FlyTemplateObj::Load() {
    if (doNotDestroyObj) return;
    obj = s_loader ? s_loader(path) : nullptr;
}

void FlyTemplateObj::Unload() {
    if (!doNotDestroyObj) obj = nullptr;
    _lstReservation.clear();
}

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
    ReservedFlyTempleteObject oldest = std::move(_lstReservation.front());
    _lstReservation.erase(_lstReservation.begin());
    if (go && oldest.completer) oldest.completer(go);
    return true;
}

// ---- Flyweight ------------------------------------------------------------------------

void Flyweight::UnloadAll() {
    for (auto& [key, queue] : _ready)
        for (auto& ref : queue)
            if (engine::Node* node = ref.Get()) engine::Destroy(node);
    _ready.clear();
    _out.clear();
    for (auto& tmpl : lstTemplate) tmpl->Unload();
}

void Flyweight::InitTemplate(FlyWeightType type) {
    UnloadAll();
    lstTemplate.clear();
    flyType = type;
}

FlyTemplateObj* Flyweight::FindTemplate(std::string_view keyname) const {
    std::string key = engine::ToLowerAscii(keyname);
    for (auto& tmpl : lstTemplate)
        if (tmpl->keyname == key) return tmpl.get();
    return nullptr;
}

std::shared_ptr<FlyTemplateObj> Flyweight::AddTemplate(std::string keyname, std::string path, int defaultCount) {
    auto tmpl = std::make_shared<FlyTemplateObj>();
    tmpl->keyname = engine::ToLowerAscii(keyname);
    tmpl->path = std::move(path);
    tmpl->defaultCount = defaultCount;
    lstTemplate.push_back(tmpl);
    return tmpl;
}

engine::Node* Flyweight::MakeCopy(FlyTemplateObj& tmpl, bool active, engine::Node* parent) {
    if (!tmpl.obj) return nullptr;
    engine::Node* copy = engine::Instantiate(*tmpl.obj, parent ? parent : GetNode(), false);
    if (!copy) return nullptr;
    copy->SetActive(active);
    return copy;
}

engine::Node* Flyweight::Get(std::string_view keyname, engine::Node* parent) {
    FlyTemplateObj* tmpl = FindTemplate(keyname);
    if (!tmpl) return nullptr;
    engine::Node* node = nullptr;
    if (auto it = _ready.find(tmpl->keyname); it != _ready.end()) node = PopLive(it->second);
    if (node) {
        if (parent) node->SetParent(parent, false);
        node->SetActive(true);
    } else {
        node = MakeCopy(*tmpl, true, parent);
        if (!node) return nullptr;
    }
    _out[engine::Ref<engine::Node>(node)] = tmpl->keyname;
    return node;
}

void Flyweight::Request(std::string_view keyname, engine::Object* requester,
                        std::function<void(engine::Node*)> completer) {
    FlyTemplateObj* tmpl = FindTemplate(keyname);
    if (!tmpl) {
        engine::Log::Error("Flyweight: no template \"{}\"", keyname);
        return;
    }
    if (tmpl->isLoaded()) {
        if (engine::Node* node = Get(keyname); node && completer) completer(node);
        return;
    }
    engine::Ref<Flyweight> self(this);
    std::string key = tmpl->keyname;
    tmpl->AddReservation(requester, [self, key, completer = std::move(completer)](engine::Node* made) {
        if (self) self->_out[engine::Ref<engine::Node>(made)] = key;
        if (completer) completer(made);
    });
}

void Flyweight::Release(engine::Node* copy) {
    if (!copy) return;
    auto it = _out.find(engine::Ref<engine::Node>(copy));
    if (it == _out.end()) return;  // not out: a second release, or a stranger
    std::string key = it->second;
    _out.erase(it);
    copy->SetActive(false);
    copy->SetParent(GetNode(), false);
    copy->SetLocalPosition(engine::Vec3(0, 0, 0));
    copy->SetLocalScale(1);
    _ready[key].push_back(copy);
}

size_t Flyweight::ReadyCount(std::string_view keyname) const {
    auto it = _ready.find(engine::ToLowerAscii(keyname));
    if (it == _ready.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](auto& r) { return bool(r); }));
}

void Flyweight::LoadTemplates(std::function<void()> completer) {
    StartRoutine(LoadTemplatesRoutine(std::move(completer)));
}

engine::Routine Flyweight::LoadTemplatesRoutine(std::function<void()> completer) {
    std::vector<std::shared_ptr<FlyTemplateObj>> order;
    for (auto& t : lstTemplate)
        if (t->hasReservation()) order.push_back(t);
    for (auto& t : lstTemplate)
        if (!t->hasReservation()) order.push_back(t);
    for (auto& tmpl : order) {
        if (!tmpl->isLoaded()) tmpl->Load();
        if (tmpl->isLoaded()) {
            for (int i = 0; i < tmpl->defaultCount; ++i)
                if (engine::Node* copy = MakeCopy(*tmpl, false, nullptr)) _ready[tmpl->keyname].push_back(copy);
            while (tmpl->hasReservation()) tmpl->CompleteReservation(MakeCopy(*tmpl, true, nullptr));
        } else {
            while (tmpl->CompleteReservation(nullptr)) {
            }
        }
        co_await engine::NextFrame();
    }
    if (completer) completer();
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
    if (!lstTemplate.empty()) return;
    if (!s_rows) return;
    for (const GamePoolRow& row : s_rows()) {
        if (FindTemplate(row.keyname)) continue;
        auto tmpl = AddTemplate(row.keyname, row.path, row.default_count);
        if (s_toolAsset) {
            tmpl->obj = s_toolAsset(row.path);
            tmpl->doNotDestroyObj = tmpl->obj != nullptr;
        }
    }
}
