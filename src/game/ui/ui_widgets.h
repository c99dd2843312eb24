#pragma once
// Small components that screens attach to their objects: a tab group, a button that turns
// its object half a circle per click, a panel that keeps itself drawn just above another,
// a label that shows a localised text at start and a countdown label. The click relay of
// buttons (UIButtonBase) lives in ui_button_base.h.

#include <map>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/ui/ui_base.h"

namespace engine {
class UIButton;
class UILabel;
class UIPanel;
class TweenRotation;
}  // namespace engine

// The screen base's colour parser, for code outside a screen: an HTML colour ("#RRGGBB",
// "#RRGGBBAA", the "#" may be left out, or an HTML colour name); anything else is opaque white.
engine::Color GetColorFromString(std::string_view strColor);

// A tab group on the parent of its tab buttons: one tab shows the "on" sprite and label
// colours, the others the "off" ones.
class UIRadioButton : public engine::Component {
public:
    static void Describe(engine::Type<UIRadioButton>& type);

    std::map<std::string, engine::Ref<engine::UIButton>> m_dicButton;
    std::string strCurActiveBtn;
    std::string strTabOnSpriteName, strTabOffSpriteName;
    engine::Color deactiveColor{0, 0, 0, 0}, activeColor{0, 0, 0, 0};
    // Magenta leaves the outline as it is.
    engine::Color deactiveOutlineColor{1, 0, 1, 1}, activeOutlineColor{1, 0, 1, 1};
    bool SelectFirstOnAwake = true;

    void Start() override;
    void SetActiveButton(const std::string& strBtnName);
    void OnClick(engine::Node* obj);
};

// Turns its object to 180 degrees and back, one way per click of its button.
class UIRotationOnClick : public engine::Component {
public:
    static void Describe(engine::Type<UIRotationOnClick>& type);
    engine::Ref<engine::TweenRotation> rotation;
    bool m_bBackward = false;

    void Start() override;
    void OnClick();
};

// Keeps its own panel AddDepth above a target panel, and holds the target's sorting
// order at the value it had at start.
class UIPanelWatcher : public engine::Component {
public:
    static void Describe(engine::Type<UIPanelWatcher>& type);
    engine::Ref<engine::UIPanel> targetPanel;
    engine::Ref<engine::UIPanel> myWatcher;
    int AddDepth = 1;
    int initialDepth = 0;
    int initialSortOrder = 0;

    void Start() override;
    void Update() override;
};

// Sets its label to the localised text of a key when it starts.
class AutoLabelText : public engine::Component {
public:
    static void Describe(engine::Type<AutoLabelText>& type);
    std::string _keyName;
    bool _replaceCarrigeReturn = false;
    void Start() override;
};

// A countdown "hh:mm:ss" on real time.
class UILabelTimer : public UIBase {
public:
    static void Describe(engine::Type<UILabelTimer>& type);

    engine::Ref<engine::UILabel> timerLabel;
    int64_t remainTimeMs = 0;  // the span counted down
    float StartedTime = 0;     // real seconds since start when the timer was set
    engine::Callback<> onTimesup;
    bool m_bTimerSetted = false;

    void InitUI() override { UIBase::InitUI(); }
    void Update() override;
    void SetTimer(int hour, int minute, int second);
    void SetTime(int hour, int minute, int second);
    void TimerOff() { m_bTimerSetted = false; }
    void Reset();
    float GetTimePercentage() const;
};
