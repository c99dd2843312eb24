/*
 * Loads a pause popup from inline XML templates, renders it offscreen at the design size and
 * checks the result by sampling pixels and reading label sizes. The template names a screen
 * component and its handlers as strings, which the component registers through reflection. The
 * test supplies the templates first, then builds the popup, lets two frames run and reads the
 * target back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/reflect.h"
#include "engine/render/render_texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/template.h"
#include "engine_ui/ui_fixture.h"

using namespace engine;

namespace {

class UISamplePause : public Component {
public:
    // The registered strings, not the C++ method names, are what the template's click and change
    // attributes refer to, so a rename has to be made in both places.
    static void Describe(Type<UISamplePause>& type) {
        type.Method("OnContinueButtonClicked", &UISamplePause::OnContinue)
            .Method("OnRestartButtonClicked", &UISamplePause::OnRestart)
            .Method("OnSoundToggle", &UISamplePause::OnSound);
    }
    void OnContinue() { ++continues; }
    void OnRestart() {}
    void OnSound(int) {}
    int continues = 0;
};
MABREL_COMPONENT(UISamplePause)

const char* kStyles = R"(<styles>
  <style name="primary" sprite="button" label-color="#ffffff" label-outline="#1e5a28" font-size="30"/>
  <style name="plain" sprite="plain" label-color="#5a3c28" font-size="30"/>
  <style name="caption" color="#5a3c28" fontSize="26"/>
</styles>)";

const char* kPause = R"(<popup name="ui_samplepause" size="560 500" screen="UISamplePause">
  <include template="sample_styles"/>
  <label name="Label_Title" text="Paused" fontSize="44" color="#8c542e" pos="0 190"
         effect="shadow" effectColor="#e8cfa0"/>
  <label name="Label_Subtitle" style="caption" text="一時停止中 — ゲームをつづけますか？" pos="0 135"/>
  <column name="Column" gap="16" pos="0 -10">
    <button name="Button_Continue" style="primary" size="320 76" label="Label_Continue" text="Continue"
            click="OnContinueButtonClicked"/>
    <button name="Button_Restart" style="plain" size="320 76" label="Label_Restart" text="やりなおす"
            click="OnRestartButtonClicked"/>
  </column>
  <row name="Row_Sound" gap="60" pos="30 -175">
    <switch name="Toggle_BGM" label="Label_BGM" text="[ffeb33]♪[-] Music" font-size="26" label-color="#5a3c28"
            value="true" change="OnSoundToggle"/>
    <switch name="Toggle_EffSnd" label="Label_EffectSound" text="効果音" font-size="26" label-color="#5a3c28"
            change="OnSoundToggle"/>
  </row>
</popup>)";

}  // namespace

TEST_F(UiTest, SampleScreenFromATemplate) {
    // One source serves both lookups: the popup by its own name and the styles through the popup's
    // include. Any other name yields nullopt.
    Templates::SetSource([](std::string_view name) -> std::optional<std::string> {
        if (name == "sample_styles") return std::string(kStyles);
        if (name == "ui_samplepause") return std::string(kPause);
        return std::nullopt;
    });
    // Drawn at the design size into a render texture.
    auto target = RenderTexture::Create(1136, 640);
    camera->SetTarget(target);
    camera->SetClearColor({0.33f, 0.55f, 0.72f, 1});
    // With 640 pixels for 640 UI units, one unit is one pixel, which the sampling below relies on.
    Renderer::SetScreenSize(1136, 640);
    Node* dim = panel->node().AddChild("Dim");
    auto* shade = dim->AddComponent<UISprite>();
    shade->SetSpriteName("white");
    shade->SetSize({1136, 640});
    shade->SetColor({0, 0, 0, 0.35f});
    Node* popup = Templates::Instantiate("ui_samplepause", &uiRoot->node());
    ASSERT_NE(popup, nullptr);
    // The popup must draw over the dimming sprite. Black at 0.35 alpha would leave at most 0.65 of
    // the red, failing the 0.9 check below.
    popup->GetComponent<UIPanel>()->SetDepth(10);
    Frames(2);
    Image shot = target->ReadPixels();
    ASSERT_FALSE(shot.Empty());
    // Saving the image is optional and happens only when the environment variable gives a path.
    if (const char* path = std::getenv("MABREL_UI_SHOT")) EXPECT_TRUE(shot.SavePng(path));
    // The frame's cream fill at the centre, the green primary button, and title ink.
    auto px = [&](int x, int y) { return shot.Pixel(568 + x, 320 - y); };
    EXPECT_GT(px(0, 120).r, 0.9f);
    // The column is 76 + 16 + 76 = 168 high and centred on -10, so the first button's centre is 84
    // - 38 = 46 above that. At x = -140 the sample lies 20 inside the left edge.
    Color button = px(-140, -10 + 46);
    EXPECT_GT(button.g, button.r);
    // The popup does not clip: the sound row's right end shows.
    EXPECT_FALSE(popup->GetComponent<UIPanel>()->HasClipping());
    auto* title = popup->FindDeep("Label_Title")->GetComponent<UILabel>();
    EXPECT_GT(title->PrintedSize().x, 100);
    auto* subtitle = popup->FindDeep("Label_Subtitle")->GetComponent<UILabel>();
    EXPECT_GT(subtitle->PrintedSize().x, 300);
    camera->SetTarget(nullptr);
    Renderer::SetScreenSize(kWidth, kHeight);
}
