/*
 * Keeps lists of labelled text values in preference strings and lets a tester add, pick and delete
 * them in a popup; it also draws a smoothed frame time and checks a sprite sheet. The popup sends
 * each change to the store, which reads a key's map on first use, edits it in memory and writes
 * the whole map back at once. Rows report clicks to the popup through callbacks, and the popup
 * keeps its own map of rows by label in step with the store. showPopup has to run before values
 * are added or deleted, because it sets the storage key those steps use.
 */
#include "game/tools/dev/dev_value_tools.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_root.h"
#include "engine/values/format.h"
#include "game/core/preferences.h"

// ---- the store ----------------------------------------------------------------------------

std::string PersistantDataController::CountMismatch(size_t keys, size_t values) {
    return engine::Format(
        "there are {0} keys and {1} values after deserialization. Make sure that both key and value types are "
        "serializable.",
        keys, values);
}

PersistantDataController& PersistantDataController::instance() {
    static PersistantDataController controller;
    return controller;
}

void PersistantDataController::load(const std::string& key) {
    // A key is read once and then served from memory, so a later change to the preference string
    // itself is not seen until Reset.
    if (database.contains(key)) return;
    // The right side is evaluated first, so text that FromJson rejects throws before an entry is
    // made, and the next load tries again.
    database[key] = SerializableDictionary<std::string, std::string>::FromJson(Preferences::GetString(key));
}

// Writes whatever the map in memory holds. Load the key first: for an unknown key, operator[]
// makes an empty map, and that would replace the stored text.
void PersistantDataController::save(const std::string& key) {
    Preferences::SetString(key, database[key].ToJson());
    Preferences::Save();
}

void PersistantDataController::addValue(const std::string& key, const std::string& label, const std::string& value) {
    load(key);
    auto& map = database[key].map;
    // Erasing first makes a known label count as newly inserted, so it moves to the end: setting a
    // again in a, b, c gives b, c, a. An open popup changes the row where it stands and shows the
    // new order when next opened.
    map.Erase(label);
    map.Set(label, value);
    save(key);
}

void PersistantDataController::removeValue(const std::string& key, const std::string& label) {
    load(key);
    database[key].map.Erase(label);
    save(key);
}

// The reference points into a std::map entry, so loading other keys leaves it valid, while Reset
// ends it. Edits made through it stay in memory until save is called for the key.
engine::OrderedMap<std::string, std::string>& PersistantDataController::getValues(const std::string& key) {
    load(key);
    return database[key].map;
}

// ---- rows ---------------------------------------------------------------------------------

void RowController::Describe(engine::Type<RowController>& type) {
    type.Field("labelText", &RowController::labelText)
        .Field("valueText", &RowController::valueText)
        .Field("deleteButton", &RowController::deleteButton)
        .Field("selectButton", &RowController::selectButton);
}

// Adds click handlers without removing earlier ones, so call it once per row; a second call would
// make one click run both sets.
void RowController::setRow(const std::string& label, const std::string& value,
                           std::function<void(std::string)> selectCallback,
                           std::function<void(std::string)> deleteCallback) {
    if (labelText) labelText->SetText(label);
    if (valueText) valueText->SetText(value);
    // Selection passes the value the row was made with.
    if (selectButton)
        selectButton->onClick.Add(engine::Callback<>(this, [selectCallback, value] { selectCallback(value); }));
    // Deletion passes the label, since that is the key in the store; two rows may share a value.
    if (deleteButton)
        deleteButton->onClick.Add(engine::Callback<>(this, [deleteCallback, label] { deleteCallback(label); }));
}

void RowController::modifyValue(const std::string& value) {
    if (valueText) valueText->SetText(value);
}

// ---- the popup ------------------------------------------------------------------------------

void ValueInputPopupController::Describe(engine::Type<ValueInputPopupController>& type) {
    type.Field("titleTextElement", &ValueInputPopupController::titleTextElement)
        .Field("labelTextElement", &ValueInputPopupController::labelTextElement)
        .Field("valueTextElement", &ValueInputPopupController::valueTextElement)
        .Field("originalRow", &ValueInputPopupController::originalRow)
        .Field("rowTable", &ValueInputPopupController::rowTable)
        .Method("registerNewRow", &ValueInputPopupController::registerNewRow)
        .Method("closePopup", &ValueInputPopupController::closePopup);
}

void ValueInputPopupController::showPopup(const std::string& popupTitle, const std::string& key,
                                          std::function<void(std::string)> onSelect) {
    // The reset comes first because it drops the old rows and the old callback; the new callback
    // must be stored after it.
    initializeValue();
    if (titleTextElement) titleTextElement->SetText(popupTitle);
    storeKey = key;
    selectCallback = std::move(onSelect);
    for (const auto& [label, value] : persistantDataController.getValues(storeKey)) addRowObject(label, value);
    GetNode()->SetActive(true);
    bringToFront();
}

void ValueInputPopupController::bringToFront() {
    // The last child of its parent draws over its siblings.
    if (GetNode()->Parent()) GetNode()->SetAsLastSibling();
}

void ValueInputPopupController::initializeValue() {
    // The row template stands hidden; it was made shown, so that its copies start drawn.
    if (originalRow) originalRow->SetActive(false);
    if (labelTextElement) labelTextElement->SetValue("");
    if (valueTextElement) valueTextElement->SetValue("");
    selectCallback = nullptr;
    for (auto& [label, row] : rowLists)
        if (row) engine::DestroyImmediate(row->GetNode());
    rowLists.clear();
    LayOutRows();
}

void ValueInputPopupController::LayOutRows() {
    // The table stacks its rows one under the other: each change lays them out again.
    if (auto* layout = rowTable ? rowTable->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();
}

void ValueInputPopupController::registerNewRow() {
    std::string label = labelTextElement ? labelTextElement->Value() : "";
    std::string value = valueTextElement ? valueTextElement->Value() : "";
    if (label.empty() && value.empty()) return;
    // One filled field serves for both: an empty label with the value abc is stored as abc under
    // abc. Both empty has already returned.
    if (label.empty()) label = value;
    if (value.empty()) value = label;
    persistantDataController.addValue(storeKey, label, value);
    // Labels are unique in the store, so a known label changes its row in place instead of getting
    // a second one.
    if (rowLists.contains(label))
        modifyRowObject(label, value);
    else
        addRowObject(label, value);
    if (labelTextElement) labelTextElement->SetValue("");
    if (valueTextElement) valueTextElement->SetValue("");
}

void ValueInputPopupController::addRowObject(const std::string& label, const std::string& value) {
    // Without a template or a table no row appears, though registerNewRow has stored the value by
    // then.
    if (!originalRow || !rowTable) return;
    engine::Node* copy = engine::Instantiate(*originalRow, rowTable.Get());
    auto* row = copy ? copy->GetComponent<RowController>() : nullptr;
    if (!row) return;
    // The row's callbacks hold a Ref and test it on each click, so they do not rest on a bare
    // pointer to the popup.
    engine::Ref<ValueInputPopupController> self(this);
    row->setRow(
        label, value,
        [self](std::string v) {
            if (self) self->selectRowObject(v);
        },
        [self](std::string l) {
            if (self) self->deleteRowObject(l);
        });
    // initializeValue switched the template off, so its copy has to be switched on.
    copy->SetActive(true);
    rowLists[label] = engine::Ref<RowController>(row);
    LayOutRows();
}

void ValueInputPopupController::modifyRowObject(const std::string& label, const std::string& value) {
    if (auto it = rowLists.find(label); it != rowLists.end() && it->second) it->second->modifyValue(value);
}

// The callback gets the value before the popup hides, and the popup hides even when there is no
// callback.
void ValueInputPopupController::selectRowObject(const std::string& value) {
    if (selectCallback) selectCallback(value);
    closePopup();
}

void ValueInputPopupController::deleteRowObject(const std::string& label) {
    persistantDataController.removeValue(storeKey, label);
    if (auto it = rowLists.find(label); it != rowLists.end()) {
        // This runs inside the click handler of the row's own delete button, hence Destroy here
        // and not the DestroyImmediate used when the popup is reset.
        if (it->second) engine::Destroy(it->second->GetNode());
        rowLists.erase(it);
    }
    LayOutRows();
}

// Only hides the popup: its rows and callback stay until the next showPopup resets them.
void ValueInputPopupController::closePopup() { GetNode()->SetActive(false); }

// ---- frame time ------------------------------------------------------------------------------

void FPSDisplay::Describe(engine::Type<FPSDisplay>& type) { type.Field("label", &FPSDisplay::label); }

void FPSDisplay::Awake() { engine::Scenes::KeepAlive(GetNode()->Root()); }

std::string FPSDisplay::Text() const {
    // A smoothed time of 0.02 s reads as 20.0 ms and 50 fps; a time of 0 gives 0 fps instead of a
    // division by zero.
    return engine::Format("{0:0.0} ms ({1:0.} fps)", deltaTime * 1000, deltaTime > 0 ? 1 / deltaTime : 0.0f);
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame time, so one slow frame barely shows. From 0,
    // steady frames of 0.02 s give 0.002, then 0.0038. It runs before the label test, so DeltaTime
    // works without a label.
    deltaTime += (engine::Time::UnscaledDelta() - deltaTime) * 0.1f;
    if (!label) return;
    // A strip across the top of the screen, 2% of its height, the text from its upper left.
    engine::Vec2 screen = engine::Renderer::ScreenSize();
    // A height of 1080 gives 21.6, cut to 21; with k at 1.5 the font size is then 31.5, cut to 31.
    int h = static_cast<int>(screen.y * 2 / 100);
    engine::UIRoot* root = engine::UIRoot::Find(label->GetNode());
    float k = root ? root->PixelSizeAdjustment() : 1.0f;  // UI pixels per screen pixel
    engine::Rect visible = root ? root->VisibleRect() : engine::Rect{0, 0, screen.x, screen.y};
    label->SetPivot(engine::UIPivot::TopLeft);
    label->SetAlignment(engine::TextAlign::Left);
    label->SetSize({screen.x * k, h * k});
    label->GetNode()->SetLocalPosition(engine::Vec2(visible.x, visible.y + visible.height));
    label->SetFontSize(static_cast<int>(h * k));
    label->SetColor(engine::Color(0, 0, 0.5f, 1));
    label->SetText(Text());
}

MABREL_COMPONENT(RowController)
MABREL_COMPONENT(ValueInputPopupController)
MABREL_COMPONENT(FPSDisplay)

// ---- sprite sheet check ------------------------------------------------------------------------

void Test::Describe(engine::Type<Test>& type) { type.Field("sr", &Test::sr).Field("spriteIndex", &Test::spriteIndex); }

void Test::Awake() {
    engine::SpriteRenderer* renderer = GetNode()->GetComponent<engine::SpriteRenderer>();
    if (!renderer) renderer = GetNode()->AddComponent<engine::SpriteRenderer>();
    sr = engine::Ref<engine::SpriteRenderer>(renderer);
}

void Test::OnValidate() {
    // The negative test comes before the cast to an unsigned type. With four frames, 0 to 3 pass;
    // the index only decides whether a sprite is cut, not which part.
    if (!scd || spriteIndex < 0 || static_cast<size_t>(spriteIndex) >= scd->Frames().size()) return;
    const engine::TexturePtr& texture = scd->GetTexture();
    if (!texture) return;
    engine::Log::Info("valid");
    // Starting from a fresh frame keeps nothing of an earlier check.
    made = engine::AtlasFrame{};
    made.name = scd->Name();
    made.rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    made.size = made.rect.Size();
    made.pivot = {0, 0};
    made.uv = {0, 0, 1, 1};
}

MABREL_COMPONENT(Test)
