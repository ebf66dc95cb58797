// OnEnable and OnDisable: called where SetActive changes whether an object is active in
// the hierarchy, not while a scene is built.
#include "engine_fixture.h"

namespace enginetest {
namespace {

using namespace platform;

class Switch : public Behaviour {
 public:
  void OnEnable() override { EngineTest::journal.push_back(gameObject().name + ":OnEnable"); }
  void OnDisable() override { EngineTest::journal.push_back(gameObject().name + ":OnDisable"); }
};

class ActivationTest : public EngineTest {};

TEST_F(ActivationTest, OnlyObjectsWhoseHierarchyActivityChangedAreTold) {
  GameObject *root = nullptr, *child = nullptr, *off = nullptr;
  LoadNow("s", [&](Scene& s) {
    root = &s.CreateObject("root");
    root->AddComponent<Switch>();
    child = &root->AddChild("child");
    child->AddComponent<Switch>();
    off = &root->AddChild("off");
    off->AddComponent<Switch>();
    off->SetActive(false);  // while building: nobody is told
  });
  EXPECT_TRUE(journal.empty());
  using V = std::vector<std::string>;
  root->SetActive(false);
  EXPECT_EQ(journal, (V{"root:OnDisable", "child:OnDisable"}));
  journal.clear();
  root->SetActive(false);  // no change
  off->SetActive(true);    // its parent is still inactive: no change in the hierarchy
  EXPECT_TRUE(journal.empty());
  root->SetActive(true);
  EXPECT_EQ(journal, (V{"root:OnEnable", "child:OnEnable", "off:OnEnable"}));
  journal.clear();
  child->SetActive(false);
  child->SetActive(true);
  EXPECT_EQ(journal, (V{"child:OnDisable", "child:OnEnable"}));
}

}  // namespace
}  // namespace enginetest
