#include <gtest/gtest.h>
#include <memory>

#include "engine/core/Event.h"
#include "tests/engine/core/Fixture.h"

using namespace engine::core;
using coretest::MakeWorld;
using coretest::Probe;

namespace {
std::vector<std::string> J() { return Probe::journal(); }
}

TEST(Lifecycle, RunsAwakeEnableStartThenFixedUpdateLateInFrameOrder) {
    auto w = MakeWorld();
    auto& go = w->CreateObject("P");
    auto& p = go.AddComponent<Probe>();
    p.label = "p";
    p.logFrames = true;
    // Awake and OnEnable at once; Start waits for the next frame.
    EXPECT_EQ(J(), (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
    Probe::journal().clear();
    w->Step(0.02f);
    EXPECT_EQ(J(), (std::vector<std::string>{"p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
}

TEST(Lifecycle, StartRunsBeforeTheFirstUpdateAndFixedUpdateOfAnObjectMadeDuringUpdate) {
    auto w = MakeWorld();
    struct Spawner : Behaviour {
        Probe* made = nullptr;
        void Update() override {
            if (!made) {
                made = &world().CreateObject("late").AddComponent<Probe>();
                made->label = "late";
                made->logFrames = true;
            }
        }
    };
    auto& s = w->CreateObject("S").AddComponent<Spawner>();
    w->Step(0.01f);  // no fixed step this frame; the spawn happens in Update
    ASSERT_NE(s.made, nullptr);
    auto j = J();
    // Start came in the delayed phase after Update, before any of its updates.
    auto start = std::find(j.begin(), j.end(), "late:Start");
    ASSERT_NE(start, j.end());
    EXPECT_EQ(std::count(j.begin(), j.end(), "late:Update"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "late:LateUpdate"), 1);
    Probe::journal().clear();
    w->Step(0.01f);
    EXPECT_EQ(J(), (std::vector<std::string>{"late:FixedUpdate", "late:Update", "late:LateUpdate"}));
}

TEST(Lifecycle, ActivationSendsEnableAndDisableDownTheHierarchy) {
    auto w = MakeWorld();
    auto& parent = w->CreateObject("Parent");
    auto& child = w->CreateObject("Child", &parent.transform());
    child.AddComponent<Probe>().label = "c";
    Probe::journal().clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    child.SetActive(false);
    parent.SetActive(true);  // child stays off by its own flag
    EXPECT_FALSE(child.activeInHierarchy());
    child.SetActive(true);
    EXPECT_EQ(J(), (std::vector<std::string>{"c:OnDisable", "c:OnEnable"}));
    // Disabling the component alone stops its updates but not its object.
    auto* p = child.GetComponent<Probe>();
    p->SetEnabled(false);
    w->Step(0.02f);
    EXPECT_EQ(p->updateCalls, 0);
    EXPECT_FALSE(p->started());
    p->SetEnabled(true);
    w->Step(0.02f);
    EXPECT_TRUE(p->started());
    EXPECT_EQ(p->updateCalls, 1);
}

TEST(Lifecycle, AwakeWaitsUntilAnInactiveObjectIsFirstActivated) {
    auto w = MakeWorld();
    auto& go = w->CreateObject("Off");
    go.SetActive(false);
    go.AddComponent<Probe>().label = "off";
    EXPECT_TRUE(J().empty());
    go.SetActive(true);
    EXPECT_EQ(J(), (std::vector<std::string>{"off:Awake", "off:OnEnable"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheLoopAndHandlesThenReadEmpty) {
    auto w = MakeWorld();
    auto& go = w->CreateObject("Doomed");
    auto& child = w->CreateObject("Kid", &go.transform());
    auto& p = go.AddComponent<Probe>();
    p.label = "d";
    child.AddComponent<Probe>().label = "k";
    Ref<GameObject> ref(&go);
    Ref<Probe> probeRef(&p);
    Ref<GameObject> kidRef(&child);
    w->Step(0.02f);
    Probe::journal().clear();
    w->Destroy(go);
    EXPECT_TRUE(ref);  // still there until the loop ends
    EXPECT_TRUE(go.destroyPending());
    w->Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(J(), (std::vector<std::string>{"d:OnDisable", "k:OnDisable", "d:OnDestroy", "k:OnDestroy"}));
    EXPECT_EQ(w->Find("Doomed"), nullptr);
}

TEST(Lifecycle, DelayedDestroyCountsScaledTime) {
    auto w = MakeWorld();
    auto& go = w->CreateObject("Later");
    Ref<GameObject> ref(&go);
    w->Destroy(go, 0.1f);
    w->time().SetTimeScale(0.5f);
    for (int i = 0; i < 9; ++i) w->Step(0.02f);  // 0.09 s scaled
    EXPECT_TRUE(ref);
    for (int i = 0; i < 2; ++i) w->Step(0.02f);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyImmediateAndComponentRemoval) {
    auto w = MakeWorld();
    auto& go = w->CreateObject("Now");
    auto& p = go.AddComponent<Probe>();
    Ref<Probe> pr(&p);
    w->Destroy(p);
    w->Step(0.02f);
    EXPECT_FALSE(pr);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    Ref<GameObject> gr(&go);
    w->DestroyImmediate(go);
    EXPECT_FALSE(gr);
}

TEST(Lifecycle, ParentingKeepsOrResetsTheWorldPose) {
    auto w = MakeWorld();
    auto& a = w->CreateObject("A");
    a.transform().SetPosition({10, 0, 0});
    a.transform().SetEulerAngles({0, 90, 0});
    auto& b = w->CreateObject("B");
    b.transform().SetPosition({10, 0, 1});
    b.transform().SetParent(&a.transform(), true);
    EXPECT_TRUE(b.transform().position() == common::Vec3(10, 0, 1));
    // Local pose: one unit ahead of an object turned to +X is one unit to its left.
    EXPECT_TRUE(b.transform().localPosition() == common::Vec3(-1, 0, 0));
    auto& c = w->CreateObject("C");
    c.transform().SetLocalPosition({0, 0, 2});
    c.transform().SetParent(&a.transform(), false);
    EXPECT_TRUE(c.transform().position() == common::Vec3(12, 0, 0));
    EXPECT_EQ(a.transform().childCount(), 2);
    EXPECT_EQ(a.transform().GetChild(0), &b.transform());
    EXPECT_EQ(a.transform().GetChild(1), &c.transform());
    EXPECT_EQ(a.transform().GetChild(2), nullptr);
}

TEST(Lifecycle, APosePassTellsEachMovedSubtreeOnceWhenToldAfterEveryBoneIsWritten) {
    // Each listener records the world rotation of the deepest bone when it is told, so a
    // notification sent before the whole pose is written shows.
    struct Listener : Component {
        Transform* watched = nullptr;
        int told = 0;
        common::Quat seen;
        void OnTransformChanged() override {
            ++told;
            seen = watched->rotation();
        }
    };
    auto w = MakeWorld();
    auto& hips = w->CreateObject("Hips");
    auto& torso = w->CreateObject("Torso");
    auto& head = w->CreateObject("Head");
    auto& leg = w->CreateObject("Leg");
    torso.transform().SetParent(&hips.transform(), false);
    head.transform().SetParent(&torso.transform(), false);
    leg.transform().SetParent(&hips.transform(), false);
    std::vector<Listener*> listeners;
    for (GameObject* o : {&hips, &torso, &head, &leg}) {
        listeners.push_back(&o->AddComponent<Listener>());
        listeners.back()->watched = &head.transform();
    }
    const common::Quat turn = common::Quat::fromEuler({0, 30, 0});
    const auto tell = [](std::vector<Transform*>& posed) {
        for (Transform* t : posed) t->TellPosed();
        posed.clear();
    };
    // Head before torso, and the leg left as it is: nobody is told by the pass itself; the
    // torso is the one top, and a turn of the head in between (what LateUpdate does to an
    // aiming enemy) is told with it, once, with all three rotations in place.
    Transform* bones[] = {&head.transform(), &torso.transform(), &leg.transform()};
    const common::Quat rotations[] = {turn, turn, common::Quat::identity()};
    std::vector<Transform*> posed;
    Transform::SetLocalRotations(bones, rotations, posed);
    ASSERT_EQ(posed.size(), 1u);
    EXPECT_EQ(posed[0], &torso.transform());
    head.transform().SetLocalRotation(turn * turn);
    for (Listener* l : listeners) EXPECT_EQ(l->told, 0);
    tell(posed);
    EXPECT_EQ(listeners[0]->told, 0);
    EXPECT_EQ(listeners[1]->told, 1);
    EXPECT_EQ(listeners[2]->told, 1);
    EXPECT_EQ(listeners[3]->told, 0);
    EXPECT_TRUE(listeners[1]->seen == turn * turn * turn);
    EXPECT_TRUE(listeners[2]->seen == turn * turn * turn);
    // Once told, moves are told at once again.
    head.transform().SetLocalRotation(turn);
    EXPECT_EQ(listeners[2]->told, 2);
    EXPECT_TRUE(head.transform().rotation() == turn * turn);
    // The same pose again changes nothing and tells nobody; siblings are told one each.
    Transform::SetLocalRotations(bones, rotations, posed);
    EXPECT_TRUE(posed.empty());
    Transform* legs[] = {&leg.transform(), &torso.transform()};
    const common::Quat back[] = {turn, common::Quat::identity()};
    Transform::SetLocalRotations(legs, back, posed);
    EXPECT_EQ(posed.size(), 2u);
    tell(posed);
    EXPECT_EQ(listeners[0]->told, 0);
    EXPECT_EQ(listeners[1]->told, 2);
    EXPECT_EQ(listeners[2]->told, 3);
    EXPECT_EQ(listeners[3]->told, 1);
    EXPECT_TRUE(head.transform().rotation() == turn);
    // An object whose components do not listen is passed over once that is known; a
    // listener added to it later is told again.
    auto& mesh = w->CreateObject("Mesh");
    mesh.AddComponent<Probe>();
    mesh.transform().SetParent(&leg.transform(), false);
    leg.transform().SetLocalPosition({1, 0, 0});
    auto& late = mesh.AddComponent<Listener>();
    late.watched = &mesh.transform();
    leg.transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(late.told, 1);
    EXPECT_TRUE(late.seen == mesh.transform().rotation());
    EXPECT_EQ(listeners[3]->told, 3);
}

TEST(Lifecycle, ComponentLookupsOnObjectChildrenAndParents) {
    auto w = MakeWorld();
    auto& root = w->CreateObject("Root");
    auto& mid = w->CreateObject("Mid", &root.transform());
    auto& leaf = w->CreateObject("Leaf", &mid.transform());
    auto& p = leaf.AddComponent<Probe>();
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &p);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &p);
    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    auto& q = root.AddComponent<Probe>();
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &p);
    EXPECT_EQ(mid.GetComponentInParent<Probe>(), &q);
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(w->FindObjectOfType<Probe>(), &q);
    EXPECT_EQ(w->Find("Root/Mid/Leaf"), nullptr);  // inactive
    mid.SetActive(true);
    EXPECT_EQ(w->Find("Root/Mid/Leaf"), &leaf);
}

TEST(Lifecycle, EventsToleratChangesWhileRaised) {
    Event<> e;
    int a = 0, b = 0;
    Event<>::Connection cb = 0;
    auto ca = e.Subscribe([&] {
        ++a;
        e.Unsubscribe(cb);
    });
    cb = e.Subscribe([&] { ++b; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);  // removed by the first handler before it ran
    e.Unsubscribe(ca);
    EXPECT_EQ(e.count(), 0u);
}

TEST(Lifecycle, EventSubscriptionsEndWithTheirHandleAndOutliveTheEvent) {
    Event<int> outlived;
    Event<int>::Subscription keep;
    {
        auto e = std::make_unique<Event<int>>();
        int sum = 0;
        {
            auto sub = e->Listen([&](int v) { sum += v; });
            e->Raise(3);
        }
        e->Raise(4);  // the handle went: not called
        EXPECT_EQ(sum, 3);
        keep = e->Listen([&](int v) { sum += v; });
        EXPECT_TRUE(keep.active());
    }
    EXPECT_FALSE(keep.active());  // the event went first: the handle is harmless
    keep.Reset();
    // A handler may drop its own subscription while the event is being raised.
    int calls = 0;
    Event<int>::Subscription self;
    self = outlived.Listen([&](int) {
        ++calls;
        self.Reset();
    });
    outlived.Raise(1);
    outlived.Raise(1);
    EXPECT_EQ(calls, 1);
}

TEST(Lifecycle, RemovalsKeepTheOtherObjectsInOrderAndANestedRemovalTakesOnlyItsOwn) {
    auto w = MakeWorld();
    // One object destroys another from its OnDestroy, while both are among a batch.
    struct Taker : Behaviour {
        GameObject* other = nullptr;
        void OnDestroy() override {
            if (other) world().DestroyImmediate(*other);
        }
    };
    std::vector<GameObject*> made;
    for (int i = 0; i < 8; ++i) made.push_back(&w->CreateObject("o" + std::to_string(i)));
    made[2]->AddComponent<Taker>().other = made[1];
    const auto names = [&] {
        std::string s;
        for (auto& o : w->objects()) s += o->name + " ";
        return s;
    };
    Ref<GameObject> six(made[6]);
    w->Destroy(*made[2]);
    w->Destroy(*made[6]);
    w->Step(0.02f);
    EXPECT_FALSE(six);
    EXPECT_EQ(names(), "o0 o3 o4 o5 o7 ");
    // The list still knows where each survivor sits: later removals take the right ones.
    w->DestroyImmediate(*made[7]);
    w->DestroyImmediate(*made[0]);
    EXPECT_EQ(names(), "o3 o4 o5 ");
    auto& late = w->CreateObject("late");
    w->DestroyImmediate(*made[4]);
    EXPECT_EQ(names(), "o3 o5 late ");
    EXPECT_EQ(w->Find("late"), &late);
}

TEST(Lifecycle, AMoveReachesListenersThatCameBelowSubtreesItFoundSilent) {
    struct Listener : Component {
        int told = 0;
        void OnTransformChanged() override { ++told; }
    };
    auto w = MakeWorld();
    auto& root = w->CreateObject("Root");
    auto& mid = w->CreateObject("Mid", &root.transform());
    auto& leaf = w->CreateObject("Leaf", &mid.transform());
    w->CreateObject("Mesh", &root.transform());
    const auto move = [&] { root.transform().Rotate({0, 10, 0}); };
    move();  // nothing listens: the whole tree is seen silent
    move();
    // A listener added deep down, an object with one moved under a silent subtree, and
    // one placed among a silent parent's children: each is told at the next move.
    auto& onLeaf = leaf.AddComponent<Listener>();
    move();
    EXPECT_EQ(onLeaf.told, 1);
    auto& lone = w->CreateObject("Lone");
    auto& onLone = lone.AddComponent<Listener>();
    move();
    lone.transform().SetParent(&w->Find("Mesh")->transform());
    const int before = onLone.told;
    move();
    EXPECT_EQ(onLone.told, before + 1);
    auto& late = w->CreateObject("Late", &mid.transform());
    late.transform().SetSiblingIndex(0);
    auto& onLate = late.AddComponent<Listener>();
    move();
    move();
    EXPECT_EQ(onLate.told, 2);
    EXPECT_EQ(onLeaf.told, 5);
    // Once its listener is gone the leaf is silent again, and the others are still told.
    w->DestroyImmediate(onLeaf);
    move();
    EXPECT_EQ(onLate.told, 3);
    EXPECT_EQ(onLone.told, before + 4);
    // Reordered children keep their marks: the listener moved to the front is still told.
    auto& box = w->CreateObject("Box");
    w->CreateObject("Plain", &box.transform());
    auto& loud = w->CreateObject("Loud", &box.transform());
    auto& onLoud = loud.AddComponent<Listener>();
    box.transform().Rotate({0, 10, 0});
    loud.transform().SetSiblingIndex(0);
    box.transform().Rotate({0, 10, 0});
    EXPECT_EQ(onLoud.told, 2);
}
