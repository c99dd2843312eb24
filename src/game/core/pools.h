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
    // Loads a template by asset path (ResourceManager.Load of path + the template ending);
    // the content services install it.
    static inline std::function<const engine::Node*(const std::string& path)> s_loader;
    // A template built in code: what makes a copy's components and children.
    using Builder = std::function<void(engine::Node& root)>;
    // The builder a template's path names ("Assets/AssetBundles/Game/Block" names the board's
    // "Block"), or none; asked before the template files. The board installs it.
    static inline std::function<Builder(const std::string& path)> s_builder;

    bool isLoaded() const { return obj != nullptr || static_cast<bool>(build); }
    int reservationCount() const { return static_cast<int>(_lstReservation.size()); }
    void Load();
    void Unload();
    void AddReservation(engine::Object* parent, std::function<void(engine::Node*)> completer);
    bool hasReservation(const engine::Object* parent = nullptr) const;
    void RemoveReservation(const engine::Object* parent);
    bool CompleteReservation(engine::Node* go);

    const engine::Node* obj = nullptr;
    Builder build;  // set in place of `obj` for a template built in code
    std::string path;
    std::string keyname;
    bool doNotDestroyObj = false;
    int defaultCount = 0;

private:
    std::vector<ReservedFlyTempleteObject> _lstReservation;
};

// The object-template pool base: one template per object type, loaded with a number of
// ready copies ahead of use, copies handed out by type name (any letter case) and taken
// back into an idle list, and reservations of a copy of a template not loaded yet. The
// concrete pools fill the templates in InitTemplate and start LoadTemplates; copies live
// under the pool's node. DEFAULT loads all in one go, SEMI_ASYNC the reserved templates at
// once and the rest paced, ASYNC all paced (about loadingTimeUnit of frame time per frame).
class Flyweight : public engine::Component {
public:
    // Unloads everything, empties the templates and sets the mode; overrides then add theirs.
    virtual void InitTemplate(FlyWeightType flyType = FlyWeightType::DEFAULT);
    // Stops a running load (calling its action), then loads every template, reserved ones
    // first; `completer` runs when the load ends. None when the pool cannot host routines.
    engine::RoutineHandle LoadTemplates(std::function<void()> completer);
    // Calls the waiting action at once, as if loading had ended, and stops the loader.
    void StopLoading();

    // The oldest idle copy of the type, else a new one; active. Null (logged) when the
    // template is not loaded, null when there is no template of the type.
    engine::Node* GetObject(std::string_view type);
    // As GetObject, answering `completer`; a template not loaded yet reserves a copy for
    // `parent`, which the loader hands over when it reaches the template.
    virtual void GetObject(engine::Object* parent, std::string_view type, std::function<void(engine::Node*)> completer);
    // Back into the idle list: under the pool, scale 1, position 0, inactive.
    virtual void ReleaseObject(std::string_view type, engine::Node* obj);
    // Drops the parent's reservations of the type first.
    virtual void ReleaseObject(engine::Object* parent, std::string_view type, engine::Node* obj);

    bool HasTemplete(std::string_view type) const { return FindTemplate(type) != nullptr; }
    bool HasReservation() const;
    bool HasReservation(const engine::Object* parent, std::string_view type) const;
    // Whether users must still wait: SEMI_ASYNC while reservations are open, DEFAULT until
    // loaded, ASYNC never.
    bool WaitForReservation() const;
    int usingCount() const;
    int reservationCount() const;
    bool isLoaded() const { return _isLoaded; }
    FlyWeightType flyweightType() const { return _flyweightType; }
    void set_flyweightType(FlyWeightType type) { _flyweightType = type; }

    // Stops loading, destroys every copy and drops the template objects: not loaded.
    void UnloadAll();
    void UnloadObject();
    void UnloadTemplates();

    void AddUsing(const std::string& key, engine::Node* go);
    void RemoveUsing(const std::string& key, engine::Node* go);
    void AddWaiting(const std::string& key, engine::Node* go);
    void RemoveWaiting(const std::string& key, engine::Node* go);
    // Loading order: -1 when only `a` has a reservation, 1 when only `b` has, else 0.
    static int CompareTempletePriority(const FlyTemplateObj& a, const FlyTemplateObj& b);

    FlyTemplateObj* FindTemplate(std::string_view type) const;
    std::shared_ptr<FlyTemplateObj> AddTemplate(std::string keyname, std::string path, int defaultCount);
    const std::vector<std::shared_ptr<FlyTemplateObj>>& templates() const { return _lstTemplate; }
    size_t ReadyCount(std::string_view type) const;

    // The forms the board and the town call: a copy moved under `parent`; a reservation by
    // requester; a copy taken back by itself (one that is not out is ignored).
    engine::Node* Get(std::string_view type, engine::Node* parent = nullptr);
    void Request(std::string_view type, engine::Object* requester, std::function<void(engine::Node*)> completer) {
        GetObject(requester, type, std::move(completer));
    }
    void Release(engine::Node* copy);

    void OnDestroy() override;

protected:
    static constexpr float kLoadingTimeUnit = 0.1f;

    std::vector<std::shared_ptr<FlyTemplateObj>> _lstTemplate;
    std::map<std::string, std::vector<engine::Ref<engine::Node>>, std::less<>> _dicWaiting;
    std::map<std::string, std::vector<engine::Ref<engine::Node>>, std::less<>> _dicUsing;
    std::function<void()> _completer;
    float loadingTimeUnit = kLoadingTimeUnit;  // seconds of frame time per paced frame
    FlyWeightType _flyweightType = FlyWeightType::DEFAULT;
    bool _isLoaded = false;

private:
    engine::Routine Loader();
    engine::Node* MakeCopy(const FlyTemplateObj& tmpl, bool active);
    engine::RoutineHandle _loader;
};

struct GamePoolRow {
    std::string keyname;
    std::string path;
    int default_count = 0;
};

// The template pool of the puzzle scene, filled from the master table "gamepool_data".
class GamePool : public Flyweight {
public:
    // The rows of GamepooldataMaster in table order, installed by the content services.
    static inline std::function<std::vector<GamePoolRow>()> s_rows;

    static GamePool* instance();
    // The live pool of the scene, or null without logging (the board outside a puzzle scene).
    static GamePool* Current() { return s_instance.Get(); }
    void Awake() override;
    void Start() override;
    void InitTemplate(FlyWeightType type) override;

private:
    static inline engine::Ref<GamePool> s_instance;
};
