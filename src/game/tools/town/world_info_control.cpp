/*
 * Fills the panel's text fields from the live town, the editor and the selected object, and sends
 * submitted text back. Start attaches the submit handlers, after which control arrives through
 * them or through the Update methods that other code calls. Name and id go through
 * WorldEditControl, while width and height go straight to WorldControl through SetSize, which also
 * asks the town to resize. The object block is display only here: UpdateSelectedObject copies an
 * object's values into it through ShowPresentation, and nothing typed there is read back. Widgets
 * and controller instances are tested for null before use, so a partly wired panel still works.
 */
#include "game/tools/town/world_info_control.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/label.h"  // whole, before the input that holds one

#include "engine/anim/skeleton.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/values/enum_names.h"
#include "game/tools/town/world_edit_control.h"
#include "game/tools/town/world_popup_control.h"
#include "game/world/world_control.h"
#include "game/world/world_object_info.h"
#include "game/world/world_pool.h"

namespace tools::town {

namespace {
// The whole number a text holds, all of it; nothing otherwise.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    // from_chars skips no leading blanks and takes no plus sign, so "12" gives 12 and "-5" gives
    // -5, but " 12" and "+12" give nothing.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects trailing text: for "12a" the parse stops after "12" with no error, yet
    // end is one short of the text's end. A number too large for int comes back as an error, so it
    // gives nothing rather than a wrapped value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

// The quoted strings are the names that get registered, separate from the C++ member names, so
// renaming a member leaves them as they are. Only the two tooltip handlers are registered by name;
// the submit handlers are attached in code by Start.
void WorldInfoControl::Describe(engine::Type<WorldInfoControl>& type) {
    type.Field("worldName", &WorldInfoControl::_worldName)
        .Field("worldId", &WorldInfoControl::_worldId)
        .Field("worldWidth", &WorldInfoControl::_worldWidth)
        .Field("worldHeight", &WorldInfoControl::_worldHeight)
        .Field("goObjectInfo", &WorldInfoControl::_goObjectInfo)
        .Field("goEnable", &WorldInfoControl::_goEnable)
        .Field("labelObjectName", &WorldInfoControl::_labelObjectName)
        .Field("inputPositionX", &WorldInfoControl::_inputPositionX)
        .Field("inputPositionY", &WorldInfoControl::_inputPositionY)
        .Field("labelBuildSound", &WorldInfoControl::_labelBuildSound)
        .Field("labelDestroySound", &WorldInfoControl::_labelDestroySound)
        .Field("labelChangeSound", &WorldInfoControl::_labelChangeSound)
        .Field("labelBuildType", &WorldInfoControl::_labelBuildType)
        .Field("labelBuildEffectType", &WorldInfoControl::_labelBuildEffectType)
        .Field("inputBuildAnimScale", &WorldInfoControl::_inputBuildAnimScale)
        .Field("inputBuildEffectInterval", &WorldInfoControl::_inputBuildEffectInterval)
        .Field("inputBuildEffectScale", &WorldInfoControl::_inputBuildEffectScale)
        .Field("inputBuildEffectDelay", &WorldInfoControl::_inputBuildEffectDelay)
        .Field("inputBuildEffectPosX", &WorldInfoControl::_inputBuildEffectPosX)
        .Field("inputBuildEffectPosY", &WorldInfoControl::_inputBuildEffectPosY)
        .Field("goBuildEffectRespectively", &WorldInfoControl::_goBuildEffectRespectively)
        .Field("labelDestroyType", &WorldInfoControl::_labelDestroyType)
        .Field("labelDestroyEffectType", &WorldInfoControl::_labelDestroyEffectType)
        .Field("inputDestroyAnimScale", &WorldInfoControl::_inputDestroyAnimScale)
        .Field("inputDestroyEffectInteval", &WorldInfoControl::_inputDestroyEffectInteval)
        .Field("inputDestroyEffectScale", &WorldInfoControl::_inputDestroyEffectScale)
        .Field("inputDestroyEffectDelay", &WorldInfoControl::_inputDestroyEffectDelay)
        .Field("inputDestroyEffectPosX", &WorldInfoControl::_inputDestroyEffectPosX)
        .Field("inputDestroyEffectPosY", &WorldInfoControl::_inputDestroyEffectPosY)
        .Field("goDestroyEffectRespectively", &WorldInfoControl::_goDestroyEffectRespectively)
        .Field("labelChangeType", &WorldInfoControl::_labelChangeType)
        .Field("labelChangeEffectType", &WorldInfoControl::_labelChangeEffectType)
        .Field("inputChangeAnimScale", &WorldInfoControl::_inputChangeAnimScale)
        .Field("inputChangeEffectInterval", &WorldInfoControl::_inputChangeEffectInterval)
        .Field("inputChangeEffectScale", &WorldInfoControl::_inputChangeEffectScale)
        .Field("inputChangeEffectDelay", &WorldInfoControl::_inputChangeEffectDelay)
        .Field("inputChangeEffectPosX", &WorldInfoControl::_inputChangeEffectPosX)
        .Field("inputChangeEffectPosY", &WorldInfoControl::_inputChangeEffectPosY)
        .Field("goChangeEffectRespectively", &WorldInfoControl::_goChangeEffectRespectively)
        .Method("OnShowTooltipButtonClicked", &WorldInfoControl::OnShowTooltipButtonClicked)
        .Method("OnCloseTooltipButtonClicked", &WorldInfoControl::OnCloseTooltipButtonClicked);
}

void WorldInfoControl::Start() {
    // The animation names a presentation may take: the three fixed ones, then the default rig's.
    _animationList = {"NONE", "APPEAR", "REMOVE"};
    // The default rig is optional. If loading throws or gives null, the list keeps its three fixed
    // names and the rest of Start still runs, so the fields are bound either way.
    try {
        _defaultSpine = WorldFactory::GetDefaultSkeletonDataAsset(WorldTownType::COMMON);
        if (_defaultSpine)
            for (const auto& [name, clip] : _defaultSpine->clips) _animationList.push_back(name);
    } catch (const std::exception&) {
        // A rig that does not read leaves the fixed names.
    }
    // Passing null clears the object name and hides the object block until something is selected.
    UpdateSelectedObject(nullptr);
    engine::Ref<WorldInfoControl> self(this);
    // One binder serves all four fields because the handlers share a signature. A field that is
    // not wired is skipped, and the callback tests self before calling the handler, so it does
    // nothing once the reference is empty.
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
    // This button is found by its node name, not through a field, so renaming the node in the
    // layout leaves the tooltip list without its click handler. A missing node or a node without a
    // UIButton is passed over silently.
    if (engine::Node* node = GetNode()->FindDeep("Button_ShowTooltip"))
        if (auto* button = node->GetComponent<engine::UIButton>())
            button->onClick.Add(engine::Callback<>(this, [self] {
                if (self) self->OnShowTooltipButtonClicked();
            }));
}

// With an editor present the name and id are those of the layout it shows; without one they come
// from the live town. Nothing changes when there is no live town, even if an editor exists.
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
    // The sizes are floats in the town but whole numbers in the fields. The cast drops the
    // fraction, so 1023.7 shows as "1023", where to_string on the float would show six decimals.
    if (_worldWidth) _worldWidth->SetValue(std::to_string(static_cast<int>(world->worldWidth())), false);
    if (_worldHeight) _worldHeight->SetValue(std::to_string(static_cast<int>(world->worldHeight())), false);
}

void WorldInfoControl::OnSubmitWorldName() {
    // An empty field is ignored, so a layout's name cannot be blanked from here. The field itself
    // stays empty until the next UpdateWorldInfo.
    if (!_worldName || _worldName->Value().empty()) return;
    if (WorldEditControl* editor = WorldEditControl::instance()) editor->ChangeWorldName(_worldName->Value());
}

void WorldInfoControl::OnSubmitWorldId() {
    if (!_worldId || _worldId->Value().empty()) return;
    engine::Log::Info("{}", _worldId->Value());
    // Text that is no whole number becomes id 0 here, so "12a" sets 0. This differs from SetSize,
    // which refuses such text and keeps the old value.
    if (WorldEditControl* editor = WorldEditControl::instance())
        editor->SetShownWorldId(WholeNumber(_worldId->Value()).value_or(0));
}

// Shared by the width and height handlers, with the flag choosing the dimension. There are three
// outcomes: empty text keeps the size but still resizes, bad text restores the field and stops,
// and a whole number is stored and then applied.
void WorldInfoControl::SetSize(engine::UIInput* input, bool width) {
    WorldControl* world = WorldControl::instance();
    if (!input || !world) return;
    if (!input->Value().empty()) {
        engine::Log::Info("{}", input->Value());
        auto value = WholeNumber(input->Value());
        if (!value) {
            // A size that is no whole number is an error of the tool: the error log and its notice.
            engine::Log::Error("the size \"{}\" is not a whole number", input->Value());
            // Puts the town's current size back, so the refused text does not stay in the field
            // looking like the size in force.
            input->SetValue(std::to_string(static_cast<int>(width ? world->worldWidth() : world->worldHeight())),
                            false);
            if (WorldEditControl* editor = WorldEditControl::instance())
                editor->ReportToolError("the size is not a whole number");
            // Leaves before Resize, since the town's size has not changed.
            return;
        }
        if (width)
            world->set_worldWidth(static_cast<float>(*value));
        else
            world->set_worldHeight(static_cast<float>(*value));
        // Reads the value back from the town instead of repeating the typed text, so the field
        // shows what the town holds and in plain form: "0100" becomes "100".
        input->SetValue(std::to_string(static_cast<int>(width ? world->worldWidth() : world->worldHeight())), false);
    }
    // Reached for empty text too, so submitting an empty field reapplies the current size.
    world->Resize();
}

void WorldInfoControl::OnSubmitWorldWidth() { SetSize(_worldWidth.Get(), true); }
void WorldInfoControl::OnSubmitWorldHeight() { SetSize(_worldHeight.Get(), false); }

// Reapplies the size the town already holds; text typed but not submitted is not read.
void WorldInfoControl::OnResizeButtonClicked() {
    if (WorldControl* world = WorldControl::instance()) world->Resize();
}

void WorldInfoControl::OnShowTooltipButtonClicked() {
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->OpenWorldTooltipPopup();
}

void WorldInfoControl::OnCloseTooltipButtonClicked() {
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->OnCloseTooltipPopup();
}

void WorldInfoControl::OnDestroy() { _lstStrArea.clear(); }

namespace {
// Default decimal text, as the block shows every number but the position.
std::string Decimal(float value) {
    // to_chars without a format gives the shortest text that reads back as the same float: 1.0f is
    // "1" and 0.1f is "0.1". Such text is well under 32 characters.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string must be built from the begin and end
    // pointers.
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The widgets of one presentation (build, destroy or change), borrowed for the length of a call
// and not owned. Any pointer may be null. The callers fill it by position, so the field order here
// is part of the contract: swapping two of the UIInput members would still compile and would show
// values in the wrong fields.
struct PresentationView {
    engine::UILabel *type, *effectType;
    engine::UIInput *animScale, *interval, *scale, *delay, *posX, *posY;
    engine::Node* respectively;
};

// Writes one presentation's values into its widgets, skipping the absent ones. The four float
// arguments before the offset are also matched by position, with the effect type between animScale
// and interval.
void ShowPresentation(const PresentationView& view, const std::string& animation, float animScale,
                      WorldBuildEffectType effect, float interval, float scale, float delay, engine::Vec2 offset,
                      bool respectively) {
    if (view.type) view.type->SetText(animation);
    if (view.animScale) view.animScale->SetValue(Decimal(animScale), false);
    if (view.effectType) view.effectType->SetText(std::string(engine::EnumName(effect)));
    if (view.interval) view.interval->SetValue(Decimal(interval), false);
    if (view.scale) view.scale->SetValue(Decimal(scale), false);
    if (view.delay) view.delay->SetValue(Decimal(delay), false);
    if (view.posX) view.posX->SetValue(Decimal(offset.x), false);
    if (view.posY) view.posY->SetValue(Decimal(offset.y), false);
    if (view.respectively) view.respectively->SetActive(respectively);
}
}  // namespace

void WorldInfoControl::UpdateSelectedObject(const WorldObjectInfo* info) {
    // Set before the type test, so an object of another type still shows its name while its block
    // is hidden. Null gives an empty name.
    if (_labelObjectName) _labelObjectName->SetText(info ? info->prefabName() : std::string());
    const bool shown =
        info && (info->objectType() == WorldObjectType::TOWN || info->objectType() == WorldObjectType::EVENT ||
                 info->objectType() == WorldObjectType::CLOUD);
    if (_goObjectInfo) _goObjectInfo->SetActive(shown);
    // Hidden fields keep the values of the last object shown. Past this point info is not null,
    // because shown can only be true with an object.
    if (!shown) return;
    if (_labelBuildSound) _labelBuildSound->SetText(info->strBuildSound());
    if (_labelDestroySound) _labelDestroySound->SetText(info->strDestroySound());
    if (_labelChangeSound) _labelChangeSound->SetText(info->strChangeSound());
    // The position has two fixed decimals, unlike the other numbers: 5 shows as "5.00" here and
    // would be "5" through Decimal.
    if (_inputPositionX) _inputPositionX->SetValue(fmt::format("{:.2f}", info->pos().x), false);
    if (_inputPositionY) _inputPositionY->SetValue(fmt::format("{:.2f}", info->pos().y), false);
    // The three calls differ only in which widgets and values they take. A new value for
    // presentations needs a member in PresentationView, a line in ShowPresentation and an entry in
    // each of these lists.
    ShowPresentation({_labelBuildType.Get(), _labelBuildEffectType.Get(), _inputBuildAnimScale.Get(),
                      _inputBuildEffectInterval.Get(), _inputBuildEffectScale.Get(), _inputBuildEffectDelay.Get(),
                      _inputBuildEffectPosX.Get(), _inputBuildEffectPosY.Get(), _goBuildEffectRespectively.Get()},
                     info->buildAnimationName, info->buildAnimScale(), info->buildEffectType(),
                     info->buildEffectInterval, info->buildEffectScale(), info->buildEffectDelay(),
                     info->buildEffectOffset(), info->isBuildRespectively());
    ShowPresentation({_labelDestroyType.Get(), _labelDestroyEffectType.Get(), _inputDestroyAnimScale.Get(),
                      _inputDestroyEffectInteval.Get(), _inputDestroyEffectScale.Get(), _inputDestroyEffectDelay.Get(),
                      _inputDestroyEffectPosX.Get(), _inputDestroyEffectPosY.Get(), _goDestroyEffectRespectively.Get()},
                     info->destroyAnimationName, info->destroyAnimScale(), info->destroyEffectType(),
                     info->destroyEffectInterval, info->destroyEffectScale(), info->destroyEffectDelay(),
                     info->destroyEffectOffset(), info->isDestroyRespectively());
    ShowPresentation({_labelChangeType.Get(), _labelChangeEffectType.Get(), _inputChangeAnimScale.Get(),
                      _inputChangeEffectInterval.Get(), _inputChangeEffectScale.Get(), _inputChangeEffectDelay.Get(),
                      _inputChangeEffectPosX.Get(), _inputChangeEffectPosY.Get(), _goChangeEffectRespectively.Get()},
                     info->changeAnimationName, info->changeAnimScale(), info->changeEffectType(),
                     info->changeEffectInterval, info->changeEffectScale(), info->changeEffectDelay(),
                     info->changeEffectOffset(), info->isChangeRespectively());
    // The sense is inverted: the node is active while the object is not disabled.
    if (_goEnable) _goEnable->SetActive(!info->isDisabled());
}

MABREL_COMPONENT(WorldInfoControl)

}  // namespace tools::town
