// The framework's own pieces that must exist before any download: the input blocker and
// the shared popup clips. The message popup is a template like any other screen.
#include "engine/anim/library.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/ui/ui_templates.h"

using namespace engine;

namespace {
// The blocker and the dimming veil are one black sheet; the colour each is given decides
// whether it is seen (the veil) or only hit by touches (the blocker).
std::shared_ptr<Texture> BlackScreen() {
    if (auto known = UIResources::FindTexture(UITemplates::kBlackScreen)) return known;
    static const uint8_t kBlack[4] = {0, 0, 0, 255};
    auto texture = Texture::FromPixels(1, 1, kBlack);
    UIResources::AddTexture(UITemplates::kBlackScreen, texture);
    return texture;
}

std::unique_ptr<Node> InputBlocker() {
    auto root = std::make_unique<Node>("InputBlocker");
    auto* veil = root->AddComponent<UITexture>();
    veil->SetTexture(BlackScreen());
    veil->SetSize({1136, 800});
    veil->SetColor({1, 1, 1, 1.0f / 255});
    veil->SetDepth(-1);
    return root;
}
}  // namespace

void UITemplates::RegisterBuiltIns() {
    BlackScreen();
    if (!Find(kInputBlocker)) Register(kInputBlocker, InputBlocker);
    // The shared popup clips: a small overshoot in, a quick shrink out; neither loops.
    auto key = [](float t, Vec4 v, Ease ease = Ease::Linear) { return ClipKey{t, v, ease}; };
    if (!AnimationLibrary::FindClip(kPopupOpenClip)) {
        auto open = std::make_shared<Clip>();
        open->name = kPopupOpenClip;
        open->length = 0.25f;
        open->tracks.push_back({"",
                                TrackProperty::Scale,
                                {key(0, Vec4(0.7f, 0.7f, 1, 0), Ease::OutQuad), key(0.16f, Vec4(1.05f, 1.05f, 1, 0)),
                                 key(0.25f, Vec4(1, 1, 1, 0))}});
        open->tracks.push_back({"", TrackProperty::Alpha, {key(0, Vec4(0)), key(0.12f, Vec4(1))}});
        AnimationLibrary::AddClip(open);
    }
    if (!AnimationLibrary::FindClip(kPopupCloseClip)) {
        auto close = std::make_shared<Clip>();
        close->name = kPopupCloseClip;
        close->length = 0.15f;
        close->tracks.push_back(
            {"", TrackProperty::Scale, {key(0, Vec4(1, 1, 1, 0), Ease::InQuad), key(0.15f, Vec4(0.8f, 0.8f, 1, 0))}});
        close->tracks.push_back({"", TrackProperty::Alpha, {key(0, Vec4(1)), key(0.15f, Vec4(0))}});
        AnimationLibrary::AddClip(close);
    }
    // The currency icon's landing: the amount swells in, holds, and fades with the icon.
    if (!AnimationLibrary::FindClip("MoneyEffectParticle_Glow")) {
        auto glow = std::make_shared<Clip>();
        glow->name = "MoneyEffectParticle_Glow";
        glow->length = 0.6f;
        glow->tracks.push_back({"",
                                TrackProperty::Scale,
                                {key(0, Vec4(0.6f, 0.6f, 1, 0), Ease::OutBack), key(0.25f, Vec4(1.1f, 1.1f, 1, 0)),
                                 key(0.6f, Vec4(1, 1, 1, 0))}});
        glow->tracks.push_back(
            {"", TrackProperty::Alpha, {key(0, Vec4(0)), key(0.1f, Vec4(1)), key(0.45f, Vec4(1)), key(0.6f, Vec4(0))}});
        AnimationLibrary::AddClip(glow);
    }
}
