// What the benchmarks that open the game's screens against a local server share: the texts the
// screens read, a wait on the engine's frames, and a percentile of the frames timed.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/values/text.h"
#include "game/core/master_source.h"

namespace screen_bench {

// The texts of the screens, read from the tables the packer ships.
inline void LoadTexts(const std::filesystem::path& tables) {
    auto source = std::make_shared<ListMasterSource>();
    source->texts.loaded = true;
    for (auto& entry : std::filesystem::directory_iterator(tables)) {
        if (entry.path().filename().string().rfind("text_data", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            std::stringstream cellsIn(line);
            for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
            if (cells.size() < 6) continue;
            auto row = std::make_shared<TextRow>();
            row->keyname = engine::ToLowerAscii(cells[0]);
            row->kr = cells[2], row->en = cells[3], row->jp = cells[4], row->tw = cells[5];
            source->texts.rows.push_back(row);
        }
    }
    MasterSource::Install(source);
}

// Ticks the engine until `done` holds; false when it did not within `seconds`.
inline bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) return false;
        engine::Engine::Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline double Percentile(std::vector<double> frames, double p) {
    if (frames.empty()) return 0;
    std::sort(frames.begin(), frames.end());
    return frames[std::min(frames.size() - 1, static_cast<size_t>(frames.size() * p))];
}

}  // namespace screen_bench
