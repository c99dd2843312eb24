#pragma once
// The story dialog window ("ui_dialog", QUEST layer, ADDITIVE_TRANSPARENT): one speech at
// a time, typed character by character beside the speaker's portrait, then a confirm
// mark; the quest and tutorial scripts wait for the player's tap.
//
//   co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_QUEST, "ui_dialog",
//                                                 E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
//   UIDialog::AddCharacter(1, "tobbo_idle", false);
//   UIDialog::instance()->ShowDialog(1, YUUtils::GetText("quest_talk_1"));
//   co_await UIDialog::instance()->WaitForConfirmNext();
//   UIDialog::instance()->OnCloseUI();
//
// A close plays "UI_Dialog_down" on "Button_Dialog"; requests made meanwhile are queued
// and revive the window when the clip ends, with the characters registered before it.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine {
class UILabel;
}

enum E_DIALOG_TYPE : int {
    E_DIALOG_TYPE_NORMAL = 0,               // the confirm mark shows when the text is complete
    E_DIALOG_TYPE_CONFIRM_BUTTON_ONLY = 1,  // no confirm mark
    E_DIALOG_TYPE_MAX = 2,
};

struct DialogCharInfo {
    int index = 0;
    std::string strPrefabName;
    bool needFlip = false;
    engine::Ref<engine::Node> objChar;
};

class UIDialog : public UIBase {
public:
    static void Describe(engine::Type<UIDialog>& type);

    // The window; null once it was destroyed.
    static UIDialog* instance() { return _instance.Get(); }

    static constexpr int LEFT_CHARACTER_COUNT = 4;
    static constexpr int kDefaultLabelWidth = 472;
    static constexpr float kDefaultPrintDelay = 0.015f;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

    // Registers a character by slot (1-4 left, 5-8 right, above 8 off stage); works with no window.
    static void AddCharacter(int idx, const std::string& strPrefabName, bool needFlip);
    engine::Routine RemoveCharacter(int i);
    void SetPortrait(const std::string& strLeftTextureName, const std::string& strRightTextureName);
    // "L": the left speaker (slot 1); anything else the right one (slot 8, mirrored).
    void SetDialogText(const std::string& strText, const std::string& strAlign = "L");
    static std::string GetPrefabName(const std::string& strTexName);
    // The talk templates a dialog draws a speaker for: each friend's idle talk, known by the
    // friend's name that begins it ("kobble_idle").
    static std::vector<std::string> TalkTemplates();
    void ShowDialog(int focusedIdx, const std::string& strText, int labelWidth = kDefaultLabelWidth,
                    E_DIALOG_TYPE eDialogType = E_DIALOG_TYPE_NORMAL, bool skipTalkAnim = false,
                    const std::string& strButtonText = {});
    // A town's talk window keeps its body's distance from the screen's foot: on a screen taller
    // than the design's (4:3) the window goes down by half the extra height instead of standing
    // in the middle over the town, and the blocker behind it still covers the whole screen. The
    // quest's speeches place their window so; a lesson places its own.
    void KeepToScreenFoot();
    // The body's rise, which every caller plays as a speech starts; a window that is closing
    // plays it itself when it revives for the speeches queued meanwhile.
    void PlayOpening();
    // Ends once the current speech is typed and confirmed. Runs in the caller's routine.
    engine::Routine WaitForConfirmNext(float fDefaultWaitSeconds = 3);
    void SetEnableInputBlocker(bool enable);

    static const std::map<int, DialogCharInfo>& Characters() { return m_dicDialogChar; }
    bool IsClosing() const { return bClosing; }
    bool TextEnded() const { return bTextEnded; }
    const std::string& CurrentTextureName() const { return m_curTextureName; }
    // The print delay in seconds: the constant, 0.015 when empty, unparsable or not positive.
    static float PrintDelay();

private:
    struct AddCharacterInfo {
        int idx = 0;
        std::string strPrefabName;
        bool needFlip = false;
    };
    struct DialogInfo {
        int focusedIdx = 0;
        std::string strText;
        int labelWidth = 0;
        bool skipTalkAnim = false;
        std::string strButtonText;
        E_DIALOG_TYPE eDialogType = E_DIALOG_TYPE_NORMAL;
    };

    engine::Routine ShowAnimateLabelText(std::string strText, std::string strButtonText);
    engine::Routine CloseGracefully();
    // "Label_Skip": the speech's button text, else "Skip" while it types and "Next" once
    // `typed`; none for a speech that hides its mark.
    void ShowTapHint(const std::string& strButtonText, bool typed = false);
    void ShowConfirmMark(const std::string& strButtonText);
    void ShowPortrait();
    // The speech box and its text beside the portrait for a drawn speaker, or across the whole
    // window for narration, which has no portrait.
    void LayOutSpeech(bool besidePortrait);

    static inline engine::Ref<UIDialog> _instance;
    static inline std::map<int, DialogCharInfo> m_dicDialogChar;

    float fStartedTime = 0;
    bool bConfirmNext = false;
    bool bTextEnded = false;
    bool bCoroutineEnded = false;
    bool bWaiting = false;
    std::string m_strLTextureName, m_strRTextureName;
    std::string m_curTextureName;
    engine::Ref<engine::UILabel> m_DialogLabel;
    std::string m_strLabelText;
    int m_nCurTextIndex = 0;
    E_DIALOG_TYPE m_eDialogType = E_DIALOG_TYPE_NORMAL;
    bool bClosing = false;
    bool m_bInitialized = false;
    std::deque<DialogInfo> m_DialogQueue;
    std::deque<AddCharacterInfo> m_AddCharacterQueue;
    std::deque<int> m_RemoveCharacterQueue;
    std::map<int, DialogCharInfo> m_dicEmergencyDialogChar;
    engine::RoutineHandle _typing;
    // The speech box's and the speech's places beside the portrait, as the template has them.
    struct Place {
        engine::Vec3 pos;
        engine::Vec2 size;
    };
    std::optional<Place> _besideBox, _besideSpeech;
};
