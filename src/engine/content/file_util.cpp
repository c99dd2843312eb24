/*
 * Hashes, reads and replaces whole files for the content layer. The SHA-256 functions share Hex,
 * so a hash of bytes and one of a file compare as plain text. WriteFileAtomically writes and
 * flushes a temporary file, renames it over the target and then syncs the folder; that order is
 * what keeps a half-written file from ever standing under the real name. System errors are
 * reported through WriteFaultOf.
 */
#include "engine/content/file_util.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <vector>

namespace engine {

namespace {

std::string Hex(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first: 175 gives 10 and 15, so "af".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return hex;
}

}  // namespace

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<char> piece(256 * 1024);
    bool ok = true;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (in.bad()) ok = false;
        // The last read usually comes up short and ends the loop, yet its bytes still count: a
        // file of 300 KiB is hashed as 262144 and then 45056 bytes. An empty file gives the hash
        // of no bytes.
        if (in.gcount() > 0) EVP_DigestUpdate(context, piece.data(), static_cast<size_t>(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    // Tested only after the context is freed, so a failed read does not leak it.
    if (!ok) return std::nullopt;
    return Hex(digest, length);
}

std::string Sha256Hex(std::string_view text) {
    return Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path) {
    // A folder opens as a stream too, and tells a size that is no length to read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // One read of the whole file: reading byte by byte costs seconds over the packed content.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file is a valid result with no bytes. A file that shrank since its size was taken
    // fails here instead of returning a tail of zeros.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

namespace {

// A write may take fewer bytes than asked: if 6 of 10 go out, the next round starts at the seventh
// with 4 left. An interrupted call is simply repeated.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            // A write of nothing sets no error, and the caller reads errno for the cause.
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself last through a power cut. Its failure is not reported, since the new
// file is already in place. A bare file name has an empty parent, which stands for the current
// folder.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

WriteFault WriteFaultOf(int error) {
    switch (error) {
        case 0: return WriteFault::None;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return WriteFault::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        // A missing folder counts as one that cannot be written.
        case ENOENT:
        case ENOTDIR:
        case EISDIR: return WriteFault::NotWritable;
        default: return WriteFault::Other;
    }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, WriteFault* fault) {
    // The temporary file is the writer's own: two writers of one path (two threads, or two
    // games sharing a data folder) would otherwise truncate each other's bytes and rename a
    // half-written file into place.
    static std::atomic<unsigned> writes{0};
    std::filesystem::path temp = path;
    // Stays in the target's folder, because a rename works only within one file system.
    temp += "." + std::to_string(::getpid()) + "-" + std::to_string(writes++) + std::string(kTempSuffix);
    // Takes the error by value, so the unlink cannot change errno before the cause is worked out.
    auto fail = [&](int error) {
        if (fault) *fault = WriteFaultOf(error);
        ::unlink(temp.c_str());
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errno);
    int error = 0;
    // The flush comes before the rename; otherwise a crash could leave the new name on contents
    // that never reached the disk.
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) error = errno;
    // Closed whether or not the write failed, and the first error is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return fail(error);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    SyncFolder(path.parent_path());
    if (fault) *fault = WriteFault::None;
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, WriteFault* fault) {
    return WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), fault);
}

// Changes only the letters A to Z, whatever the locale; the bytes of other UTF-8 characters pass
// through as they are.
std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Returns a view into the caller's text, valid only as long as that text. A path that ends in a
// slash gives an empty name.
std::string_view FileNameOf(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace engine
