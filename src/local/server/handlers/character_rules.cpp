#include "local/server/handlers/character_rules.h"

namespace local::character {

void Fill(const Json& c, int64_t fallbackUuid, Velmor::Struct::Character* character) {
    character->set_itemuuid(c.value("uuid", fallbackUuid));
    character->set_itemuid(c.value("id", 0));
    int type = c.value("type", 1);
    if (Velmor::Enum::CharacterType_IsValid(type)) character->set_type(static_cast<Velmor::Enum::CharacterType>(type));
    int grade = c.value("grade", 0);
    if (Velmor::Enum::CharacterGrade_IsValid(grade))
        character->set_grade(static_cast<Velmor::Enum::CharacterGrade>(grade));
    character->set_lv(c.value("lv", 1));
    // The skill's kind is its id's ten-thousands digit.
    auto skill = [&c](const char* key, Velmor::Struct::CharacterSkill* out) {
        if (!c.contains(key) || !c[key].is_object()) return;
        const int id = c[key].value("id", 0);
        if (Velmor::Enum::CharacterSkillId_IsValid(id)) out->set_id(static_cast<Velmor::Enum::CharacterSkillId>(id));
        if (Velmor::Enum::CharacterSkillType_IsValid(id / 10000))
            out->set_type(static_cast<Velmor::Enum::CharacterSkillType>(id / 10000));
        out->set_value(c[key].value("value", 0.0));
    };
    skill("mainSkill", character->mutable_mainskill());
    skill("subSkill", character->mutable_subskill());
    std::string slot = c.value("slot", "");
    character->set_isequippednormalslot(slot == "normal");
    character->set_isequippedactiveslot(slot == "active");
    character->set_isequippedminislot(slot == "mini");
}

const Json* Owned(const Json& player, int64_t uuid) {
    auto it = player.find("characters");
    if (it == player.end() || !it->is_array()) return nullptr;
    for (const Json& c : *it)
        if (c.is_object() && c.value("uuid", int64_t{0}) == uuid) return &c;
    return nullptr;
}

}  // namespace local::character
