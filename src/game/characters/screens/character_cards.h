#pragma once
// The card face that every card of the character screens wears (the collection's rows, its
// puzzle and mini slots, the level-up target, materials and previews): the portrait, the
// grade's front, emblem, frames and colours, the level label, the skill icons, the new,
// secret and lock marks.

namespace engine {
class Node;
}
struct CharacterCostumeInfo;

struct CharacterCards {
    // Everything of the face for one record.
    static void Show(engine::Node* card, const CharacterCostumeInfo& record);
    // The level labels and the grade's look (front, emblem, effects, frames, colours).
    static void ShowMyCardInfo(engine::Node* card, int level, int grade);
    // A mini shop entry shows its grade's padlock; any other character its lock while locked.
    static void UpdateLocked(engine::Node* card, const CharacterCostumeInfo& record);
    // Main, sub and the bonus skills, at most three frames; frames without a skill hide.
    static void ShowSkills(engine::Node* card, const CharacterCostumeInfo& record);
    // The card of a slot that holds nobody: the plain front without level, skills, emblem,
    // shine or marks, whatever the card showed before.
    static void ShowEmpty(engine::Node* card);
};
