#pragma once
// A folder of the fuzz run's own, in memory where the system has such a folder, for the
// files each input is written to.

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path FuzzFolder(const std::string& name) {
    std::filesystem::path base = "/dev/shm";
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    auto folder = base / ("mabrel-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    return folder;
}
