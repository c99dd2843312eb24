#pragma once
// A fresh folder under the system's temporary folder, removed with the fixture.

#include <filesystem>
#include <random>
#include <string>

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::random_device device;
        path = std::filesystem::temp_directory_path() / ("mabrel-test-" + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
