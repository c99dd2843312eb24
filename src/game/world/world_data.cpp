/*
 * Holds one world's layout as JSON and reads its id and size. FromFile parses the text and hands
 * "Data" to TakeData, which SetData also goes through, so the defaults are set in one place. The
 * section getters return pointers into the kept JSON, valid only while the object lives and its
 * data is not replaced.
 */
#include "game/world/world_data.h"

namespace wj = world_json;

WorldData::WorldData(const WorldJson* data) {
    if (data) SetData(data);
}

void WorldData::SetData(const WorldJson* data) {
    TakeData(data ? *data : WorldJson());
    // Has to follow TakeData, which raises the flag even for null; the id and size still end at
    // 1001, 10240 and 5120.
    _hasData = data != nullptr;
}

void WorldData::TakeData(WorldJson data) {
    _hasData = true;
    _data = std::move(data);
    _worldId = 1001;
    _worldWidth = 10240;
    _worldHeight = 5120;
    if (!_data.is_object()) return;
    if (_data.contains("ID")) _worldId = wj::ToInt(_data["ID"]);
    if (_data.contains("Width")) _worldWidth = wj::ToInt(_data["Width"]);
    if (_data.contains("Height")) _worldHeight = wj::ToInt(_data["Height"]);
}

const WorldJson* WorldData::Section(const char* key) const {
    if (!_hasData || !_data.is_object()) return nullptr;
    auto it = _data.find(key);
    if (it == _data.end() || !it->is_array()) return nullptr;
    return &*it;
}

const WorldJson* WorldData::GetTileInfo() const {
    if (!_hasData || !_data.is_object()) return nullptr;
    auto it = _data.find("TileInfo");
    if (it == _data.end() || !it->is_object()) return nullptr;
    return &*it;
}

WorldData WorldData::FromFile(std::string_view text) {
    WorldJson top = wj::Parse(text);
    if (!top.is_object() || !top.contains("Data")) throw WorldFormatError("Can't find world data in assetbundle");
    WorldJson& data = top["Data"];
    if (!data.is_object()) throw WorldFormatError("\"Data\" is no object");
    WorldData world;
    world.TakeData(std::move(data));
    return world;
}
