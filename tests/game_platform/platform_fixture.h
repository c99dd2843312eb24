#pragma once
// The shell's fixture (the real common root, screens and local server) with the device's
// desktop services reset and a panel presenter that answers as the test says.

#include "../game_app/app_fixture.h"
#include "game/platform/device.h"
#include "local/device/desktop.h"

namespace platform_test {

// Fresh desktop services installed as the program's main installs them, their pictures and
// the game's data in `dir`.
inline void InstallDesktop(const std::filesystem::path& dir) {
    local::DesktopState() = {};
    local::DesktopState().dataDir = dir;
    device::AppFolders() = {dir, {}};
    device::Install(local::DesktopServices(device::GameHost()));
}

class PlatformTest : public app_test::AppTest {
protected:
    void SetUp() override {
        InstallDesktop(std::filesystem::temp_directory_path() / ("mabrel_device_" + std::to_string(::getpid())));
        device::SetPanelPresenter([this](device::Panel panel) {
            panels.push_back(panel.kind);
            if (holdPanels) {
                held.push_back(std::move(panel));
                return;
            }
            // The panel answers on a later frame, as a player would.
            engine::Engine::Post([panel = std::move(panel), confirm = confirmPanels] {
                if (panel.done) panel.done(confirm);
            });
        });
        app_test::AppTest::SetUp();
    }
    void TearDown() override {
        app_test::AppTest::TearDown();
        device::SetPanelPresenter(nullptr);
        std::filesystem::remove_all(local::DesktopState().dataDir);
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : local::DesktopState().calls)
            if (call.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    bool confirmPanels = true;
    bool holdPanels = false;
    std::vector<device::Panel> held;
    std::vector<std::string> panels;
};

}  // namespace platform_test
