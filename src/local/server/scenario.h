#pragma once
// A scenario: a JSON file that sets what a new player starts with and what the world
// around them holds, so that any screen can be reached.
//
//   {
//     "player":  { "stage": 12, "purse": { "gem": 300, "bell": 5000, "hp": 5 },
//                  "characters": [ ... ], "town": { ... } },
//     "events":  [ { "type": "BINGO", "id": 3, "startMillis": 0, "endMillis": 0, "dayEndMillis": 0 } ],
//     "friends": [ { "userKey": "friend-1", "name": "Pia", "stage": 40 } ],
//     "notices": [ { "seq": 7, "color": "#ff7eb6", "link": "https://example.org/spring" } ],
//     "errors":  [ { "request": "Velmor.Game.StartMainStageReq", "error": "NOT_ENOUGH_HP", "times": 1 } ]
//   }
//
// "player" is merged over the default starting state; its "lateReports": N makes every paid
// market order answer its first N finishes as if the payment had not arrived yet. A forced error answers the named
// request (by full name or code) with the error (by name or number) instead of its
// handler, `times` times (0 or absent: always), once it has been answered as usual
// `after` times (absent: 0). An event whose "dayEndMillis" (or "dayEndInMillis") has passed
// answers its ready requests with TODAY_PASSES (its day rolled over); an event entry with
// "leadQuestStage": N answers main-stage ready requests from stage N on with LEAD_QUEST.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace local {

using Json = nlohmann::ordered_json;

struct ForcedError {
    int32_t requestCode = 0;
    int32_t errorCode = 0;
    std::string msgKey;
    int times = 0;  // 0: every time
    int after = 0;  // the request answered as usual this many times before the first error
};

class Scenario {
public:
    Scenario() = default;
    // Throws std::runtime_error with the reason on a bad file.
    static Scenario Load(const std::string& path);
    static Scenario FromJson(const Json& json);

    // The starting state of a new player.
    Json StartingPlayer() const;
    const Json& Events() const { return _events; }
    const Json& Friends() const { return _friends; }
    // The picture notices sent at each login, in their order; each picture is drawn by the
    // server in its colour (notices.cpp).
    const Json& Notices() const { return _notices; }

    // The forced error for this request, if one is left; uses up one of its times.
    bool TakeForcedError(int32_t requestCode, ForcedError* out);

private:
    static Scenario Read(const Json& json);

    Json _player = Json::object();
    Json _events = Json::array();
    Json _friends = Json::array();
    Json _notices = Json::array();
    std::vector<ForcedError> _errors;
    std::mutex _mutex;

public:
    Scenario(const Scenario& other);
    Scenario& operator=(const Scenario& other);
};

}  // namespace local
