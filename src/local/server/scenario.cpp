/*
 * Turns a scenario document into a starting player, world lists and a list of forced errors. Load
 * and FromJson both end in Read, once the numbers are known to fit, and refuse bad content with
 * std::runtime_error. The player part is kept as a patch, which StartingPlayer lays over the
 * defaults anew at each call. Forced errors are used up while requests run, so their counters
 * change under the mutex, which copying takes too.
 */
#include "local/server/scenario.h"

#include <google/protobuf/descriptor.h>

#include <fstream>
#include <stdexcept>

#include "common/Error.pb.h"
#include "game/wire/protocol.h"
#include "local/server/record_kinds.h"
#include "local/server/record_numbers.h"

namespace local {

namespace gp = google::protobuf;

namespace {

// A number is taken as the code without a lookup. A name must be a message linked into the program
// with a code above 0, so a misspelt one fails at load instead of never matching.
int32_t RequestCodeOf(const Json& value) {
    if (value.is_number_integer()) return value.get<int32_t>();
    if (value.is_string()) {
        const gp::Descriptor* d = gp::DescriptorPool::generated_pool()->FindMessageTypeByName(value.get<std::string>());
        if (d && Velmor::GetMsgCode(d) > 0) return Velmor::GetMsgCode(d);
    }
    throw std::runtime_error("scenario: unknown request " + value.dump());
}

int32_t ErrorCodeOf(const Json& value) {
    if (value.is_number_integer()) return value.get<int32_t>();
    if (value.is_string()) {
        auto* v = Velmor::Error::ErrorCode_descriptor()->FindValueByName(value.get<std::string>());
        if (v) return v->number();
    }
    throw std::runtime_error("scenario: unknown error " + value.dump());
}

Json DefaultPlayer() {
    return Json{
        {"stage", 1},
        {"purse", {{"gem", 0}, {"bell", 0}, {"silverBell", 0}, {"decoBell", 0}, {"pankoroMedal", 0}, {"hp", 5}}},
        {"characters", Json::array()},
        {"town", Json::object()},
        {"options", {{"isProfilePublic", true}, {"isOvvoMessageRecv", true}}},
        // A new player's mailbox: a welcome from the team (see handlers/mail_rules.h). Its
        // titles are text keys, read in every language: a mail written out in the operators'
        // three languages has no title for a Korean player.
        {"mails", Json::array({{{"type", "COMMON_GIFT"},
                                {"titleKey", "text_post_gift_welcome_heart"},
                                {"reward", {{"type", 200}, {"sid", 1}, {"qty", 1}}},
                                {"remainMillis", 20LL * 3600 * 1000}},
                               {{"type", "COMMON_GIFT"},
                                {"titleKey", "text_post_gift_welcome"},
                                {"reward", {{"type", 100}, {"sid", 1}, {"qty", 10}}},
                                {"remainMillis", 7LL * 24 * 3600 * 1000}},
                               {{"type", "COMMON_GIFT"},
                                {"titleKey", "text_post_gift_bells"},
                                {"reward", {{"type", 400}, {"sid", 1}, {"qty", 500}}},
                                {"remainMillis", 3LL * 24 * 3600 * 1000}}})},
        {"abuserWarning", false}};
}

}  // namespace

// A mutex cannot be copied, so the new object gets its own and locks the source's while reading.
// Forced errors are copied with the counts they have left.
Scenario::Scenario(const Scenario& other) {
    std::lock_guard lock(const_cast<std::mutex&>(other._mutex));
    _player = other._player;
    _events = other._events;
    _friends = other._friends;
    _notices = other._notices;
    _errors = other._errors;
}

// The copy is finished, and the other's lock released, before this one's is taken: two scenarios
// assigned to each other at once cannot deadlock.
Scenario& Scenario::operator=(const Scenario& other) {
    if (this == &other) return *this;
    Scenario copy(other);
    std::lock_guard lock(_mutex);
    _player = std::move(copy._player);
    _events = std::move(copy._events);
    _friends = std::move(copy._friends);
    _notices = std::move(copy._notices);
    _errors = std::move(copy._errors);
    return *this;
}

Scenario Scenario::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("scenario: cannot open " + path);
    // With exceptions off, a syntax error gives a discarded value, which the next test turns into
    // a message naming the file.
    Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw std::runtime_error("scenario: " + path + " is not a JSON object");
    return FromJson(json);
}

Scenario Scenario::FromJson(const Json& json) {
    if (!json.is_object()) throw std::runtime_error("scenario: not a JSON object");
    if (!NumbersFitIntegers(json))
        throw std::runtime_error("scenario: a number beyond the integers the game counts in");
    try {
        return Read(json);
    } catch (const Json::exception& e) {  // a part of the wrong kind, named by the library's words
        // Catches the library's errors, such as a forced error without its "request" key; the
        // std::runtime_error thrown in Read itself passes through unchanged.
        throw std::runtime_error(std::string("scenario: ") + e.what());
    }
}

Scenario Scenario::Read(const Json& json) {
    Scenario s;
    if (json.contains("player")) {
        // Merged over the starting state, anything but an object would replace it whole.
        if (!json.at("player").is_object()) throw std::runtime_error("scenario: \"player\" is not an object");
        // Stored before the check, because StartingPlayer merges from this field and the check
        // looks at the merged result.
        s._player = json.at("player");
        // Every player starting from it would be set aside at the first read of their record.
        if (const std::string field = FieldOfAnotherKind(s.StartingPlayer()); !field.empty())
            throw std::runtime_error("scenario: the player's \"" + field + "\" is not of the kind the game keeps");
    }
    if (json.contains("events")) s._events = json.at("events");
    if (json.contains("friends")) s._friends = json.at("friends");
    if (json.contains("notices") && json.at("notices").is_array()) s._notices = json.at("notices");
    if (json.contains("errors")) {
        for (const Json& e : json.at("errors")) {
            ForcedError f;
            f.requestCode = RequestCodeOf(e.at("request"));
            f.errorCode = ErrorCodeOf(e.at("error"));
            f.msgKey = e.value("key", std::string());
            f.times = e.value("times", 0);
            f.after = e.value("after", 0);
            s._errors.push_back(f);
        }
    }
    return s;
}

// Objects merge key by key, arrays are replaced whole and a null removes its key: {"purse":
// {"gem": 300}} keeps the 5 hp, while "mails": [] empties the mailbox.
Json Scenario::StartingPlayer() const {
    Json player = DefaultPlayer();
    player.merge_patch(_player);
    return player;
}

// The first matching entry whose "after" has run down answers; entries still waiting count this
// request and let the search go on. With after 2 and times 1, two requests return false, the third
// returns true, and later ones return false again.
bool Scenario::TakeForcedError(int32_t requestCode, ForcedError* out) {
    std::lock_guard lock(_mutex);
    for (auto it = _errors.begin(); it != _errors.end(); ++it) {
        if (it->requestCode != requestCode) continue;
        if (it->after > 0) {
            --it->after;
            continue;
        }
        *out = *it;
        // Times of 0 skips the countdown, so that entry stays for good. Erasing invalidates the
        // iterator, hence the return right after.
        if (it->times > 0 && --it->times == 0) _errors.erase(it);
        return true;
    }
    return false;
}

}  // namespace local
