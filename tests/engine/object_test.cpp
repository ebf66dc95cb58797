// Object hierarchy, transforms and Instantiate's deep copy.
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using platform::GameObject;
using platform::Scene;
using platform::Vec3;
using ::testing::ElementsAre;

// These tests build small object trees and compare what they report with values worked out by
// hand. The transform and hierarchy tests need no scene: each makes a root on the stack and adds
// children, which AddChild hands back by reference. The Instantiate tests first load a scene
// through the fixture, since a copy without a parent becomes a root of the active scene, then
// check its links, fields and Awake count against the template. ExpectVec compares within float
// rounding and doesn't stop the test, so each wrong axis is reported.
void ExpectVec(Vec3 got, Vec3 want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST(Transform, WorldPositionAndScaleComposeThroughTheParents) {
  struct Case {
    const char* name;
    Vec3 rootPos, rootScale, childPos, childScale, leafLocal;
    Vec3 leafWorld, leafScale;
  };
  const Case cases[] = {
      {"identity", {}, {1, 1, 1}, {}, {1, 1, 1}, {3, 4, 5}, {3, 4, 5}, {1, 1, 1}},
      {"translated", {10, 20, 30}, {1, 1, 1}, {1, 2, 3}, {1, 1, 1}, {1, 1, 1}, {12, 23, 34}, {1, 1, 1}},
      // leaf = root + rootScale * (child + childScale * leafLocal)
      {"scaled", {1, 1, 0}, {2, 3, 1}, {1, 1, 1}, {0.5f, 2, 4}, {2, 2, 2}, {5, 16, 9}, {1, 6, 4}},
      {"mirrored", {0, 0, 0}, {-1, 1, 1}, {2, 0, 0}, {1, 1, 1}, {1, 0, 0}, {-3, 0, 0}, {-1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject root("root");
    root.localPosition = c.rootPos;
    root.localScale = c.rootScale;
    GameObject& child = root.AddChild("child");
    child.localPosition = c.childPos;
    child.localScale = c.childScale;
    GameObject& leaf = child.AddChild("leaf");
    leaf.localPosition = c.leafLocal;
    // For "scaled", x is 1 + 2 * (1 + 0.5 * 2) = 5, y is 1 + 3 * (1 + 2 * 2) = 16 and z is 0 + 1 *
    // (1 + 4 * 2) = 9. The leaf's own scale isn't set, so its world scale is the product of its
    // parents' alone: 2 * 0.5, 3 * 2, 1 * 4.
    ExpectVec(leaf.WorldPosition(), c.leafWorld);
    ExpectVec(leaf.WorldScale(), c.leafScale);

    // Setting the world position back solves for the same local one.
    leaf.localPosition = {};
    // The local position was zeroed first, so a setter that did nothing would fail here. For x of
    // "scaled": ((5 - 1) / 2 - 1) / 0.5 = 2.
    leaf.SetWorldPosition(c.leafWorld);
    ExpectVec(leaf.localPosition, c.leafLocal);
  }
}

TEST(Transform, SetWorldPositionKeepsAxesAParentSquashesToZero) {
  GameObject root("root");
  root.localScale = {0, 2, 1};
  GameObject& child = root.AddChild("child");
  child.localPosition = {7, 0, 0};
  // With a parent scale of 0, any local x lands on world x 0, so the wanted 5 has no solution and
  // the old local 7 stays. The other axes are solved as usual: 6 / 2 = 3 and 7 / 1 = 7.
  child.SetWorldPosition({5, 6, 7});
  ExpectVec(child.localPosition, {7, 3, 7});
  ExpectVec(child.WorldPosition(), {0, 6, 7});
}

TEST(Hierarchy, ChildrenParentsAndActiveFlags) {
  GameObject root("root");
  GameObject& a = root.AddChild("a");
  GameObject& b = a.AddChild("b");
  root.AddChild("a");  // a second of the same name: FindChild answers the first
  EXPECT_EQ(root.FindChild("a"), &a);
  EXPECT_EQ(root.FindChild("b"), nullptr);  // direct children only
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(root.childCount(), 2u);

  std::vector<std::string> order;
  // The walk is depth first with parents ahead of their children, so b comes before the second
  // "a".
  ForEachObject(root, [&](GameObject& o) { order.push_back(o.name); });
  EXPECT_THAT(order, ElementsAre("root", "a", "b", "a"));

  // Switching the root off leaves b's own flag set; only the answer for the whole hierarchy
  // changes, and it comes back with the root.
  root.SetActive(false);
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FALSE(b.activeInHierarchy());
  root.SetActive(true);
  EXPECT_TRUE(b.activeInHierarchy());
}

// Copyable through Clone; its Awake records what the copy could see at that moment.
class Cloneable : public platform::Behaviour {
 public:
  int value = 0;
  bool sawChildInAwake = false;
  int awakes = 0;
  // The copy constructor takes the counters along too, so a clone's awakes goes on from the
  // source's count.
  std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<Cloneable>(*this); }
  void Awake() override {
    ++awakes;
    // Assigned on each Awake, so the true copied from the source can't hide a clone woken before
    // its children were attached.
    sawChildInAwake = gameObject().FindChild("child") != nullptr;
  }
};
// Doesn't override Clone, which makes Instantiate leave it out of the copy.
class NotCloneable : public platform::Component {};
class CloneableData : public platform::Component {
 public:
  std::string text;
  std::unique_ptr<platform::Component> Clone() const override {
    return std::make_unique<CloneableData>(*this);
  }
};

using Instantiate = EngineTest;

TEST_F(Instantiate, CopiesTheWholeTreeAndWakesTheCopyOnceItIsComplete) {
  LoadNow("Board", [](Scene& s) {
    GameObject& t = s.CreateObject("template");
    t.layer = 5;
    t.localPosition = {1, 2, 3};
    t.localScale = {2, 2, 2};
    t.AddComponent<Cloneable>().value = 42;
    t.AddComponent<NotCloneable>();
    GameObject& child = t.AddChild("child");
    child.AddComponent<CloneableData>().text = "leaf";
    child.SetActive(false);
    child.localPosition = {1, 0, 0};
  });
  GameObject& source = *scenes().FindByName("template");
  // One frame gets the source started, so that the copy's cleared flag below shows it will have a
  // Start of its own.
  Steps(1);
  ASSERT_TRUE(source.GetComponent<Cloneable>()->started);

  // Outside a build, the copy is woken before Instantiate returns: its Awake count is checked
  // below with no frame in between.
  GameObject& copy = scenes().Instantiate(source);
  EXPECT_NE(&copy, &source);
  EXPECT_EQ(copy.name, "template");
  EXPECT_EQ(copy.layer, 5);
  EXPECT_EQ(copy.scene(), scenes().active());
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(scenes().active()->roots().back().get(), &copy);
  ExpectVec(copy.localPosition, {1, 2, 3});
  ExpectVec(copy.localScale, {2, 2, 2});
  ASSERT_EQ(copy.components().size(), 1u);  // NotCloneable answered nullptr
  auto* cloned = copy.GetComponent<Cloneable>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(&cloned->gameObject(), &copy);
  EXPECT_EQ(cloned->value, 42);
  EXPECT_EQ(cloned->awakes, 2);  // the source's Awake, copied, plus its own
  EXPECT_TRUE(cloned->sawChildInAwake);
  EXPECT_FALSE(cloned->started);

  ASSERT_EQ(copy.childCount(), 1u);
  GameObject& childCopy = *copy.GetChild(0);
  EXPECT_EQ(childCopy.parent(), &copy);
  EXPECT_FALSE(childCopy.activeSelf());
  // The copied parent's transform applies: (1, 2, 3) + (2, 2, 2) * (1, 0, 0) = (3, 2, 3). Being
  // inactive doesn't matter to it.
  ExpectVec(childCopy.WorldPosition(), {3, 2, 3});
  auto* data = childCopy.GetComponent<CloneableData>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text, "leaf");
  EXPECT_EQ(&data->gameObject(), &childCopy);

  // The copy is its own: changing it leaves the template alone.
  data->text = "changed";
  cloned->value = 7;
  EXPECT_EQ(source.GetChild(0)->GetComponent<CloneableData>()->text, "leaf");
  EXPECT_EQ(source.GetComponent<Cloneable>()->value, 42);
  EXPECT_EQ(scenes().FindAll<Cloneable>().size(), 2u);
}

TEST_F(Instantiate, UnderAParentAndDuringABuild) {
  LoadNow("Build", [this](Scene& s) {
    GameObject& t = s.CreateObject("template");
    t.AddComponent<Cloneable>();
    GameObject& holder = s.CreateObject("holder");
    // The template hasn't been woken yet either, so the clone starts from a count of 0 and ends at
    // exactly 1 once the load is over.
    GameObject& copy = scenes().Instantiate(t, &holder);
    // Woken with the rest of the scene, not during the build.
    EXPECT_EQ(copy.GetComponent<Cloneable>()->awakes, 0);
  });
  GameObject& holder = *scenes().FindByName("holder");
  ASSERT_EQ(holder.childCount(), 1u);
  EXPECT_EQ(holder.GetChild(0)->scene(), scenes().active());
  EXPECT_EQ(holder.GetChild(0)->GetComponent<Cloneable>()->awakes, 1);
}

}  // namespace
}  // namespace enginetest
