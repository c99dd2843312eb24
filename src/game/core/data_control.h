#pragma once
// Small persisted lists of strings per key, one ";"-joined text per key in the engine's
// plain preferences. The one list, "RoomDeco", remembers the decoration variations the
// player has seen and the app version in which the decoration screen was last opened.

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/core/singleton.h"

class DataControl : public MonoSingleton<DataControl> {
public:
    static constexpr const char* kRoomDeco = "RoomDeco";

    void Awake() override;
    void OnApplicationQuit() override { SaveAll(); }

    void InitData(const std::string& key);
    void SaveData(const std::string& key);
    void AddData(const std::string& key, const std::string& data);
    bool ContainData(const std::string& key, const std::string& data) const;
    bool RemoveData(const std::string& key, const std::string& data);
    void SaveAll() { SaveData(kRoomDeco); }

    std::map<std::string, std::vector<std::string>> dicData;
};

// Carries one value of a list item or popup entry; no behaviour.
class DataComponent : public engine::Component {
public:
    engine::Ref<engine::Object> data;
    bool boolData = false;
    int intData = 0;
    std::string stringData;
    float floatData = 0;
};
