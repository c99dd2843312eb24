/*
 * Types a tutorial character's speech into a label one character at a time and lets callers wait
 * until the player has read on. InitUI places the figure and remembers the label's colour; each
 * ShowDialog then resets the state flags and replaces the running typing routine. Taps and that
 * routine meet in the flags: a tap during the typing sets bTextEnded, which the routine notices on
 * its next pass. WaitForConfirmNext polls what both leave behind. The block at the end registers
 * an opener that runs the whole exchange on the tutorial manager.
 */
#include "game/tutorial/ui_character_dialog.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/text/markup.h"
#include "engine/ui/label.h"
#include "game/app/vx_common.h"
#include "game/content/resource_manager.h"
#include "game/core/core_utils.h"
#include "game/core/sound.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/screens.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec3;

namespace {
// Dialog labels drawn in the game's own display faces switch to the face of the language in
// force, which holds every glyph the text may need.
constexpr const char* kDisplayFonts[] = {"MABRELCREWRegular", "MabrelCrew_Bold"};

// The label's own colour, as the dialog-text conversion reads it.
class OwnColour : public TextPort {
public:
    explicit OwnColour(engine::Color colour) : _colour(colour) {}
    void SetText(std::string_view) override {}
    std::string Text() const override { return {}; }
    engine::Color Tint() const override { return _colour; }

private:
    engine::Color _colour;
};
}  // namespace

void UICharacterDialog::Describe(engine::Type<UICharacterDialog>& type) { type.Base<UIBase>(); }

int UICharacterDialog::FigureNumber(E_FRIENDS_INDEX chosen, int selectedTown) {
    // The swap of 5 for 1 comes after the choice, so it holds for both sources: a chosen character
    // of value 5 and a selected town 5 both give figure 1.
    const int number = chosen == E_FRIENDS_INDEX_NONE ? selectedTown : static_cast<int>(chosen);
    return number == 5 ? 1 : number;
}

size_t UICharacterDialog::SkipMarkup(std::u32string_view text, size_t index) {
    // Tags can stand back to back, hence the loop: in "[b][i]Hi" index 0 moves to 3, then to 6,
    // and stops at "H".
    while (index < text.size() && text[index] == U'[') {
        const size_t close = text.find(U']', index);
        if (close == std::u32string_view::npos) break;
        index = close + 1;
    }
    return index;
}

void UICharacterDialog::InitUI() {
    UIBase::InitUI();
    VXCommon* root = VXCommon::Existing();
    const int number = FigureNumber(eSelectedChar, root ? static_cast<int>(root->selectTown()) : 0);
    Node* anchor = GetControl("CharacterPos");
    if (const Node* figure = ResourceManager::LoadTemplate(kFigurePath + std::to_string(number) + ".prefab");
        figure && anchor) {
        Node* made = engine::Instantiate(*figure, anchor, false);
        made->SetLocalPosition(Vec3(0, 0, 0));
        made->SetLocalScale(Vec3(1, 1, 1));
        made->SetLayerRecursive(anchor->Layer());
        // The figure hangs under the anchor and is hidden with it until Begin switches the anchor
        // on for the first text.
        anchor->SetActive(false);
    }
    if (engine::UILabel* label = SetLabelText(GetNode(), "Label_Dialog", std::string())) {
        m_DialogLabel = Ref<engine::UILabel>(label);
        initialLabelColor = label->GetColor();
    }
    SetActive("Anchor_Right", false);
    _instance = Ref<UICharacterDialog>(this);
}

void UICharacterDialog::OnDestroy() {
    // A newer dialog may have taken the place already; destroying the older one must not clear it.
    if (_instance.Get() == this) _instance = {};
    UIBase::OnDestroy();
}

void UICharacterDialog::ShowDialog(const std::string& strText) {
    SetActive("Anchor_Right", true);
    Begin();
    // The earlier typing has to stop first, or two routines would write to the same label and
    // flags.
    StopRoutine(_typing);
    _typing = StartRoutine(ShowAnimateLabelText(strText));
}

void UICharacterDialog::ShowDialog(const std::string& strText, Vec3 vecCharPos) {
    SetActive("Anchor_Right", true);
    if (Node* anchor = GetControl("CharacterPos")) anchor->SetLocalPosition(vecCharPos);
    Begin();
    StopRoutine(_typing);
    _typing = StartRoutine(ShowAnimateLabelText(strText));
}

void UICharacterDialog::Begin() {
    // Typing leaves the label white, so the remembered colour must be back before the next text is
    // converted with it.
    if (engine::UILabel* label = m_DialogLabel.Get()) label->SetColor(initialLabelColor);
    bCoroutineEnded = bConfirmNext = bTextEnded = false;
    SetActive("CharacterPos", true);
}

Routine UICharacterDialog::ShowAnimateLabelText(std::string strText) {
    // The dialog can be destroyed during a wait, so this reference is tested after each one before
    // a member is touched.
    Ref<UICharacterDialog> self(this);
    engine::UILabel* label = m_DialogLabel.Get();
    if (label)
        for (const char* face : kDisplayFonts)
            if (label->Font() == face && !CoreUtils::currentUIFont().empty())
                label->SetFont(CoreUtils::currentUIFont());
    const OwnColour colour(label ? label->GetColor() : engine::colors::kWhite);
    m_strLabelText = CoreUtils::ConvertString(&colour, strText, kUserNameColor);
    if (label) label->SetColor(engine::colors::kWhite);
    // Characters, not bytes: a Korean text types one syllable at a time.
    const std::u32string text = engine::DecodeUtf8(m_strLabelText);
    auto show = [this](std::u32string_view shown) {
        if (engine::UILabel* l = m_DialogLabel.Get()) l->SetText(engine::EncodeUtf8(shown));
    };
    m_nCurTextIndex = 0;
    // The bound is inclusive so that the last pass shows the whole text: "Hi" appears as "", "H"
    // and "Hi".
    while (static_cast<size_t>(m_nCurTextIndex) <= text.size()) {
        if (bTextEnded) {
            show(text);
            co_await engine::Seconds(kConfirmDelay);
            if (!self) co_return;
            bConfirmNext = true;
            break;
        }
        // Stopping past a closed tag keeps half a tag off the label: "[b]Hi" is shown as "[b]",
        // "[b]H", "[b]Hi".
        m_nCurTextIndex = static_cast<int>(SkipMarkup(text, static_cast<size_t>(m_nCurTextIndex)));
        show(std::u32string_view(text).substr(0, static_cast<size_t>(m_nCurTextIndex)));
        Sound::Play(kTypingSound);
        co_await engine::Seconds(kTypingStep);
        if (!self) co_return;
        ++m_nCurTextIndex;
    }
    show(text);
    // When the typing ran to its end untouched, bConfirmNext is still false here and a further tap
    // is needed.
    bTextEnded = bCoroutineEnded = true;
    eSelectedChar = E_FRIENDS_INDEX_NONE;
}

void UICharacterDialog::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (bTextEnded)
        bConfirmNext = true;
    else
        bTextEnded = true;
}

Routine UICharacterDialog::WaitForConfirmNext(bool bClearAfterConfirm) {
    // The typing is waited for first, so a confirmation given early cannot end the wait while the
    // routine still runs.
    Ref<UICharacterDialog> self(this);
    while (self && !self->bCoroutineEnded) co_await engine::Seconds(kWaitStep);
    while (self && !self->bConfirmNext) co_await engine::Seconds(kWaitStep);
    if (self && bClearAfterConfirm) self->SetActive("CharacterPos", false);
}

namespace {
// The dialog's one line, opened by name: it closes once the player has read on.
Routine ReadCharacterDialog() {
    TutorialManager* manager = TutorialManager::instance();
    if (!manager) co_return;
    co_await manager->ShowCharacterDialog();
    Ref<UICharacterDialog> dialog(UICharacterDialog::instance());
    if (!dialog) co_return;
    co_await dialog->WaitForConfirmNext(true);
    if (dialog) dialog->OnCloseUI();
}

// The initialiser runs for its side effect, the registration. The routine belongs to the manager
// because no dialog need exist yet when the screen is asked for.
const bool kOpener = [] {
    Screens::Register("UI_CharacterDialog", [](const Screens::Request&) {
        if (TutorialManager* manager = TutorialManager::instance()) manager->StartRoutine(ReadCharacterDialog());
    });
    return true;
}();
}  // namespace

MABREL_COMPONENT(UICharacterDialog)
