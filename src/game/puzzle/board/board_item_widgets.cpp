// The bottom board's widgets of the stage items: binding them from the template, and showing
// the item state on them (counts, badges, the group's frame, which buttons take presses, the
// chosen item lifted over the curtain and bobbing, the hint balloons).
#include <array>

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/puzzle/board/game_ui_control.h"

namespace game::puzzle {

using engine::Ref;

namespace {

// Connects the bottom board's nodes to the state kept in itemButtons and draws that state on them.
// BindBottomBoard looks the widgets up by path and then calls ShowItemWidgets, which repaints
// everything from the state. Setters such as SetItemCount change the state first and repaint
// after, so they also work while no board is bound. Widgets are held in refs, and one that was not
// found is skipped. The order of these paths is the item index used throughout: 0 hammer, 1 colour
// stick, 2 refresh, 3 claw.
const char* const kButtonPaths[] = {"Items/Button_Hammer", "Items/Button_ColorStick", "Items/Button_Refresh",
                                    "Items/Button_Claw"};

// A switched-off item or pause button looks as the game's disabled buttons do: its face and
// icon drawn in grey, opaque, and its count in the disabled ink.
void ShowSwitchedOff(engine::UIWidget* widget, bool off) {
    // Both branches set colour and shader, so switching an item back on fully undoes the grey
    // look.
    if (!widget) return;
    widget->SetColor(off ? engine::UIButton::kDisabledFace : engine::Color(1, 1, 1, 1));
    widget->SetShader(off ? engine::ShaderMode::Grey : engine::ShaderMode::Normal);
}

// The short frame holds three buttons, the claw's frame four.
constexpr engine::Vec2 kGroupSize3(104, 290), kGroupSize4(104, 380);
// Size and height belong together: the claw's frame is 90 taller and sits 46 lower. Changing one
// size means checking its Y as well.
constexpr float kGroupY3 = 138, kGroupY4 = 92;

// Gives an empty ref when the root, the path or the component is missing, so a template may lack a
// part and callers test before use.
template <class C>
Ref<C> Part(engine::Node* root, const std::string& path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    return Ref<C>(n ? n->GetComponent<C>() : nullptr);
}

Ref<engine::Node> NodeAt(engine::Node* root, const std::string& path) {
    return Ref<engine::Node>(root ? root->Find(path) : nullptr);
}

// Acts only on a change, because ShowItemWidgets repeats these calls on each repaint. It compares
// the node's own flag.
void SetActive(engine::Node* n, bool on) {
    if (n && n->ActiveSelf() != on) n->SetActive(on);
}

}  // namespace

// The pause button is passed in separately, while the rest is searched for under bottom. Binding
// again overwrites each ref, and state set earlier appears at once.
void GameUIControl::BindBottomBoard(engine::Node* bottom, engine::Node* pauseButton) {
    _pauseButton = Ref<engine::Node>(pauseButton);
    _cancelButton = NodeAt(bottom, "Button_Cancel");
    _itemGroupBG = Part<engine::UISprite>(bottom, "Sprite_ItemGroupBG");
    for (int i = 0; i < 4; ++i) {
        const std::string path = kButtonPaths[i];
        _itemButton[i] = NodeAt(bottom, path);
        _itemSaleMark[i] = NodeAt(bottom, path + "/Sprite_Sale");
        _itemEventMark[i] = NodeAt(bottom, path + "/Sprite_Event");
    }
    // Holds references to the named members, so the loop below writes straight into them. The rows
    // of slots must follow the order of kButtonPaths, since one index serves both.
    struct Slots {
        Ref<engine::UISprite>& sprite;
        Ref<engine::UIPanel>& panel;
        Ref<engine::ClipPlayer>& anim;
        Ref<engine::UILabel>& count;
        Ref<engine::UISprite>& countBG;
    };
    const Slots slots[] = {
        {_hammerSprite, _hammerPanel, _hammerAnim, _hammerCount, _hammerCountBG},
        {_colorStickSprite, _colorStickPanel, _colorStickAnim, _colorStickCount, _colorStickCountBG},
        {_refreshSprite, _refreshPanel, _refreshAnim, _refreshCount, _refreshCountBG},
        {_dinoSaurFootSprite, _dinoSaurFootPanel, _dinoSaurFootAnim, _dinoSaurFootCount, _dinoSaurFootBG},
    };
    for (int i = 0; i < 4; ++i) {
        const std::string path = kButtonPaths[i];
        slots[i].sprite = Part<engine::UISprite>(bottom, path + "/Sprite_Icon");
        // The panel and the clip player sit on the button node itself, while the icon, the count
        // and its background are children.
        slots[i].panel = Part<engine::UIPanel>(bottom, path);
        slots[i].anim = Part<engine::ClipPlayer>(bottom, path);
        slots[i].count = Part<engine::UILabel>(bottom, path + "/Label_Count");
        slots[i].countBG = Part<engine::UISprite>(bottom, path + "/Sprite_CountBG");
    }
    _animItemBallon = Part<engine::ClipPlayer>(bottom, "Anim_ItemBallon");
    _labelItemBallon = Part<engine::UILabel>(bottom, "Anim_ItemBallon/Label_ItemBallon");
    _animMiniBallon = Part<engine::ClipPlayer>(bottom, "Anim_MiniBallon");
    _labelMiniBallon = Part<engine::UILabel>(bottom, "Anim_MiniBallon/Label_MiniBallon");
    // Marks the plays so far as seen, so that binding is not taken for a replay request. An item
    // already lifted still starts to bob, because its clip is not playing yet.
    _animPlaysShown = itemButtons.animPlays;
    ShowItemWidgets();
    // A balloon asked for before the board existed opens now.
    if (itemButtons.balloonShown || itemButtons.miniBalloonShown) ShowBallon(itemButtons.balloonText);
}

// Empties the widget refs but leaves itemButtons alone. Repaints until the next binding find
// nothing to draw on, and that binding restores the look from the kept state.
void GameUIControl::ForgetBottomBoardWidgets() {
    _pauseButton.Reset();
    _cancelButton.Reset();
    _itemGroupBG.Reset();
    for (auto* list : {&_itemButton, &_itemSaleMark, &_itemEventMark})
        for (auto& ref : *list) ref.Reset();
    for (auto* r : {&_hammerSprite, &_colorStickSprite, &_refreshSprite, &_dinoSaurFootSprite, &_hammerCountBG,
                    &_colorStickCountBG, &_refreshCountBG, &_dinoSaurFootBG})
        r->Reset();
    for (auto* r : {&_hammerPanel, &_colorStickPanel, &_refreshPanel, &_dinoSaurFootPanel}) r->Reset();
    for (auto* r :
         {&_hammerAnim, &_colorStickAnim, &_refreshAnim, &_dinoSaurFootAnim, &_animItemBallon, &_animMiniBallon})
        r->Reset();
    for (auto* r :
         {&_hammerCount, &_colorStickCount, &_refreshCount, &_dinoSaurFootCount, &_labelItemBallon, &_labelMiniBallon})
        r->Reset();
}

void GameUIControl::EnableItemButtons() {
    itemButtons.enabled.fill(true);
    ShowItemWidgets();
}

// The index runs from 0 to 3 in the order of kButtonPaths. The formatted text is stored, not the
// number.
void GameUIControl::SetItemCount(int index, int count) {
    itemButtons.count[index] = CountText(count);
    ShowItemWidgets();
}

// Repaints all items on each call instead of tracking what changed, so it must be harmless to
// repeat. The four arrays follow the order of kButtonPaths.
void GameUIControl::ShowItemWidgets() {
    const auto& ib = itemButtons;
    const std::array<engine::UISprite*, 4> sprites{_hammerSprite.Get(), _colorStickSprite.Get(), _refreshSprite.Get(),
                                                   _dinoSaurFootSprite.Get()};
    const std::array<engine::UIPanel*, 4> panels{_hammerPanel.Get(), _colorStickPanel.Get(), _refreshPanel.Get(),
                                                 _dinoSaurFootPanel.Get()};
    const std::array<engine::ClipPlayer*, 4> anims{_hammerAnim.Get(), _colorStickAnim.Get(), _refreshAnim.Get(),
                                                   _dinoSaurFootAnim.Get()};
    const std::array<engine::UILabel*, 4> counts{_hammerCount.Get(), _colorStickCount.Get(), _refreshCount.Get(),
                                                 _dinoSaurFootCount.Get()};
    // A changed animPlays asks for the bob to start over. With 2 shown and 3 in the state, this
    // repaint replays the clip, and the next one sees 3 on both sides and leaves it running.
    const bool replay = ib.animPlays != _animPlaysShown;
    _animPlaysShown = ib.animPlays;
    for (int i = 0; i < 4; ++i) {
        engine::Node* button = _itemButton[i].Get();
        if (!button) continue;
        // The claw is the only button that can be hidden here; the first three are kept active.
        SetActive(button, i != 3 || ib.clawShown);
        if (counts[i] && counts[i]->Text() != ib.count[i]) counts[i]->SetText(ib.count[i]);
        SetActive(_itemSaleMark[i].Get(), ib.saleMark[i]);
        SetActive(_itemEventMark[i].Get(), ib.eventMark[i]);
        const bool off = !ib.enabled[i];
        ShowSwitchedOff(button->GetComponent<engine::UISprite>(), off);
        ShowSwitchedOff(sprites[i], off);
        if (counts[i]) counts[i]->SetDisabledLook(off);
        // There is no separate flag for the chosen item: its sorting order being kItemLiftedOrder
        // is what marks it.
        const bool lifted = ib.sortingOrder[i] == kItemLiftedOrder;
        if (panels[i]) panels[i]->SetSortingOrder(kItemSortingBase + ib.sortingOrder[i]);
        // The chosen item bobs while it waits for its target; the others rest.
        if (engine::ClipPlayer* anim = anims[i]) {
            // A bob already running is left alone unless a replay was asked for. Otherwise a mere
            // count change would make it jump back to its start.
            if (lifted && (replay || !anim->IsPlaying(kItemSelectClip))) {
                anim->Stop();
                anim->Play(kItemSelectClip);
            } else if (!lifted && anim->IsPlaying()) {
                anim->Stop();
                // Stopping can leave the button at whatever scale the clip had reached, so the
                // resting size is set by hand.
                button->SetLocalScale(1.0f);
            }
        }
    }
    if (engine::UISprite* bg = _itemGroupBG.Get()) {
        if (bg->SpriteName() != ib.groupSprite) bg->SetSpriteName(ib.groupSprite);
        bg->SetSize(ib.clawShown ? kGroupSize4 : kGroupSize3);
        bg->node().SetLocalPosition(engine::Vec2(0, ib.clawShown ? kGroupY4 : kGroupY3));
    }
    // The cancel button takes the pause button's place in the item mode. A new player's first
    // stage has no pause button at all; a disabled one shows grey, as the item buttons do.
    SetActive(_cancelButton.Get(), ib.cancelShown);
    if (engine::Node* pause = _pauseButton.Get()) {
        SetActive(pause, ib.pauseShown);
        ShowSwitchedOff(pause->GetComponent<engine::UISprite>(), !ib.pauseEnabled);
    }
}

// A balloon pops open with "openSkillBallon"; a closing one plays "closeSkillBallon" and goes
// once that has played (unless it was opened again meanwhile).
void GameUIControl::ShowBallonWidget(const Ref<engine::ClipPlayer>& anim, const Ref<engine::UILabel>& label,
                                     bool shown) {
    engine::ClipPlayer* player = anim.Get();
    if (!player) return;
    engine::Node& balloon = player->node();
    if (shown) {
        balloon.SetActive(true);
        // Stopping first lets a balloon that is still closing, or already open, pop from the
        // beginning. Both balloons take their text from the same balloonText.
        player->Stop();
        player->Play(kOpenBallonClip);
        if (label) label->SetText(itemButtons.balloonText);
        return;
    }
    // A hidden balloon has nothing to close, and one already closing has its _closeBallon waiting,
    // so a second routine is not started.
    if (!balloon.ActiveSelf() || player->IsPlaying(kCloseBallonClip)) return;
    player->Stop();
    // Without a closing clip, or without a host for the routine that hides the node afterwards,
    // the balloon is hidden right away.
    if (player->Length(kCloseBallonClip) <= 0 || !CanHostRoutines()) {
        balloon.SetActive(false);
        return;
    }
    player->Play(kCloseBallonClip);
    StartRoutine(_closeBallon(anim));
}

// Takes the ref by value, and the lambda copies it, so both stay valid across the wait. The wait
// also ends if the player disappears.
engine::Routine GameUIControl::_closeBallon(Ref<engine::ClipPlayer> anim) {
    co_await engine::Until([anim] { return !anim || !anim->IsPlaying(kCloseBallonClip); });
    // The closing clip also stops when ShowBallonWidget reopens the balloon. The opening clip is
    // then playing, and the node must stay active.
    if (anim && !anim->IsPlaying(kOpenBallonClip) && !anim->IsPlaying()) anim->node().SetActive(false);
}

}  // namespace game::puzzle
