/*
 * Gives screen nodes small ready-made behaviours, such as tab switching, a rotating toggle and a
 * countdown. Each component stands alone and shares no state with the others. Describe exposes its
 * fields by name, Start fills in what was left unset and hooks up the node's own button, label or
 * panel, and clicks or Update drive it from there. The timer is the exception: it idles until
 * SetTimer is called.
 */
#include "game/ui/ui_widgets.h"

#include "engine/anim/tween_component.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/ui/ui_base.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
// Magenta as an outline colour means "leave the label's outline as it is".
bool IsMagenta(Color c) { return c.r == 1 && c.g == 0 && c.b == 1 && c.a == 1; }
// All zeros means the colour was never set, so a fully transparent black can't be chosen for the
// tab labels.
bool IsClear(Color c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }
}  // namespace

Color GetColorFromString(std::string_view s) { return UIBase::GetColorFromString(s); }

// ---- tab group ---------------------------------------------------------------------------------

void UIRadioButton::Describe(Type<UIRadioButton>& type) {
    type.Field("strCurActiveBtn", &UIRadioButton::strCurActiveBtn)
        .Field("strTabOnSpriteName", &UIRadioButton::strTabOnSpriteName)
        .Field("strTabOffSpriteName", &UIRadioButton::strTabOffSpriteName)
        .Field("deactiveColor", &UIRadioButton::deactiveColor)
        .Field("activeColor", &UIRadioButton::activeColor)
        .Field("deactiveOutlineColor", &UIRadioButton::deactiveOutlineColor)
        .Field("activeOutlineColor", &UIRadioButton::activeOutlineColor)
        .Field("SelectFirstOnAwake", &UIRadioButton::SelectFirstOnAwake)
        .Method("SetActiveButton", &UIRadioButton::SetActiveButton);
}

// Fills in default looks, collects the direct children that have a button, then applies the
// selection once. Children added later are not picked up.
void UIRadioButton::Start() {
    if (strTabOnSpriteName.empty()) strTabOnSpriteName = "btn_tap_on";
    if (strTabOffSpriteName.empty()) strTabOffSpriteName = "btn_tap_off";
    if (IsClear(deactiveColor)) deactiveColor = GetColorFromString("#A96C3EFF");
    if (IsClear(activeColor)) activeColor = GetColorFromString("#884916FF");
    for (auto& child : node().Children()) {
        Node* c = child.get();
        auto* button = c->GetComponent<UIButton>();
        if (!button) continue;
        // The click handler holds a reference rather than the raw pointer, so a click after the
        // child is gone does nothing.
        Ref<Node> obj(c);
        button->onClick.Add(Callback<>(this, [this, obj] {
            if (Node* n = obj.Get()) OnClick(n);
        }));
        // With two children of the same name only the first is kept, and a click on either one
        // selects that first.
        m_dicButton.try_emplace(c->Name(), Ref<UIButton>(button));
        // Takes the first button child, and only when no tab was preset.
        if (SelectFirstOnAwake && strCurActiveBtn.empty()) strCurActiveBtn = c->Name();
    }
    SetActiveButton(strCurActiveBtn);
}

// Shows the named tab as on and the rest as off. An empty or unknown name turns them all off.
void UIRadioButton::SetActiveButton(const std::string& strBtnName) {
    strCurActiveBtn = strBtnName;
    for (auto& [name, ref] : m_dicButton) {
        UIButton* button = ref.Get();
        if (!button) continue;
        bool active = name == strBtnName;
        if (auto* sprite = dynamic_cast<UISprite*>(button->TweenTarget())) {
            const std::string& sp = active ? strTabOnSpriteName : strTabOffSpriteName;
            sprite->SetSpriteName(sp);
            // The same sprite goes to all four button states, so that a state change of the button
            // doesn't bring back the other tab look.
            button->SetStateSprites(sp, sp, sp, sp);
        }
        for (auto& child : button->node().Children()) {
            auto* label = child->GetComponent<UILabel>();
            if (!label) continue;
            label->SetColor(active ? activeColor : deactiveColor);
            Color outline = active ? activeOutlineColor : deactiveOutlineColor;
            if (!IsMagenta(outline)) label->SetEffectColor(outline);
        }
    }
}

void UIRadioButton::OnClick(Node* obj) { SetActiveButton(obj->Name()); }

// ---- rotation on click ---------------------------------------------------------------------------

void UIRotationOnClick::Describe(Type<UIRotationOnClick>& type) {
    type.Field("rotation", &UIRotationOnClick::rotation).Method("OnClick", &UIRotationOnClick::OnClick);
}

// Without an assigned tween it makes its own, a half turn in 0.2 seconds, and parks it switched
// off at the 180 degree end, so nothing moves before the first click.
void UIRotationOnClick::Start() {
    if (!rotation) {
        auto* tween = node().AddComponent<TweenRotation>();
        tween->from = 0, tween->to = 180, tween->duration = 0.2f;
        tween->style = static_cast<int>(TweenStyle::Once);
        tween->Sample(1);
        tween->SetEnabled(false);
        rotation = Ref<TweenRotation>(tween);
    }
    if (auto* button = node().GetComponent<UIButton>())
        button->onClick.Add(Callback<>(this, &UIRotationOnClick::OnClick));
}

void UIRotationOnClick::OnClick() {
    TweenRotation* tween = rotation.Get();
    if (!tween) return;
    bool was = m_bBackward;
    m_bBackward = !m_bBackward;
    // Play receives the flag's value from before the flip, so successive clicks run the tween in
    // alternating directions.
    tween->Play(was);
}

// ---- panel watcher ---------------------------------------------------------------------------------

void UIPanelWatcher::Describe(Type<UIPanelWatcher>& type) {
    type.Field("targetPanel", &UIPanelWatcher::targetPanel).Field("AddDepth", &UIPanelWatcher::AddDepth);
}

// Places this node's panel relative to the target and remembers the target's values as the
// baseline for Update. With a target depth of 10 and AddDepth 5, this panel gets 15.
void UIPanelWatcher::Start() {
    myWatcher = Ref<UIPanel>(node().GetComponent<UIPanel>());
    if (UIPanel* target = targetPanel.Get()) {
        initialDepth = target->Depth();
        initialSortOrder = target->SortingOrder();
    }
    if (UIPanel* mine = myWatcher.Get()) {
        mine->SetDepth(initialDepth + AddDepth);
        mine->SetSortingOrder(initialSortOrder);
    }
}

void UIPanelWatcher::Update() {
    UIPanel* target = targetPanel.Get();
    UIPanel* mine = myWatcher.Get();
    if (!target || !mine) return;
    // Nothing is written while the target still matches the baseline, which is the usual frame.
    if (target->Depth() == initialDepth && target->SortingOrder() == initialSortOrder) return;
    mine->SetDepth(target->Depth() + AddDepth);
    target->SetSortingOrder(initialSortOrder);
    // The new depth becomes the baseline; otherwise the test above would find a change on every
    // later frame.
    initialDepth = target->Depth();
}

// ---- auto label ------------------------------------------------------------------------------------

void AutoLabelText::Describe(Type<AutoLabelText>& type) {
    type.Field("_keyName", &AutoLabelText::_keyName)
        .Field("_replaceCarrigeReturn", &AutoLabelText::_replaceCarrigeReturn);
}

void AutoLabelText::Start() {
    // Read once at start, so a later change of _keyName doesn't reach the label.
    if (auto* label = node().GetComponent<UILabel>()) label->SetText(YUUtils::GetText(_keyName, _replaceCarrigeReturn));
}

// ---- countdown label ----------------------------------------------------------------------------------

void UILabelTimer::Describe(Type<UILabelTimer>& type) {
    type.Base<UIBase>().Field("timerLabel", &UILabelTimer::timerLabel);
}

// Shows the full time and starts counting from now; calling it again restarts the countdown. An
// hour and a half gives ((1 * 60 + 30) * 60 + 0) * 1000 = 5,400,000 ms, computed in 64 bits so
// that long times don't overflow an int.
void UILabelTimer::SetTimer(int hour, int minute, int second) {
    m_bTimerSetted = true;
    SetTime(hour, minute, second);
    remainTimeMs = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000;
    StartedTime = static_cast<float>(Time::Realtime());
}

void UILabelTimer::SetTime(int hour, int minute, int second) {
    // Each part is padded to two digits: 1, 5, 9 shows as 01:05:09. Without a label the countdown
    // still runs, unseen.
    if (UILabel* label = timerLabel.Get())
        UIBase::SetLabelText(label->GetNode(), Format("{0:00}:{1:00}:{2:00}", hour, minute, second));
}

// Stops the countdown without calling onTimesup.
void UILabelTimer::Reset() {
    m_bTimerSetted = false;
    SetTime(0, 0, 0);
}

void UILabelTimer::Update() {
    if (!m_bTimerSetted) return;
    // Time left is worked out from the start time on each update rather than summed from frames,
    // so slow frames add no drift. With 90,000 ms set and 30,500 gone, 59,500 remain and the label
    // shows 00:00:59.
    auto elapsed = static_cast<int64_t>((static_cast<float>(Time::Realtime()) - StartedTime) * 1000);
    // The countdown runs while any of it is left; its last second shows as zero.
    int64_t remaining = remainTimeMs - elapsed;
    if (remaining > 0) {
        int64_t seconds = remaining / 1000;
        SetTime(static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
        return;
    }
    // Cleared before the callback, so onTimesup runs once per countdown and may call SetTimer to
    // start the next one.
    m_bTimerSetted = false;
    if (onTimesup) onTimesup();
}

// The share of the time that has passed, not what is left: 15 of 60 seconds gives 0.25. A stopped
// timer or one of zero length gives 1, and the value can slightly exceed 1 until Update notices
// the end.
float UILabelTimer::GetTimePercentage() const {
    if (!m_bTimerSetted || remainTimeMs <= 0) return 1;
    return (static_cast<float>(Time::Realtime()) - StartedTime) * 1000 / static_cast<float>(remainTimeMs);
}

MABREL_COMPONENT(UIRadioButton)
MABREL_COMPONENT(UIRotationOnClick)
MABREL_COMPONENT(UIPanelWatcher)
MABREL_COMPONENT(AutoLabelText)
MABREL_COMPONENT(UILabelTimer)
