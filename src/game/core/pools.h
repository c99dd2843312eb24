#pragma once
// Object pools: copies of a source that are handed out and taken back instead of being
// made and destroyed each time.
//
// GameObjectPool keeps, per text key, inactive copies of one source (the sound manager's
// effect players, the paged list's rows). Flyweight is the template pool base of the
// board, town and character pools: templates by lower-cased key, loaded one after another,
// with requests that wait for a template (reservations). Both hand out the oldest ready
// copy first, active and with the field values it had; returning a copy twice, or one
// that is not out, is ignored; a copy destroyed while it waited is skipped.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class GameObjectPool : public engine::Component {
public:
    void SetPoolSize(const std::string& strName, const engine::Node* objOri, int nSize);
    engine::Node* GetGameObject(const std::string& strName);
    engine::Node* AddGameObject(const std::string& strName);
    void ReturnObject(const std::string& strName, engine::Node* obj);
    void Clear(const std::string& strKey);
    void Clear();
    void Reset();

    size_t ReadyCount(const std::string& key) const;
    size_t ActiveCount(const std::string& key) const;

private:
    engine::Node* MakeCopy(const engine::Node* source);
    std::map<std::string, std::deque<engine::Ref<engine::Node>>> m_dicReady;
    std::map<std::string, std::vector<engine::Ref<engine::Node>>> m_dicActive;
    std::map<std::string, engine::Ref<engine::Node>> m_dicOri;
    std::string m_strName;
    engine::Ref<engine::Node> m_objOri;
    int m_nSize = 0;
};

enum class FlyWeightType { DEFAULT = 0, SEMI_ASYNC = 1, ASYNC = 2 };

struct ReservedFlyTempleteObject {
    engine::Ref<engine::Object> parent;
    std::function<void(engine::Node*)> completer;
};

// One template of a Flyweight pool and its pending requests.
class FlyTemplateObj {
public:
    // Loads a template by asset path; the content's resource loader installs it.
    // TODO(game/content): ResourceManager.Load of path + the template ending.
    static inline std::function<const engine::Node*(const std::string& path)> s_loader;

    bool isLoaded() const { return obj != nullptr; }
    int reservationCount() const { return static_cast<int>(_lstReservation.size()); }
    void Load();
    void Unload();
    void AddReservation(engine::Object* parent, std::function<void(engine::Node*)> completer);
    bool hasReservation(const engine::Object* parent = nullptr) const;
    void RemoveReservation(const engine::Object* parent);
    bool CompleteReservation(engine::Node* go);

    const engine::Node* obj = nullptr;
    std::string path;
    std::string keyname;
    bool doNotDestroyObj = false;
    int defaultCount = 0;

private:
    std::vector<ReservedFlyTempleteObject> _lstReservation;
};

class Flyweight : public engine::Component {
public:
    virtual void InitTemplate(FlyWeightType flyType);
    // Loads every template (those with reservations first), makes their copies ahead and
    // answers the reservations; then calls `completer`.
    void LoadTemplates(std::function<void()> completer);
    engine::Routine LoadTemplatesRoutine(std::function<void()> completer);

    FlyTemplateObj* FindTemplate(std::string_view keyname) const;
    std::shared_ptr<FlyTemplateObj> AddTemplate(std::string keyname, std::string path, int defaultCount);

    // A copy of the template: the oldest ready one, else a new one; active, under `parent`.
    // None when the template is unknown or not loaded.
    engine::Node* Get(std::string_view keyname, engine::Node* parent = nullptr);
    // Like Get, or queues the request until the template has loaded.
    void Request(std::string_view keyname, engine::Object* requester, std::function<void(engine::Node*)> completer);
    // Takes a copy back: inactive, under the pool, local position 0 and scale 1 (rotation
    // and tint stay). A copy that is not out is ignored.
    void Release(engine::Node* copy);
    size_t ReadyCount(std::string_view keyname) const;

    std::vector<std::shared_ptr<FlyTemplateObj>> lstTemplate;
    FlyWeightType flyType = FlyWeightType::DEFAULT;

protected:
    void UnloadAll();

private:
    engine::Node* MakeCopy(FlyTemplateObj& tmpl, bool active, engine::Node* parent);
    std::map<std::string, std::deque<engine::Ref<engine::Node>>, std::less<>> _ready;
    std::unordered_map<engine::Ref<engine::Node>, std::string> _out;  // copies handed out, by key
};

struct GamePoolRow {
    std::string keyname;
    std::string path;
    int default_count = 0;
};

// The template pool of the puzzle scene, filled from the master table "gamepool_data".
class GamePool : public Flyweight {
public:
    // TODO(game/content): the rows of GamepooldataMaster in table order.
    static inline std::function<std::vector<GamePoolRow>()> s_rows;
    // TODO(game/tools): ToolResourceManager.GetObject in the tool scenes.
    static inline std::function<const engine::Node*(const std::string&)> s_toolAsset;

    static GamePool* instance();
    void Awake() override;
    void Start() override;
    void InitTemplate(FlyWeightType type) override;

private:
    static inline engine::Ref<GamePool> s_instance;
};
