#pragma once
// The desktop's forms of the phone's services (game/platform/device.h): adverts that a
// panel stands in for, attribution and notifications that only record, the web view as the
// plain web panel, pictures saved under a folder of the desktop's, the share sheet and the
// promotion service, and Theora video decoding. Only the program's main (and the tools that wire the game as it does)
// makes them and installs them into the game.
//
// Each desktop service records its calls, so tests and tools can read what the game asked.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/platform/device.h"

namespace local {

// The desktop's services, showing their panels and sending their messages through `host`.
device::Services DesktopServices(device::Host host);

// What the desktop forms recorded, and their switches for tests.
struct Desktop {
    std::vector<std::string> calls;  // "attribution:event registration_guest", "activity:save ..."
    int advertLoadFailures = 0;      // the next loads that fail
    int advertLoadFrames = 1;        // frames a load takes
    bool advertShowFails = false;
    std::string launchLink;                                 // the link the app was opened with, until the game reads it
    std::filesystem::path dataDir;                          // saved pictures go to its "Pictures"
    std::vector<std::string> opened;                        // URLs given to the browser
    int promotionInitErrors = 0;                            // the next promotion start-ups that fail
    std::string promotionStatus;                            // the "value" of status answers (JSON)
    std::map<int32_t, device::Notification> notifications;  // scheduled, by id
};
Desktop& DesktopState();

}  // namespace local
