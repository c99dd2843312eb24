// The skeleton and sprite effect components on nodes of their own, with nothing drawn.
#include "game/platform/effects.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/sprite.h"
#include "platform_fixture.h"

namespace {

using engine::Color;
using platform_test::PlatformTest;

// A rig of one bone and a clip of half a second, plus one of no length.
constexpr const char* kRig = R"({"name": "spark", "bones": [{"name": "root"}],
  "slots": [], "skins": {"default": {}},
  "animations": {"burst": {"duration": 0.5, "bones": {"root": {"rotate": [{"t": 0, "v": 0}, {"t": 0.5, "v": 90}]}}},
                 "none": {}}})";

class EffectsTest : public PlatformTest {
protected:
    engine::Node* NewNode(const char* name) { return engine::Scenes::Active()->CreateRoot(name); }
    engine::SkeletonAnimation* Skeleton(engine::Node* node) {
        auto* skeleton = node->AddComponent<engine::SkeletonAnimation>();
        skeleton->SetData(engine::SkeletonData::Parse(kRig));
        node->AddComponent<engine::SkeletonRenderer>();
        return skeleton;
    }
    static bool Near(Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
               std::abs(a.a - b.a) < 1e-3f;
    }
};

TEST_F(EffectsTest, ThePickedPulseBrightensSpritesAndAddsToSkeletons) {
    for (float phase : {0.0f, 0.5f, 1.0f, 3.0f})
        EXPECT_NEAR(SpritePikaCustom::Factor(phase), std::fabs(0.5f * std::sin(phase)), 1e-6f);
    auto* sprite = NewNode("House")->AddComponent<engine::SpriteRenderer>();
    auto* pulse = sprite->GetNode()->AddComponent<SpritePikaCustom>();
    auto* spine = NewNode("Tree");
    auto* skeleton = Skeleton(spine);
    auto* spinePulse = spine->AddComponent<SpritePikaCustom>();
    spinePulse->isSpineObject = true;
    Frames(20);
    float f = SpritePikaCustom::Factor(pulse->fMultiVal);
    EXPECT_GT(f, 0);
    // The doubled tint brightens; its alpha, a plain multiply, stays opaque.
    EXPECT_TRUE(Near(sprite->Tint(), Color((1 + f) / 2, (1 + f) / 2, (1 + f) / 2, 1))) << sprite->Tint().r;
    EXPECT_TRUE(
        Near(skeleton->MaterialColor("_Black"), effects::White(SpritePikaCustom::Factor(spinePulse->fMultiVal))));
    EXPECT_TRUE(Near(skeleton->MaterialColor("_Color"), Color(1, 1, 1, 1)));  // left alone
    pulse->SetEnabled(false);
    EXPECT_EQ(pulse->fMultiVal, 0);
    EXPECT_TRUE(Near(sprite->Tint(), Color(0.5f, 0.5f, 0.5f, 1)));  // plain and opaque again
}

TEST_F(EffectsTest, OneFlashRisesFallsAndSwitchesItselfOff) {
    auto* sprite = NewNode("Flash")->AddComponent<engine::SpriteRenderer>();
    auto* flash = sprite->GetNode()->AddComponent<SpritePikaCustom2>();
    Frames(15);  // a quarter of a second: on the way up
    EXPECT_FALSE(flash->bTurnningPoint);
    EXPECT_GT(flash->fCurValue, 0.3f);
    Frames(20);
    EXPECT_TRUE(flash->bTurnningPoint);
    EXPECT_EQ(flash->StartValue, 1);  // exchanged in place
    Frames(40);
    EXPECT_FALSE(flash->Enabled());
    EXPECT_TRUE(Near(sprite->Tint(), Color(0.5f, 0.5f, 0.5f, 1)));  // back to plain white
    flash->reset();
    EXPECT_TRUE(flash->Enabled());
    EXPECT_FALSE(flash->bTurnningPoint);
    EXPECT_EQ(flash->fCurValue, flash->StartValue);
}

TEST_F(EffectsTest, APlayListSkipsMissingClipsAndEndsOnItsLast) {
    auto* node = NewNode("Lamp");
    node->AddComponent<engine::SpriteRenderer>();
    auto* animator = node->AddComponent<engine::SpriteAnimator>();
    animator->AddClip({"on", {"a", "b"}, 12, true});
    animator->AddClip({"off", {"c"}, 12, true});
    auto* list = node->AddComponent<SpriteAnimatorPlayList>();
    // The list as a template gives it; an entry without a time plays for a second.
    const auto* field = engine::TypeRegistry::Of(*list)->FindField("PlayList");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->setText(*list, "on:soon"));
    ASSERT_TRUE(field->setText(*list, "on:0.1, missing:0.1, off"));
    ASSERT_EQ(list->PlayList.size(), 3u);
    EXPECT_EQ(list->PlayList[2].fPlayTime, 1);
    list->PlayList[2].fPlayTime = 0.1f;
    Frames(1);
    EXPECT_TRUE(animator->IsPlaying("on"));
    Frames(8);  // past "on": "missing" does not play and does not reset the time
    EXPECT_EQ(list->curIndex, 2);
    EXPECT_TRUE(animator->IsPlaying("off"));
    Frames(8);
    EXPECT_FALSE(list->Enabled());
    EXPECT_EQ(list->curIndex, 2);
    EXPECT_TRUE(animator->IsPlaying("off"));
}

TEST_F(EffectsTest, AnEffectPlaysItsClipToTheEndThenHides) {
    auto* holder = NewNode("Effect");
    auto* spark = holder->AddChild("Spark");
    Skeleton(spark);
    auto* effect = holder->AddComponent<SpineEffect>();
    ASSERT_TRUE(effect->anim);
    effect->SetSortingOrder(7);
    EXPECT_EQ(effect->SortingOrder(), 7);
    effect->StartRoutine(effect->Play("burst"));
    Frames(2);
    EXPECT_TRUE(spark->ActiveSelf());
    Seconds(0.6f);
    EXPECT_FALSE(spark->ActiveSelf());

    // A clip that is complete at once hides at once; the long form still completes.
    effect->StartRoutine(effect->Play("none"));
    EXPECT_FALSE(spark->ActiveSelf());
    int done = 0;
    effect->StartRoutine(effect->Play("none", [&] { ++done; }, true, false));
    EXPECT_EQ(done, 1);
    effect->StartRoutine(effect->Play("burst", [&] { ++done; }, false, true));
    Seconds(0.6f);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(spark->ActiveSelf());  // not hidden after
}

TEST_F(EffectsTest, ASequenceShowsItsFirstClipAfterItsDelay) {
    auto* node = NewNode("Fountain");
    node->SetActive(false);
    auto* skeleton = Skeleton(node);
    auto* sequence = node->AddComponent<SkeletonAnimationSequence>();
    sequence->delay = 0.2f;
    const auto* field = engine::TypeRegistry::Of(*sequence)->FindField("animationList");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->setText(*sequence, "burst, none:true"));
    ASSERT_EQ(sequence->_animationList.size(), 2u);
    EXPECT_TRUE(sequence->_animationList[1].loop);
    EXPECT_FALSE(field->setText(*sequence, "burst:often"));

    node->SetActive(true);
    EXPECT_FALSE(skeleton->rendererEnabled);  // hidden until its delay is over
    Seconds(0.3f);
    EXPECT_TRUE(skeleton->rendererEnabled);
    auto current = skeleton->State()->Current(0);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->Name(), "burst");
}

TEST_F(EffectsTest, ARenderTextureWithoutACharacterOnlyTakesItsOwnPicture) {
    auto* node = NewNode("Portrait");
    auto* widget = node->AddComponent<engine::UITexture>();
    widget->SetSize({128, 128});
    auto* view = node->AddComponent<UISpineRenderTexture>();
    Frames(1);
    ASSERT_TRUE(view->mMat);
    EXPECT_EQ(widget->GetTexture(), view->mMat->GetTexture());
    EXPECT_EQ(node->FindDeep("SpineCam"), nullptr);

    // The character the template names; the screen installs the skeleton by name.
    auto* player = NewNode("Player");
    Skeleton(player->AddChild("Body"));
    view->objPlayer = engine::Ref<engine::Node>(player);
    auto* installed = SetSpineRenderTexture(node, "Portrait", "Body", 2, false, {0, 0, -5});
    ASSERT_EQ(installed, view);
    ASSERT_NE(view->camera(), nullptr);
    EXPECT_EQ(view->camera()->Target(), view->mMat);
    EXPECT_TRUE(view->camera()->Enabled());
    // The character and only it stand on the skeleton layer, named on first use.
    const int layer = engine::Layers::NameToLayer(UISpineRenderTexture::kLayer);
    ASSERT_GE(layer, 0);
    EXPECT_EQ(player->FindDeep("Body")->Layer(), layer);
    EXPECT_EQ(view->camera()->CullingMask(), 1u << layer);
    EXPECT_EQ(player->LocalScale(), engine::Vec3(2));
    EXPECT_FALSE(player->FindDeep("Body")->GetComponent<engine::SkeletonAnimation>()->animationEnabled);
    EXPECT_EQ(node->FindDeep("SpineCam")->LocalPosition(), player->LocalPosition() + engine::Vec3(0, 0, -5));
    // The same skeleton again changes nothing.
    EXPECT_EQ(SetSpineRenderTexture(node, "Portrait", "Body", 1, true), view);
    EXPECT_EQ(view->fScale, 2);
    EXPECT_EQ(SetSpineRenderTexture(node, "Nowhere", "Body", 1, true), nullptr);
    view->SetColor(Color(1, 0, 0, 1));
    EXPECT_TRUE(Near(view->charMeshRenderer->MaterialColor("_Color"), Color(1, 0, 0, 1)));

    // A character on an object without a texture widget has nothing to draw into: its camera
    // stays off rather than drawing over the window.
    auto* bare = NewNode("Bare");
    auto* lone = bare->AddComponent<UISpineRenderTexture>();
    auto* other = NewNode("Other");
    Skeleton(other->AddChild("Body"));
    lone->objPlayer = engine::Ref<engine::Node>(other);
    lone->spineName = "Body";
    Frames(1);
    EXPECT_FALSE(lone->mMat);
    ASSERT_NE(lone->camera(), nullptr);
    EXPECT_FALSE(lone->camera()->Enabled());
}

}  // namespace
