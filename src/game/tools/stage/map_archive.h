#pragma once
// The stage editor's archives: every stage text file of "VXMapData" packed into
// "VXMapData/Zip/<name>.bytes", and back into "VXMapData/UnZip/<name>.txt". An archive's
// text is Base64(cipher(Base64(BZip2(the file's UTF-8 bytes)))), the cipher being the export
// cipher (export_cipher.h) under the pass phrase of the tool's setting.

#include <optional>
#include <string>

namespace tools::stage {

struct ArchiveResult {
    bool ok = false;
    int files = 0;
    std::string error;  // the file and the reason, when not ok
};

class MapArchive {
public:
    static std::optional<std::string> Seal(const std::string& text);
    // Nothing when the text does not decipher, decode or decompress.
    static std::optional<std::string> Unseal(const std::string& sealed);

    // Empties (or makes) "VXMapData/Zip" and seals every "*.txt" of the data folder into it.
    static ArchiveResult ZipList();
    // Empties (or makes) "VXMapData/UnZip" and opens every "*.bytes" of "VXMapData/Zip" into
    // it; the first archive that does not open ends the run.
    static ArchiveResult UnZipList();
};

}  // namespace tools::stage
