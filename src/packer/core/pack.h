#pragma once
// The whole pack: reads assets/ (text sources and the pack rules, assets/pack.json) and
// writes what the game loads into one output folder:
//
//   <out>/builtin.bundle             built-in resources (shipped with the program)
//   <out>/cdn/<major.minor>/AOS/AOS  the manifest bundle (asset "assetbundlemanifest")
//   <out>/cdn/<major.minor>/AOS/<b>  one archive per bundle of the rules
//   <out>/cache/                     finished units by content hash (incremental packs)
//
// Each source (or group: an art sheet with its drawings, all tables) is one unit whose
// outputs are cached under the hash of its inputs, so a repack redoes only what changed,
// and a bundle file is rewritten only when its bytes change (its hash stays the same
// otherwise, and the game downloads nothing for it).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/file_util.h"
#include "packer/core/diagnostics.h"

namespace packer {

struct PackOptions {
    std::filesystem::path assets;
    std::filesystem::path out;
    // When set, a contact sheet of every atlas is written here ("<atlas>.png"), and a
    // greyscale one of the block and gimmick atlases ("<atlas>_grey.png").
    std::filesystem::path contact;
};

struct PackReport {
    int unitsBuilt = 0;
    int unitsReused = 0;
    std::vector<std::string> bundlesWritten;
    std::string version;
};

// Every diagnostic of a failed pack (one per refused unit).
class PackFailure : public std::runtime_error {
public:
    explicit PackFailure(std::vector<Diagnostic> diagnostics);
    const std::vector<Diagnostic>& Diagnostics() const { return _diagnostics; }

private:
    std::vector<Diagnostic> _diagnostics;
};

// Whether `bytes`, the asset `name`, is deflated in its bundle (else stored): text is, a picture
// or a film is not, a sound only where that takes an eighth off it at least.
bool Compressible(const std::string& name, const engine::Bytes& bytes);

// Throws PackFailure on refused input; nothing is written then but the cache.
PackReport Pack(const PackOptions& options);

}  // namespace packer
