#pragma once
// The parsed layout file of one world: the "Data" object as read, with its id and size.
// Sections are read by the layers; "TileInfo" is kept and never interpreted.

#include <string>

#include "game/world/world_json.h"

class WorldData {
public:
    WorldData() = default;
    explicit WorldData(const WorldJson* data);
    // Keeps the dictionary; id, width and height from "ID", "Width", "Height" (1001, 10240,
    // 5120 when missing).
    void SetData(const WorldJson* data);
    // As SetData, taking the dictionary itself: a layout just parsed is kept without a copy.
    void TakeData(WorldJson data);
    const WorldJson* GetData() const { return _hasData ? &_data : nullptr; }
    const WorldJson* GetStaticInfo() const { return Section("StaticInfo"); }
    const WorldJson* GetSkyInfo() const { return Section("SkyInfo"); }
    const WorldJson* GetTownInfo() const { return Section("AreaInfo"); }
    const WorldJson* GetCommonInfo() const { return Section("CommonInfo"); }
    const WorldJson* GetTileInfo() const;

    const std::string& worldName() const { return _worldName; }
    void set_worldName(std::string name) { _worldName = std::move(name); }
    int worldId() const { return _worldId; }
    void set_worldId(int id) { _worldId = id; }
    int worldWidth() const { return _worldWidth; }
    void set_worldWidth(int w) { _worldWidth = w; }
    int worldHeight() const { return _worldHeight; }
    void set_worldHeight(int h) { _worldHeight = h; }

    // Reads a layout file's text: the "Data" object, or an error. Throws WorldFormatError.
    static WorldData FromFile(std::string_view text);

private:
    const WorldJson* Section(const char* key) const;
    WorldJson _data;
    bool _hasData = false;
    std::string _worldName;
    int _worldId = 0;
    int _worldWidth = 0;
    int _worldHeight = 0;
};
