#include "game/tools/town/world_info_control.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/label.h"  // whole, before the input that holds one

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/tools/town/world_edit_control.h"
#include "game/tools/town/world_popup_control.h"
#include "game/world/world_control.h"

namespace tools::town {

namespace {
// The whole number a text holds, all of it; nothing otherwise.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

void WorldInfoControl::Describe(engine::Type<WorldInfoControl>& type) {
    type.Field("worldName", &WorldInfoControl::_worldName)
        .Field("worldId", &WorldInfoControl::_worldId)
        .Field("worldWidth", &WorldInfoControl::_worldWidth)
        .Field("worldHeight", &WorldInfoControl::_worldHeight)
        .Method("OnShowTooltipButtonClicked", &WorldInfoControl::OnShowTooltipButtonClicked)
        .Method("OnCloseTooltipButtonClicked", &WorldInfoControl::OnCloseTooltipButtonClicked);
}

void WorldInfoControl::Start() {
    engine::Ref<WorldInfoControl> self(this);
    auto bind = [&](engine::UIInput* input, void (WorldInfoControl::*handler)()) {
        if (!input) return;
        input->onSubmit.Add(engine::Callback<>(this, [self, handler] {
            if (self) (self.Get()->*handler)();
        }));
    };
    bind(_worldName.Get(), &WorldInfoControl::OnSubmitWorldName);
    bind(_worldId.Get(), &WorldInfoControl::OnSubmitWorldId);
    bind(_worldWidth.Get(), &WorldInfoControl::OnSubmitWorldWidth);
    bind(_worldHeight.Get(), &WorldInfoControl::OnSubmitWorldHeight);
    if (engine::Node* node = GetNode()->FindDeep("Button_ShowTooltip"))
        if (auto* button = node->GetComponent<engine::UIButton>())
            button->onClick.Add(engine::Callback<>(this, [self] {
                if (self) self->OnShowTooltipButtonClicked();
            }));
}

void WorldInfoControl::UpdateWorldInfo() {
    WorldControl* world = WorldControl::instance();
    if (!world) return;
    WorldEditControl* editor = WorldEditControl::instance();
    if (_worldName) _worldName->SetValue(editor ? editor->shownWorldName() : world->worldName(), false);
    if (_worldId) _worldId->SetValue(std::to_string(editor ? editor->shownWorldId() : WorldControl::worldId()), false);
}

void WorldInfoControl::UpdateSizeInfo() {
    WorldControl* world = WorldControl::instance();
    if (!world) return;
    if (_worldWidth) _worldWidth->SetValue(std::to_string(static_cast<int>(world->worldWidth())), false);
    if (_worldHeight) _worldHeight->SetValue(std::to_string(static_cast<int>(world->worldHeight())), false);
}

void WorldInfoControl::OnSubmitWorldName() {
    if (!_worldName || _worldName->Value().empty()) return;
    if (WorldEditControl* editor = WorldEditControl::instance()) editor->ChangeWorldName(_worldName->Value());
}

void WorldInfoControl::OnSubmitWorldId() {
    if (!_worldId || _worldId->Value().empty()) return;
    engine::Log::Info("{}", _worldId->Value());
    if (WorldEditControl* editor = WorldEditControl::instance())
        editor->SetShownWorldId(WholeNumber(_worldId->Value()).value_or(0));
}

void WorldInfoControl::SetSize(engine::UIInput* input, bool width) {
    WorldControl* world = WorldControl::instance();
    if (!input || !world) return;
    if (!input->Value().empty()) {
        engine::Log::Info("{}", input->Value());
        auto value = WholeNumber(input->Value());
        if (!value) {
            // A size that is no whole number is an error of the tool: the error log and its notice.
            engine::Log::Error("the size \"{}\" is not a whole number", input->Value());
            input->SetValue(std::to_string(static_cast<int>(width ? world->worldWidth() : world->worldHeight())),
                            false);
            if (WorldEditControl* editor = WorldEditControl::instance())
                editor->ReportToolError("the size is not a whole number");
            return;
        }
        if (width)
            world->set_worldWidth(static_cast<float>(*value));
        else
            world->set_worldHeight(static_cast<float>(*value));
        input->SetValue(std::to_string(static_cast<int>(width ? world->worldWidth() : world->worldHeight())), false);
    }
    world->Resize();
}

void WorldInfoControl::OnSubmitWorldWidth() { SetSize(_worldWidth.Get(), true); }
void WorldInfoControl::OnSubmitWorldHeight() { SetSize(_worldHeight.Get(), false); }

void WorldInfoControl::OnResizeButtonClicked() {
    if (WorldControl* world = WorldControl::instance()) world->Resize();
}

void WorldInfoControl::OnShowTooltipButtonClicked() {
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->OpenWorldTooltipPopup();
}

void WorldInfoControl::OnCloseTooltipButtonClicked() {
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->OnCloseTooltipPopup();
}

MABREL_COMPONENT(WorldInfoControl)

}  // namespace tools::town
