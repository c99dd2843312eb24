#pragma once
// Small tools for testers in development scenes: a store of named text values per storage
// key (one JSON object of two parallel arrays in a preference string each), the value entry
// popup over it with one row per value, and a frame-time display.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/atlas.h"
#include "engine/values/ordered_map.h"

namespace engine {
template <class C>
class Type;
class UIButton;
class UIInput;
class UILabel;
class SpriteRenderer;
}  // namespace engine

class PersistantDataController {
public:
    // A map kept in insertion order, written as {"keys": [...], "values": [...]}: the two
    // lists are refilled from the map before writing and read back into it after reading.
    template <class TKey, class TValue>
    struct SerializableDictionary {
        engine::OrderedMap<TKey, TValue> map;
        std::vector<TKey> keys;
        std::vector<TValue> values;

        void OnBeforeSerialize() {
            keys.clear();
            values.clear();
            for (const auto& [k, v] : map) {
                keys.push_back(k);
                values.push_back(v);
            }
        }
        // Throws when the two lists differ in length; the map is emptied first either way.
        void OnAfterDeserialize() {
            map.Clear();
            if (keys.size() != values.size()) throw std::runtime_error(CountMismatch(keys.size(), values.size()));
            for (size_t i = 0; i < keys.size(); ++i) map.Set(keys[i], values[i]);
        }
        std::string ToJson() {
            OnBeforeSerialize();
            nlohmann::ordered_json json;
            json["keys"] = keys;
            json["values"] = values;
            return json.dump();
        }
        // Empty text gives an empty dictionary, and an object without one of the two arrays
        // reads that array as empty; text that is not such an object throws.
        static SerializableDictionary FromJson(const std::string& text) {
            SerializableDictionary out;
            if (text.empty()) return out;
            auto json = nlohmann::ordered_json::parse(text);
            if (!json.is_object()) throw std::runtime_error("the stored values are not a JSON object");
            if (json.contains("keys")) out.keys = json["keys"].get<std::vector<TKey>>();
            if (json.contains("values")) out.values = json["values"].get<std::vector<TValue>>();
            out.OnAfterDeserialize();
            return out;
        }
    };
    static std::string CountMismatch(size_t keys, size_t values);

    static PersistantDataController& instance();

    void load(const std::string& key);
    void save(const std::string& key);
    void addValue(const std::string& key, const std::string& label, const std::string& value);
    void removeValue(const std::string& key, const std::string& label);
    // The map itself, not a copy.
    engine::OrderedMap<std::string, std::string>& getValues(const std::string& key);
    // Forgets what was read (tests; a new process).
    void Reset() { database.clear(); }

private:
    std::map<std::string, SerializableDictionary<std::string, std::string>> database;
};

class RowController : public engine::Component {
public:
    static void Describe(engine::Type<RowController>& type);
    void setRow(const std::string& label, const std::string& value, std::function<void(std::string)> selectCallback,
                std::function<void(std::string)> deleteCallback);
    void modifyValue(const std::string& value);

    engine::Ref<engine::UILabel> labelText, valueText;
    engine::Ref<engine::UIButton> deleteButton, selectButton;
};

class ValueInputPopupController : public engine::Component {
public:
    static void Describe(engine::Type<ValueInputPopupController>& type);

    void showPopup(const std::string& popupTitle, const std::string& storeKey,
                   std::function<void(std::string)> selectCallback);
    void initializeValue();
    void registerNewRow();
    void addRowObject(const std::string& label, const std::string& value);
    void modifyRowObject(const std::string& label, const std::string& value);
    void selectRowObject(const std::string& value);
    void deleteRowObject(const std::string& label);
    void closePopup();
    void bringToFront();
    size_t RowCount() const { return rowLists.size(); }

    engine::Ref<engine::UILabel> titleTextElement;
    engine::Ref<engine::UIInput> labelTextElement, valueTextElement;
    engine::Ref<engine::Node> originalRow, rowTable;

private:
    PersistantDataController& persistantDataController = PersistantDataController::instance();
    std::string storeKey;
    std::function<void(std::string)> selectCallback;
    std::map<std::string, engine::Ref<RowController>> rowLists;
    void LayOutRows();
};

// The smoothed frame time and rate in a corner of the screen, over every scene.
class FPSDisplay : public engine::Component {
public:
    static void Describe(engine::Type<FPSDisplay>& type);
    void Awake() override;
    void Update() override;
    float DeltaTime() const { return deltaTime; }
    std::string Text() const;

    engine::Ref<engine::UILabel> label;

private:
    float deltaTime = 0;
};

// A tester's check of a sprite sheet: given a sheet and an index, the tools validate the pair
// and cut a sprite of the sheet's whole picture from its bottom-left corner.
class Test : public engine::Component {
public:
    static void Describe(engine::Type<Test>& type);
    void Awake() override;
    // After its values were edited: with a sheet and a valid index, logs "valid" and cuts a
    // sprite of the whole first picture, pivot (0, 0), into `made` (shown nowhere).
    void OnValidate();

    engine::Ref<engine::SpriteRenderer> sr;
    engine::AtlasPtr scd;
    int spriteIndex = 0;
    engine::AtlasFrame made;
};
