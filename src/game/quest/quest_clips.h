#pragma once
// The motion of the quest screens: the board's row and present clips, the new-quest banner
// and the episode banner. Each clip is made once and handed to the players that need it.

namespace engine {
class ClipPlayer;
}

struct QuestClips {
    static constexpr const char* kStartButtonIdle = "UI_Quest_StartQuestBtnIdle";
    static constexpr const char* kButtonAccept = "UI_Quest_Button_Accept";
    static constexpr const char* kButtonAdd = "UI_Quest_Button_Add";
    static constexpr const char* kButtonRemove = "UI_Quest_Button_Remove";
    static constexpr float kButtonRemoveSeconds = 0.9f;  // the row is off the board by then
    static constexpr const char* kPresentIdle = "UI_Quest_PresentGroup_idle";
    static constexpr const char* kPresentClear = "UI_Quest_PresentGroup_clearep";
    static constexpr const char* kQuestNew = "UI_QuestNew";
    static constexpr const char* kQuestNewOut = "UI_QuestNew_Out";
    static constexpr const char* kStartEpisode = "UI_StartEpisode";
    // Gives the player every quest clip it lacks.
    static void Register(engine::ClipPlayer& player);
};
