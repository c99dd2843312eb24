// Character portraits: each component places its own copy of the character far away and
// films it alone; templates load once; a picture follows a town character.
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "game/characters/world_character.h"
#include "game/ui/ui_character_render_texture.h"
#include "screen_fixture.h"

using namespace engine;

namespace {

// A rig 200 units high: one part from y 0 to 200.
constexpr const char* kTallRig = R"({
  "name": "tall",
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 100}],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"}],
  "skins": {"default": {"body": {"body": {"image": "white", "width": 40, "height": 200}}}},
  "animations": {"IDLE_1": {"duration": 1}}
})";

class PortraitTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        UICharacterRenderTexture::ClearTemplates();
        AnimationLibrary::AddSkeleton("chara_tall", SkeletonData::Parse(kTallRig));
        UICharacterRenderTexture::s_templateLoader = [this](const std::string& name) -> const Node* {
            ++loads;
            if (name != "chara_tall") return nullptr;
            if (!prototype) {
                prototype = std::make_unique<Node>("chara_tall");
                Node* body = prototype->AddChild("Character");
                body->AddComponent<SkeletonAnimation>()->skeletonName = "chara_tall";
                body->AddComponent<SkeletonRenderer>();
                prototype->AddChild("Anchor");
                prototype->AddComponent<WorldSkeletonCharacter>();
            }
            return prototype.get();
        };
    }
    void TearDown() override {
        UICharacterRenderTexture::s_templateLoader = nullptr;
        UICharacterRenderTexture::ClearTemplates();
        ScreenTest::TearDown();
        AnimationLibrary::Clear();
    }
    // A texture widget with a render-texture component, under the scene.
    UICharacterRenderTexture* Slot(const char* name, const std::string& character) {
        Node* node = scene->CreateRoot(name);
        node->AddComponent<UITexture>()->SetSize({128, 128});
        auto* rt = node->AddComponent<UICharacterRenderTexture>();
        rt->CharName = character;
        return rt;
    }
    std::unique_ptr<Node> prototype;
    int loads = 0;
};

TEST_F(PortraitTest, TwoPortraitsOfOneCharacterStandApartAndDrawIntoTheirOwnTargets) {
    int first = UICharacterRenderTexture::instanceID;
    auto* a = Slot("SlotA", "chara_tall");
    auto* b = Slot("SlotB", "chara_tall");
    b->vecOffset = Vec3(5, 0, 0);
    Frames(2);
    ASSERT_NE(a->Player(), nullptr);
    ASSERT_NE(b->Player(), nullptr);
    EXPECT_EQ(loads, 1);  // the template is shared
    EXPECT_EQ(UICharacterRenderTexture::instanceID, first + 2);
    const float u = UICharacterRenderTexture::kPlaceUnit;
    const int places = UICharacterRenderTexture::kPlaces;
    EXPECT_EQ(a->Player()->Position(), Vec3(100 * u, -10 * u * (first % places), 0));
    EXPECT_EQ(b->Player()->Position(), Vec3(100 * u + 5, -10 * u * ((first + 1) % places), 0));
    EXPECT_EQ(a->Player()->Name(), "Player");
    int layer = UICharacterRenderTexture::SpineObjectLayer();
    EXPECT_EQ(a->Player()->Find("Character")->Layer(), layer);
    // The world-character display stays still inside a portrait.
    EXPECT_FALSE(a->Player()->GetComponent<WorldCharacter>()->Enabled());
    // Each camera films only its own copy into its own target, which its widget shows.
    Camera* ca = a->CharacterCamera();
    Camera* cb = b->CharacterCamera();
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(ca->Subtree(), a->Player());
    EXPECT_EQ(cb->Subtree(), b->Player());
    EXPECT_EQ(ca->CullingMask(), Layers::Bit(layer));
    EXPECT_NE(ca->Target(), cb->Target());
    EXPECT_EQ(a->GetNode()->GetComponent<UITexture>()->GetRenderTexture(), ca->Target());
    EXPECT_EQ(ca->ClearColor(), Color(1, 1, 1, 0));
    EXPECT_EQ(ca->GetNode()->LocalPosition(), a->Player()->LocalPosition() + Vec3(0, 55, -100));
    // The screens' camera stays the main one.
    EXPECT_EQ(Camera::Main()->GetNode()->Name(), "UI Camera");
}

// However many characters a session has filmed, a portrait under the screens' small scale
// keeps its camera at its offset above the character: a place far out would round the
// offset away and slide the figure in its picture.
TEST_F(PortraitTest, TheCameraKeepsItsOffsetAfterHundredsOfPortraits) {
    constexpr float kScreenScale = 0.0025f;  // a window's UI root, in world units per layout unit
    UICharacterRenderTexture::instanceID = 400;
    auto* a = Slot("SlotA", "chara_tall");
    a->GetNode()->SetLocalScale(Vec3(kScreenScale, kScreenScale, 1));
    Frames(2);
    ASSERT_NE(a->Player(), nullptr);
    Camera* camera = a->CharacterCamera();
    ASSERT_NE(camera, nullptr);
    const float rise = (camera->GetNode()->Position().y - a->Player()->Position().y) / kScreenScale;
    EXPECT_NEAR(rise, 55, 1);
    EXPECT_GE(a->Player()->Position().y,
              -10 * UICharacterRenderTexture::kPlaceUnit * UICharacterRenderTexture::kPlaces);
}

TEST_F(PortraitTest, ViewsDrawIntoTargetsDeadViewsLeftAndANewLoadKeepsItsOwn) {
    auto* a = Slot("SlotA", "chara_tall");
    Frames(1);
    RenderTexturePtr first = a->Target();
    ASSERT_NE(first, nullptr);
    // Loading again, as a recycled list row does, draws into the same target.
    a->Load("chara_tall");
    EXPECT_EQ(a->Target(), first);
    EXPECT_EQ(UICharacterRenderTexture::PooledTargetCount(), 0u);
    // A dead view's target goes to the next view of its size, never to one of another size,
    // and two live views never share one.
    Engine::DestroyImmediate(a->GetNode());
    EXPECT_EQ(UICharacterRenderTexture::PooledTargetCount(), 1u);
    auto* wide = Slot("Wide", "chara_tall");
    wide->GetNode()->GetComponent<UITexture>()->SetSize({256, 128});
    auto* b = Slot("SlotB", "chara_tall");
    auto* c = Slot("SlotC", "chara_tall");
    Frames(1);
    EXPECT_EQ(b->Target(), first);
    EXPECT_EQ(b->CharacterCamera()->Target(), first);
    EXPECT_EQ(b->GetNode()->GetComponent<UITexture>()->GetRenderTexture(), first);
    EXPECT_NE(c->Target(), first);
    EXPECT_NE(wide->Target(), first);
    EXPECT_EQ(wide->Target()->Width(), 256);
    EXPECT_EQ(UICharacterRenderTexture::PooledTargetCount(), 0u);
    // The pool stays small however many views die at once.
    std::vector<Node*> rows;
    for (int i = 0; i < 40; ++i) rows.push_back(Slot("Row", "chara_tall")->GetNode());
    Frames(1);
    for (Node* row : rows) Engine::DestroyImmediate(row);
    EXPECT_LE(UICharacterRenderTexture::PooledTargetCount(), 16u);
    EXPECT_GT(UICharacterRenderTexture::PooledTargetCount(), 0u);
    UICharacterRenderTexture::ClearTemplates();
    EXPECT_EQ(UICharacterRenderTexture::PooledTargetCount(), 0u);
}

TEST_F(PortraitTest, MissingCharacterEmptiesTheNameAndStopsRetrying) {
    const int before = UICharacterRenderTexture::instanceID;
    auto* rt = Slot("Slot", "chara_nobody");
    Frames(3);
    EXPECT_EQ(rt->CharName, "");
    EXPECT_EQ(UICharacterRenderTexture::instanceID, before) << "a failed load takes no place";
    EXPECT_EQ(rt->Player(), nullptr);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(rt->GetSize(), Vec2(0, 0));
}

TEST_F(PortraitTest, SizeFollowsTheSkeletonAndTheAnchorAndTintReachesTheSkeleton) {
    auto* rt = Slot("Slot", "chara_tall");
    Frames(1);
    EXPECT_NEAR(rt->GetSize().y, 200, 0.01f);
    EXPECT_EQ(rt->GetSize().x, 50);
    rt->GetNode()->AddChild("Anchor")->SetLocalScale(Vec3(1, 0.5f, 1));
    EXPECT_NEAR(rt->GetSize().y, 180, 0.01f);
    rt->SetColor(Color(1, 0, 0, 1));
    auto* anim = rt->Player()->Find("Character")->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(anim->MaterialColor("_Color"), Color(1, 0, 0, 1));
    // A new load replaces the character and keeps the tint.
    Node* before = rt->Player();
    rt->Load("chara_tall");
    Frames(1);
    EXPECT_NE(rt->Player(), before);
    EXPECT_EQ(rt->Player()->Find("Character")->GetComponent<SkeletonAnimation>()->MaterialColor("_Color"),
              Color(1, 0, 0, 1));
}

TEST_F(PortraitTest, PictureFollowsATownCharacterAtTheTownsScale) {
    Node* worldCamNode = scene->CreateRoot("WorldCamera");
    auto* worldCam = worldCamNode->AddComponent<Camera>();
    worldCam->SetCullingMask(0);
    worldCam->SetDepth(-10);
    worldCamNode->SetPosition(Vec3(1000, 0, 0));
    UIHooks::Get().worldCamera = [worldCam] { return worldCam; };
    UIHooks::Get().worldScale = [] { return 2.0f; };
    Node* character = scene->CreateRoot("Character");
    character->SetPosition(Vec3(1000, -50, 0));
    Node* pic = scene->CreateRoot("Pic");
    pic->AddComponent<UITexture>()->SetSize({40, 40});
    auto* setter = pic->AddComponent<UIPortaitPicSetter>();
    Frames(1);
    setter->SetCharacter(character);
    Frames(1);
    // (0, 100) above the character, doubled by the town's zoom; drawn at that zoom.
    EXPECT_NEAR(pic->Position().x, 0, 0.01f);
    EXPECT_NEAR(pic->Position().y, 150, 0.01f);
    EXPECT_EQ(pic->LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(setter->instanceID, static_cast<int>(character->InstanceId()));
}

}  // namespace

TEST_F(PortraitTest, ARigBuiltModelStaysHiddenWhileItsCopyDrawsInItsCostume) {
    // Without a content template the character is assembled from its rig; the model itself
    // must never draw (it would stand at the scene's origin), only the portrait's copy.
    UICharacterRenderTexture::s_templateLoader = nullptr;
    AnimationLibrary::AddSkeleton("chara_hatted", SkeletonData::Parse(R"({
      "name": "chara_hatted",
      "bones": [{"name": "root"}, {"name": "hat", "parent": "root", "y": 180}],
      "slots": [{"name": "hat", "bone": "hat", "attachment": "hat"}],
      "skins": {"default": {"hat": {}},
                "costume_7": {"hat": {"hat": {"image": "white", "width": 40, "height": 30}}}},
      "animations": {"IDLE_1": {"duration": 1}}
    })"));
    const Node* model = UICharacterRenderTexture::LoadTemplate("chara_hatted");
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->ActiveSelf());
    UICharacterRenderTexture* rt = Slot("Slot", "chara_hatted");
    rt->Load("chara_hatted");
    Node* player = rt->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->ActiveInHierarchy());
    auto* character = player->GetComponentInChildren<WorldSpineCharacter>(true);
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->SetCostumeSkin(7));
    EXPECT_EQ(character->anim()->skinName, "costume_7");
    character->SetCostumeSkin(8);  // no skin of its own: back to the plain look
    EXPECT_EQ(character->anim()->skinName, "default");
}

TEST_F(PortraitTest, TheTownsPlainCharactersAreDrawnFromTheirRigs) {
    // The clear screens of the second season stand the five town characters by their
    // template names; each is assembled from its own rig.
    UICharacterRenderTexture::s_templateLoader = nullptr;
    for (const char* rig : {"chara_bear", "chara_fox"})
        AnimationLibrary::AddSkeleton(
            rig, SkeletonData::Parse(std::string(R"({"name": ")") + rig + R"(", "bones": [{"name": "root"}]})"));
    const Node* first = UICharacterRenderTexture::LoadTemplate("Normal_Character1");
    const Node* fifth = UICharacterRenderTexture::LoadTemplate("Normal_Character5");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(first->Name(), "chara_bear");
    EXPECT_EQ(fifth->Name(), "chara_fox");
    EXPECT_EQ(UICharacterRenderTexture::LoadTemplate("Normal_Character9"), nullptr);
}
