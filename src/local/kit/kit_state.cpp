// The kit's state, its stored accounts and its worker thread.
#include "local/kit/kit_state.h"

#include "local/kit/kit_token.h"

#include <openssl/rand.h>

#include <filesystem>
#include <fstream>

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
    std::ofstream(path + ".tmp") << stored.dump();
    std::filesystem::rename(path + ".tmp", path, ec);
}

void Kit::Load() {
    if (home.empty()) return;
    std::ifstream in(home + "/accounts.json");
    if (!in) return;
    Json stored = Json::parse(in, nullptr, false);
    if (!stored.is_object()) return;
    guestKey = stored.value("guestKey", "");
    const Json& push = stored.contains("push") ? stored["push"] : Json::object();
    pushStatus = push.value("status", kPushOn);
    nightStatus = push.value("night", kPushOff);
    const Json& cur = stored.contains("current") ? stored["current"] : Json::object();
    current.userKey = cur.value("userKey", "");
    current.provider = cur.value("provider", 0);
    current.providerKey = cur.value("providerKey", "");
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
