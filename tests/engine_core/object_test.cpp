#include <thread>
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

// Types whose tables count how often they are built: only the first lookup builds one.
int gCounterDescribed = 0;
int gTallyDescribed = 0;
// A base that no one registers: a described type that names it still gets a (bare) base.
struct Unlisted : Component {};
struct Counter : Unlisted {
    int count = 0;
    void Bump() { ++count; }
    static void Describe(Type<Counter>& type) {
        ++gCounterDescribed;
        type.Base<Unlisted>().Field("count", &Counter::count).Method("Bump", &Counter::Bump);
    }
};
struct Tally : Counter {
    std::string label;
    static void Describe(Type<Tally>& type) {
        ++gTallyDescribed;
        type.Base<Counter>().Field("label", &Tally::label);
    }
};

}  // namespace

MABREL_COMPONENT(Linked)
MABREL_COMPONENT(Counter)
MABREL_COMPONENT(Tally)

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

TEST_F(EngineTest, TypeIsDescribedOnceAtItsFirstLookupWithTheBaseItNames) {
    // Nothing is built before the first lookup, though both types registered before main.
    EXPECT_EQ(gCounterDescribed, 0);
    EXPECT_EQ(gTallyDescribed, 0);

    // The derived type looked up first, from several threads at once: one table, built once,
    // with its base's built as it names it.
    std::vector<const TypeInfo*> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = TypeRegistry::Find("Tally"); });
    for (auto& t : threads) t.join();
    for (const TypeInfo* t : seen) EXPECT_EQ(t, seen[0]);
    const TypeInfo* tally = seen[0];
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(gTallyDescribed, 1);
    EXPECT_EQ(gCounterDescribed, 1);
    EXPECT_EQ(tally->name, "Tally");
    EXPECT_EQ(tally, TypeRegistry::Of<Tally>());
    ASSERT_NE(tally->base, nullptr);
    EXPECT_EQ(tally->base, TypeRegistry::Find("Counter"));
    EXPECT_EQ(tally->base->name, "Counter");
    ASSERT_NE(tally->base->base, nullptr);  // the unregistered base's bare slot
    EXPECT_EQ(tally->base->base->name, "");
    EXPECT_EQ(tally->base->base, TypeRegistry::Of<Unlisted>());
    EXPECT_EQ(TypeRegistry::Find("Unlisted"), nullptr);
    EXPECT_EQ(gCounterDescribed, 1);

    // The table works whole: made by name, fields set through the base, methods called by name.
    Node* node = Root("Tally");
    auto* made = static_cast<Tally*>(node->AttachComponent(tally->create()));
    ASSERT_TRUE(tally->FindField("label")->setText(*made, "gold"));
    ASSERT_TRUE(tally->FindField("count")->setText(*made, "4"));
    EXPECT_TRUE(CallMethod(*made, "Bump"));
    EXPECT_FALSE(CallMethod(*made, "Missing"));
    EXPECT_EQ(made->label, "gold");
    EXPECT_EQ(made->count, 5);
    Node* copy = Instantiate(*node, nullptr);
    EXPECT_EQ(copy->GetComponent<Tally>()->label, "gold");
    EXPECT_EQ(copy->GetComponent<Tally>()->count, 5);
    EXPECT_EQ(TypeRegistry::Find("NoSuchType"), nullptr);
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
