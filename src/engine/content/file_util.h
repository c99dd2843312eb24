#pragma once
// Small file helpers of the content layer: whole-file reads, atomic replacement and the
// content hash that bundles, the manifest and the cache agree on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// Lower-case hexadecimal SHA-256 of the bytes (64 characters).
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::string_view text);
// The same of a file's contents, read in pieces; nothing when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& path);

// The whole file, or nothing when it cannot be read.
std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path);

// Why a write failed, in the terms the player is told.
enum class WriteFault { None, DiskFull, NotWritable, Other };
// The fault an errno value stands for.
WriteFault WriteFaultOf(int error);

// Replaces `path` with `bytes` so that a reader, or the next start after a kill, sees
// either the old file or the new one whole: the bytes go to a temporary file of this write
// alone in the same folder (`path`, the process and a count, then ".tmp"), are flushed to
// disk, and the temporary file is renamed over `path`; of writers racing on one path, the
// last rename wins whole. Returns false (and leaves `path` untouched) on any failure, with its cause
// in `fault` when given.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         WriteFault* fault = nullptr);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, WriteFault* fault = nullptr);

// The suffix of the temporary file WriteFileAtomically writes beside its target.
inline constexpr std::string_view kTempSuffix = ".tmp";

std::string ToLower(std::string_view text);

// The part after the last '/' or '\\'.
std::string_view FileNameOf(std::string_view path);

}  // namespace engine
