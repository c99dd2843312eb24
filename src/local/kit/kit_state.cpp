// The kit's state, its stored accounts and its worker thread.
#include "local/kit/kit_state.h"

#include "local/kit/kit_token.h"

#include <openssl/rand.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <type_traits>

namespace kit {

Kit& Kit::Get() {
    static Kit instance;
    return instance;
}

std::string RandomHex(int bytes) {
    std::string raw(static_cast<size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) raw.assign(raw.size(), '\x5a');
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

void Kit::Configure(const std::string& homeDir, const std::string& settingsJson) {
    std::lock_guard lock(mutex);
    home = homeDir;
    std::error_code made;  // the logs of notices and analytics go there from the first call
    if (!home.empty()) std::filesystem::create_directories(home, made);
    Json parsed = Json::parse(settingsJson.empty() ? "{}" : settingsJson, nullptr, false);
    settings = parsed.is_object() ? parsed : Json::object();
    const auto key = settings.find("tokenKey");
    tokenKey = key != settings.end() && key->is_string() ? key->get<std::string>() : std::string();
    if (tokenKey.empty() && !home.empty()) tokenKey = LoadOrMakeTokenKey(std::filesystem::path(home) / "token.key");
    if (tokenKey.empty()) tokenKey = RandomHex(32);  // nowhere to keep one: good for this run alone
    initialized = false;
    initializing = false;
    current = {};
    guestKey.clear();
    pushStatus = kPushOn;
    nightStatus = kPushOff;
    Load();
    if (!_started) {
        _started = true;
        _stop = false;
        _worker = std::thread([this] { Run(); });
    }
}

void Kit::Shutdown() {
    {
        std::lock_guard lock(mutex);
        if (!_started) return;
        _stop = true;
        _started = false;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
    std::lock_guard lock(mutex);
    _jobs.clear();
    pendingMigration = nullptr;
    pendingGuestReset = nullptr;
    credentialsChanged = nullptr;
    migrationHandler = nullptr;
    resetGuestHandler = nullptr;
}

void Kit::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_all();
}

void Kit::SetManual(bool manual) {
    {
        std::lock_guard lock(mutex);
        _manual = manual;
    }
    _wake.notify_all();
}

bool Kit::PumpOne() {
    std::function<void()> job;
    {
        std::lock_guard lock(mutex);
        if (_jobs.empty()) return false;
        job = std::move(_jobs.front());
        _jobs.pop_front();
    }
    job();
    return true;
}

void Kit::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            _wake.wait(lock, [this] { return _stop || (!_manual && !_jobs.empty()); });
            if (_stop) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

int32_t Kit::ForcedError(const std::string& entry) const {
    auto errors = settings.find("errors");
    if (errors == settings.end() || !errors->is_object()) return 0;
    auto it = errors->find(entry);
    return it != errors->end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

// Only the accounts and the device's push switches are kept; tokens are minted anew at
// each start-up.
void Kit::Save() {
    if (home.empty()) return;
    Json stored = {
        {"guestKey", guestKey},
        {"push", {{"status", pushStatus}, {"night", nightStatus}}},
        {"current",
         {{"userKey", current.userKey}, {"provider", current.provider}, {"providerKey", current.providerKey}}}};
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    std::string path = home + "/accounts.json";
    bool written = false;
    {
        std::ofstream out(path + ".tmp", std::ios::binary | std::ios::trunc);
        out << stored.dump();
        out.flush();
        written = out.good();
    }
    // A write the disk refused (no room) leaves the last whole file, never a cut one.
    if (!written) {
        std::fprintf(stderr, "[kit] cannot save %s; the last saved accounts stay\n", path.c_str());
        std::filesystem::remove(path + ".tmp", ec);
        return;
    }
    std::filesystem::rename(path + ".tmp", path, ec);
}

namespace {

// The free "<file>.damaged-<UTC date>-<time>" name beside `file`, as the game names what it
// sets aside, so that the game finds it and tells the player.
std::filesystem::path DamagedName(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// One field of a damaged file, found by its name in what is left of the text: the value
// after `"key"` and a colon, a string of key characters or a number, or nothing.
std::optional<std::string> FindValue(const std::string& text, const char* key, bool quoted) {
    const std::string name = std::string("\"") + key + "\"";
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        size_t i = at + name.size();
        auto skipBlanks = [&] {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
        };
        skipBlanks();
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        skipBlanks();
        if (quoted && (i >= text.size() || text[i++] != '"')) continue;
        const size_t begin = i;
        auto fits = [&](char c) {
            return quoted ? std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_.:@-", c)
                          : std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i == begin);
        };
        while (i < text.size() && i - begin < 200 && text[i] != '\0' && fits(text[i])) ++i;
        if (i == begin || (quoted && (i >= text.size() || text[i] != '"'))) continue;
        return text.substr(begin, i - begin);
    }
    return std::nullopt;
}
std::optional<std::string> FindText(const std::string& text, const char* key) { return FindValue(text, key, true); }
std::optional<int> FindInt(const std::string& text, const char* key) {
    auto digits = FindValue(text, key, false);
    if (!digits || digits->size() > 7 || *digits == "-") return std::nullopt;
    return std::stoi(*digits);
}

}  // namespace

// A file that does not read whole is set aside (never written over), and what can still be
// read of it is kept and saved as the new file: above all the guest key, without which the
// player's game on the server could not be reached again.
void Kit::Load() {
    if (home.empty()) return;
    const std::filesystem::path path = home + "/accounts.json";
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
    std::string text;
    bool readable = std::filesystem::is_regular_file(path, ec);
    if (readable) {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
        readable = !in.bad();
    }
    const Json stored = Json::parse(text, nullptr, false);
    bool whole = readable && stored.is_object();
    auto field = [&](const Json& map, const char* key, auto fallback) {
        using T = decltype(fallback);
        auto it = map.is_object() ? map.find(key) : map.end();
        if (map.is_object() && it == map.end()) return fallback;
        const bool fits =
            it != map.end() && (std::is_same_v<T, std::string> ? it->is_string() : it->is_number_integer());
        if (!fits) {
            whole = false;
            return fallback;
        }
        return it->template get<T>();
    };
    const Json none = Json::object();
    const Json& push = stored.is_object() && stored.contains("push") ? stored["push"] : none;
    const Json& cur = stored.is_object() && stored.contains("current") ? stored["current"] : none;
    if (stored.is_object()) {
        guestKey = field(stored, "guestKey", std::string());
        pushStatus = field(push, "status", kPushOn);
        nightStatus = field(push, "night", kPushOff);
        current.userKey = field(cur, "userKey", std::string());
        current.provider = field(cur, "provider", 0);
        current.providerKey = field(cur, "providerKey", std::string());
    }
    if (whole) return;

    if (!stored.is_object()) {
        guestKey = FindText(text, "guestKey").value_or("");
        pushStatus = FindInt(text, "status").value_or(kPushOn);
        nightStatus = FindInt(text, "night").value_or(kPushOff);
        current.userKey = FindText(text, "userKey").value_or("");
        current.provider = FindInt(text, "provider").value_or(0);
        current.providerKey = FindText(text, "providerKey").value_or("");
    }
    const std::filesystem::path aside = DamagedName(path);
    std::filesystem::rename(path, aside, ec);
    std::fprintf(stderr, "[kit] %s is damaged; set aside as %s%s (guest account %s)\n", path.c_str(), aside.c_str(),
                 ec ? (" failed: " + ec.message()).c_str() : "", guestKey.empty() ? "lost" : "kept");
    // What still read is written back at once: a game closed before its next save (at the
    // message that tells of the damage, say) finds the same player at its next start.
    if (!ec) Save();
}

void Kit::RaiseCredentials() {
    decltype(credentialsChanged) handler = nullptr;
    Account account;
    {
        std::lock_guard lock(mutex);
        handler = credentialsChanged;
        account = current;
    }
    bool signedIn = account.provider != 0 && !account.userKey.empty();
    if (handler)
        handler(signedIn ? 1 : 0, account.userKey.c_str(), account.provider, account.providerKey.c_str(),
                account.providerToken.c_str());
}

}  // namespace kit
