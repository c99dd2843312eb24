#pragma once
// The character dialog ("UI_CharacterDialog", POPUP layer, ADDITIVE_NO_BLOCK): a tutorial
// NPC standing beside a text box that types its text one character at a time. The first tap
// during the typing shows the whole text and, half a second later, counts as going on; a tap
// after the typing goes on.
//
//   co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_POPUP, "UI_CharacterDialog",
//                                                 E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK, false, false);
//   UICharacterDialog::instance()->ShowDialog(YUUtils::GetText("TEXT_TUTO_8_049"), Vec3(-370, 0, 0));
//   co_await UICharacterDialog::instance()->WaitForConfirmNext(true);
//
// The figure is the template "TutorialNpc_<n>" of the NPC chosen in `eSelectedChar`, or of
// the selected town's number when none is chosen.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/core/user_types.h"
#include "game/ui/ui_base.h"

namespace engine {
class UILabel;
}

class UICharacterDialog : public UIBase {
public:
    static void Describe(engine::Type<UICharacterDialog>& type);

    // The dialog last set up; null once it was destroyed.
    static UICharacterDialog* instance() { return _instance.Get(); }
    // The NPC to show; NONE takes the selected town's number. Back to NONE after each text.
    static inline E_FRIENDS_INDEX eSelectedChar = E_FRIENDS_INDEX_NONE;

    static constexpr const char* kFigurePath = "Assets/Assetbundles/Character/TutorialNpc_";
    static constexpr const char* kUserNameColor = "FFEB79";
    static constexpr const char* kTypingSound = "sfx_014";
    static constexpr float kTypingStep = 0.01f, kConfirmDelay = 0.5f, kWaitStep = 0.1f;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnDestroy() override;

    void ShowDialog(const std::string& strText);
    // The figure moves to the local position `vecCharPos` first.
    void ShowDialog(const std::string& strText, engine::Vec3 vecCharPos);
    engine::Routine ShowAnimateLabelText(std::string strText);
    // Ends once the text is typed and the player went on; hides the figure when asked.
    engine::Routine WaitForConfirmNext(bool bClearAfterConfirm);

    // The number of the figure template shown for an NPC choice and a town: the town's
    // number when nothing is chosen, 1 in place of 5.
    static int FigureNumber(E_FRIENDS_INDEX chosen, int selectedTown);
    // Where the typing stops next from `index`: past every markup tag ("[" to the next "]")
    // that starts there. A "[" with no "]" after it is an ordinary character.
    static size_t SkipMarkup(std::u32string_view text, size_t index);

    bool textEnded() const { return bTextEnded; }
    bool confirmNext() const { return bConfirmNext; }
    bool coroutineEnded() const { return bCoroutineEnded; }
    int shownCount() const { return m_nCurTextIndex; }

private:
    void Begin();

    static inline engine::Ref<UICharacterDialog> _instance;
    engine::Ref<engine::UILabel> m_DialogLabel;
    std::string m_strLabelText;
    int m_nCurTextIndex = 0;
    bool bConfirmNext = false;
    bool bTextEnded = false;
    bool bCoroutineEnded = false;
    engine::Color initialLabelColor{1, 1, 1, 1};
    engine::RoutineHandle _typing;
};
