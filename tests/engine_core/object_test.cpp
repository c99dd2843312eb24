#include <vector>

#include "engine/core/callback.h"
#include "engine/core/reflect.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

struct Hooks : Component {
    std::vector<std::string>* log = nullptr;
    void Awake() override { log->push_back(GetNode()->Name() + ".Awake"); }
    void OnEnable() override { log->push_back(GetNode()->Name() + ".OnEnable"); }
    void Start() override { log->push_back(GetNode()->Name() + ".Start"); }
    void OnDisable() override { log->push_back(GetNode()->Name() + ".OnDisable"); }
    void OnDestroy() override { log->push_back(GetNode()->Name() + ".OnDestroy"); }
};

// Per-frame calls written to a shared log; which of them a type has decides what it gets.
struct Ticker : Component {
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back(GetNode()->Name() + ".Update"); }
};
struct InheritsTicker : Ticker {};
struct LateOnly : Component {
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override { log->push_back(GetNode()->Name() + ".LateUpdate"); }
};
struct Quiet : Component {
    std::vector<std::string>* log = nullptr;
    void Start() override { log->push_back(GetNode()->Name() + ".Start"); }
    void OnApplicationPause(bool) override { log->push_back(GetNode()->Name() + ".Pause"); }
};

struct Listener : Component {
    int calls = 0;
    void Hit() { ++calls; }
};

struct Linked : Component {
    Ref<Node> target;
    Ref<Linked> peer;
    int value = 0;
    static void Describe(Type<Linked>& type) {
        type.Field("target", &Linked::target).Field("peer", &Linked::peer).Field("value", &Linked::value);
    }
};

}  // namespace

MABREL_COMPONENT(Linked)

TEST_F(EngineTest, RefTestsFalseAfterDestroyAndKeepsIdentity) {
    Node* node = Root("A");
    Ref<Node> a(node), b(node);
    Destroy(node);
    EXPECT_TRUE(a);  // deferred to the frame's end
    EXPECT_TRUE(node->IsDestroying());
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Ref<Node>>{}(a), std::hash<Ref<Node>>{}(b));
    EXPECT_THROW(a->Name(), DeadReferenceError);
}

TEST_F(EngineTest, LifeCycleOrderAndAllDestroyHooksBeforeFreeing) {
    std::vector<std::string> log;
    Node* parent = Root("P");
    parent->SetActive(false);
    parent->AddComponent<Hooks>()->log = &log;
    Node* child = parent->AddChild("C");
    child->AddComponent<Hooks>()->log = &log;
    EXPECT_TRUE(log.empty());  // nothing runs on an inactive tree
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"P.Start", "C.Start"}));
    log.clear();
    DestroyImmediate(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    Frames(1);
}

TEST_F(EngineTest, FrameCallsGoOnlyToTypesWithThemInEnableOrderAndStayAcrossReenabling) {
    std::vector<std::string> log;
    Node* a = Root("A");
    Node* b = Root("B");
    Node* c = Root("C");
    a->AddComponent<Quiet>()->log = &log;
    a->AddComponent<InheritsTicker>()->log = &log;
    b->AddComponent<LateOnly>()->log = &log;
    c->AddComponent<Ticker>()->log = &log;
    const std::vector<std::string> frame{"A.Update", "C.Update", "B.LateUpdate"};
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A.Start", "A.Update", "C.Update", "B.LateUpdate"}));
    for (int round = 0; round < 2; ++round) {
        log.clear();
        Frames(1);
        EXPECT_EQ(log, frame);
    }
    // A component with no frame call of its own still hears what every enabled one hears.
    log.clear();
    Engine::SendPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A.Pause"}));

    // Re-enabled, a component takes its frame calls again, now after the others.
    a->SetActive(false);
    b->SetActive(false);
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C.Update"}));
    b->SetActive(true);
    a->SetActive(true);
    log.clear();
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"C.Update", "A.Update", "B.LateUpdate", "C.Update", "A.Update",
                                             "B.LateUpdate"}));
    log.clear();
    Engine::SendPause(false);
    EXPECT_EQ(log, (std::vector<std::string>{"A.Pause"}));
}

TEST_F(EngineTest, CallbackOfDeadOwnerIsSkippedAndListCallsSnapshot) {
    Node* node = Root();
    auto* listener = node->AddComponent<Listener>();
    CallbackList<> list;
    list.Add(Callback<>(listener, &Listener::Hit));
    list.Add(Callback<>(listener, &Listener::Hit));  // duplicates are ignored
    int adds = 0;
    list.Add(Callback<>([&] {
        ++adds;
        list.Add(Callback<>([&] { ++adds; }));  // added while called: runs next time
        list.Remove(Callback<>(listener, &Listener::Hit));
    }));
    list.Invoke();
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(adds, 1);

    list.Add(Callback<>(listener, &Listener::Hit));
    Ref<Listener> ref(listener);
    DestroyImmediate(node);
    list.Invoke();  // the dead owner's entry is skipped
    EXPECT_FALSE(ref);
    Frames(1);
}

TEST_F(EngineTest, DeepCopyRemapsInnerReferencesAndRunsHooksBeforeReturning) {
    Node* outside = Root("Outside");
    Node* source = Root("Source");
    Node* inner = source->AddChild("Inner");
    auto* a = source->AddComponent<Linked>();
    auto* b = inner->AddComponent<Linked>();
    a->target = inner;
    a->peer = b;
    a->value = 7;
    b->target = outside;  // outside the copied tree: kept as is

    Node* copy = Instantiate(*source, nullptr);
    auto* ca = copy->GetComponent<Linked>();
    auto* cb = copy->Find("Inner")->GetComponent<Linked>();
    EXPECT_EQ(ca->value, 7);
    EXPECT_TRUE(ca->target.SameAs(copy->Find("Inner")));
    EXPECT_TRUE(ca->peer.SameAs(cb));
    EXPECT_TRUE(cb->target.SameAs(outside));
    EXPECT_TRUE(copy->ActiveInHierarchy());
}

TEST_F(EngineTest, ReparentingKeepsWorldPosition) {
    Node* a = Root("A");
    a->SetLocalPosition(Vec3(100, 50, 0));
    a->SetLocalScale(Vec3(2, -2, 1));
    Node* b = Root("B");
    b->SetLocalPosition(Vec3(10, 20, 0));
    b->SetParent(a);
    EXPECT_NEAR(b->Position().x, 10, 1e-4);
    EXPECT_NEAR(b->Position().y, 20, 1e-4);
    EXPECT_NEAR(b->LocalPosition().x, -45, 1e-4);
    EXPECT_NEAR(b->LocalPosition().y, 15, 1e-4);
}

TEST_F(EngineTest, FindPrefersDirectChildrenAndSeesInactiveOnes) {
    Node* root = Root();
    Node* deep = root->AddChild("Group")->AddChild("Button");
    Node* direct = root->AddChild("Button");
    direct->SetActive(false);
    EXPECT_EQ(root->FindDeep("Button"), direct);
    EXPECT_EQ(root->Find("Group/Button"), deep);
    EXPECT_EQ(root->Find("Group/Missing"), nullptr);
}

// The scenes' lookup by name answers an active node: an inactive namesake met first (a
// hidden copy of a row, a closed balloon of another character) does not hide a shown one.
TEST_F(EngineTest, SceneLookupByNameSkipsInactiveNamesakes) {
    Node* root = Root();
    Node* hidden = root->AddChild("First")->AddChild("Label");
    hidden->SetActive(false);
    Node* shownUnderHidden = root->AddChild("Closed");
    shownUnderHidden->AddChild("Label");
    shownUnderHidden->SetActive(false);
    Node* shown = root->AddChild("Second")->AddChild("Label");
    EXPECT_EQ(Scenes::FindNode("Label"), shown);
    shown->SetActive(false);
    EXPECT_EQ(Scenes::FindNode("Label"), nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(Scenes::FindNode("Label"), hidden);
}
