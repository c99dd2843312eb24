// What the testers' tools set up when their library loads: the log view's recorder, the
// promotion service's test scene, and the value popup its forms pick stored values from.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/node.h"
#include "game/tools/dev/dev_value_tools.h"
#include "game/tools/dev/log_viewers.h"
#include "game/tools/dev/promotion_test_screens.h"

namespace {

const bool kInstalled = [] {
    UILogView::InstallRecorder();
    promotion_test::InstallScene();
    GameGontroller::s_showValuePopup = [](engine::Node* popup, const std::string& title, const std::string& key,
                                          std::function<void(std::string)> pick) {
        if (auto* values = popup ? popup->GetComponent<ValueInputPopupController>() : nullptr)
            values->showPopup(title, key, std::move(pick));
    };
    return true;
}();

}  // namespace
