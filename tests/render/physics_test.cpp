// Meshes and materials, ray casts against mesh and box colliders, and the camera's
// screen/world mapping.
#include <cmath>

#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// Starts at z -10 and points along +z with length one, so a quad lying at z 0 is struck at
// distance 10 and one at z 5 at distance 15. The ray tests below lean on these numbers for their
// expected distances and limits.
Ray RayAt(float x, float y, float z = -10) { return {{x, y, z}, {0, 0, 1}}; }

// Compares each component within 1e-5, since normals are normalised in float and seldom land on
// the exact value.
void ExpectVec(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5);
  EXPECT_NEAR(got.y, want.y, 1e-5);
  EXPECT_NEAR(got.z, want.z, 1e-5);
}

TEST(Mesh, NormalsAreAreaWeightedFaceNormals) {
  // Copies the mesh out of the shared pointer that QuadMesh returns, so the copy outlives that
  // temporary.
  Mesh quad = *QuadMesh(0, 0, 4, 3);
  quad.RecalculateNormals();
  ASSERT_EQ(quad.normals.size(), 4u);
  for (Vec3 n : quad.normals) ExpectVec(n, {0, 0, -1});  // this winding faces a camera at -z

  // Vertex 0 is shared by a large triangle facing +z (twice its area: 16) and a small one
  // facing +y (twice its area: 1).
  Mesh bent;
  // Cross products of the edges from vertex 0 give (4,0,0) x (0,4,0) = (0,0,16) and (0,0,1) x
  // (1,0,0) = (0,1,0). Their lengths are twice the triangle areas, so adding them unnormalised is
  // what does the weighting.
  bent.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 1}, {1, 0, 0}};
  bent.triangles = {0, 1, 2, 0, 3, 4, 0, 1, 99};  // the last one is out of range: skipped
  bent.RecalculateNormals();
  // The sum at vertex 0 is (0,1,16), whose length is sqrt(257). An unweighted average would tilt
  // the normal halfway between +y and +z instead.
  float len = std::sqrt(1.0f + 256.0f);
  ExpectVec(bent.normals[0], {0, 1 / len, 16 / len});
  // Vertices 1 and 3 each belong to one valid triangle, so they keep that triangle's normal
  // unblended. The skipped triangle also names vertex 1 and must add nothing to it.
  ExpectVec(bent.normals[1], {0, 0, 1});
  ExpectVec(bent.normals[3], {0, 1, 0});

  bent.Clear();
  EXPECT_TRUE(bent.vertices.empty() && bent.triangles.empty() && bent.normals.empty() && bent.uv.empty());
}

// HasProperty answers from the shader's declared slots, while SetTexture stores under a name the
// shader does not declare. Code that asks HasProperty first will therefore pass over slots that
// would still bind.
TEST(Material, ShadersDeclareTheirSlotsButAnySlotBinds) {
  Material unlit(Shader::Unlit), masked(Shader::Masked);
  EXPECT_TRUE(unlit.HasProperty("_MainTex"));
  EXPECT_FALSE(unlit.HasProperty("_MaskTex"));
  EXPECT_TRUE(masked.HasProperty("_MainTex"));
  EXPECT_TRUE(masked.HasProperty("_MaskTex"));
  EXPECT_FALSE(masked.HasProperty("_Other"));
  auto tex = std::make_shared<Texture>(2, 2);
  unlit.SetTexture("_MaskTex", tex);
  EXPECT_EQ(unlit.GetTexture("_MaskTex"), tex);
  // Binding one slot must not fill another, and a slot that was never set reads back as null.
  EXPECT_EQ(unlit.GetTexture("_MainTex"), nullptr);
}

class PhysicsTest : public RenderTest {};

TEST_F(PhysicsTest, MeshColliderReportsInterpolatedTextureCoordinates) {
  // The quad spans x 100..500 and y 50..350, so u = (x - 100) / 400 and v = (y - 50) / 300.
  MeshPtr mesh = QuadMesh(100, 50, 500, 350);
  // The object stays at its default position outside a loaded scene, so mesh coordinates are world
  // coordinates and the collider is asked directly, not through Physics.
  GameObject host("host");
  auto& collider = host.AddComponent<MeshCollider>();
  collider.sharedMesh = mesh;
  struct Case {
    const char* name;
    float x, y;
    bool hit;
  };
  // The corner cases sit half a unit inside the edges, so a swapped or mirrored axis shows at
  // once: near the top left u is 0.00125 and v about 0.998. The diagonal case has u = v = 150/400
  // = 112.5/300 = 0.375, on the line between two opposite corners, where a ray must not slip
  // through.
  const Case cases[] = {
      {"near bottom-left", 100.5f, 50.5f, true},
      {"near top-left", 100.5f, 349.5f, true},
      {"near top-right", 499.5f, 349.5f, true},
      {"near bottom-right", 499.5f, 50.5f, true},
      {"middle", 300, 200, true},
      {"on the diagonal", 250, 162.5f, true},
      {"left of it", 99, 200, false},
      {"above it", 300, 351, false},
      {"far away", -1000, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = collider.Raycast(RayAt(c.x, c.y), 1000);
    // An ASSERT, because the checks below dereference the hit; it ends the whole test, so later
    // cases do not run after a mismatch.
    ASSERT_EQ(hit.has_value(), c.hit);
    if (!hit) continue;
    EXPECT_NEAR(hit->textureCoord.x, (c.x - 100) / 400, 1e-5);
    EXPECT_NEAR(hit->textureCoord.y, (c.y - 50) / 300, 1e-5);
    EXPECT_NEAR(hit->point.x, c.x, 1e-3);
    EXPECT_NEAR(hit->point.y, c.y, 1e-3);
    EXPECT_NEAR(hit->point.z, 0, 1e-5);
    EXPECT_NEAR(hit->distance, 10, 1e-4);
    EXPECT_NEAR(hit->normal.z, -1, 1e-6);  // facing the ray's origin
    EXPECT_EQ(hit->collider, &collider);
  }
}

TEST_F(PhysicsTest, MeshColliderMeasuresDistanceInWorldUnitsAndHonoursTheLimit) {
  GameObject host("host");
  auto& collider = host.AddComponent<MeshCollider>();
  collider.sharedMesh = QuadMesh(0, 0, 10, 10, 4);
  // The direction is 2.5 long on purpose. From z -6 to the quad at z 4 the ray parameter is 4 but
  // the distance is 10, so returning the bare parameter would fail here.
  Ray longDirection{{5, 5, -6}, {0, 0, 2.5f}};
  auto hit = collider.Raycast(longDirection, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10, 1e-4);
  EXPECT_NEAR(hit->point.z, 4, 1e-5);
  // The limit is in world units as well: 9.9 is short of 10, though it would admit a parameter of
  // 4.
  EXPECT_FALSE(collider.Raycast(longDirection, 9.9f));
  EXPECT_FALSE(collider.Raycast({{5, 5, 10}, {0, 0, 1}}, 100)) << "the quad is behind the origin";
  // A collider without a mesh reports a miss.
  collider.sharedMesh = nullptr;
  EXPECT_FALSE(collider.Raycast(longDirection, 100));
}

// Each step changes one thing about the near quad and undoes it before the next, so "far" can be
// put down to that step alone. Destroying comes last because it cannot be undone.
TEST_F(PhysicsTest, PhysicsRaycastTakesTheNearestLiveColliderInTheMask) {
  GameObject *farQuad = nullptr, *nearQuad = nullptr;
  LoadNow("physics", [&](Scene& s) {
    // The far quad at z 5 is created first, so a search that stopped at its first hit would name
    // it instead of the nearer one.
    farQuad = &QuadObject(s, "far", QuadMesh(0, 0, 100, 100, 5));  // first in hierarchy order
    nearQuad = &QuadObject(s, "near", QuadMesh(0, 0, 100, 100, 0));
  });
  auto hitName = [](std::optional<RaycastHit> h) {
    return h ? h->collider->gameObject().name : std::string("none");
  };
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50))), "near");

  nearQuad->layer = 3;
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50))), "near");
  // ~(1 << 3) sets each bit but that of layer 3, so the near quad is filtered out and the ray
  // reaches the one behind it. The huge distance stands for no limit.
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50), 1e30f, ~(1 << 3))), "far");
  nearQuad->layer = 2;  // "ignore ray cast", outside the default mask
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50))), "far");
  nearQuad->layer = 0;

  nearQuad->GetComponent<MeshCollider>()->enabled = false;
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50))), "far");
  nearQuad->GetComponent<MeshCollider>()->enabled = true;
  nearQuad->SetActive(false);
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50))), "far");
  nearQuad->SetActive(true);
  SceneManager::Get().Destroy(*nearQuad);  // marked now, freed at the end of the frame
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50))), "far");
  // The far quad is 15 away from z -10, beyond the limit of 14, and the near one no longer counts.
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(50, 50), 14)), "none");
  EXPECT_EQ(hitName(Physics::Raycast(RayAt(150, 50))), "none");
}

TEST_F(PhysicsTest, BoxCollidersContainPointsAroundTheirObject) {
  BoxCollider2D *box = nullptr, *hidden = nullptr;
  LoadNow("boxes", [&](Scene& s) {
    auto& parent = s.CreateObject("parent");
    // The parent's scale of 2 stretches the child's x only: position 5 becomes 10, width 4 becomes
    // 8 and offset 1 becomes 2.
    parent.localScale = {2, 1, 1};
    auto& obj = parent.AddChild("box");
    obj.localPosition = {5, 20, 0};  // world (10, 20)
    box = &obj.AddComponent<BoxCollider2D>();
    box->size = {4, 2};
    box->offset = {1, 0};  // scaled too: centre (12, 20), spans x 8..16, y 19..21
    auto& other = s.CreateObject("hidden");
    hidden = &other.AddComponent<BoxCollider2D>();
    // Far larger than the area tested, so if an inactive object's collider counted, the outside
    // points would find this one instead of null.
    hidden->size = {1000, 1000};
    other.SetActive(false);
  });
  struct Case {
    Vec2 p;
    bool inside;
  };
  // Points lie about 0.1 to either side of the edges, close enough to catch a scale left off the
  // size or the offset.
  const Case cases[] = {{{12, 20}, true},    {{8.1f, 19.1f}, true}, {{15.9f, 20.9f}, true},
                        {{7.9f, 20}, false}, {{12, 21.1f}, false},  {{16.1f, 20}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(box->OverlapPoint(c.p), c.inside);
    EXPECT_EQ(Physics2D::OverlapPoint(c.p), c.inside ? box : nullptr);
  }
  box->enabled = false;
  EXPECT_EQ(Physics2D::OverlapPoint({12, 20}), nullptr);
}

class CameraTest : public RenderTest {};

TEST_F(CameraTest, ScreenAndWorldMapBothWays) {
  struct Case {
    const char* name;
    int w, h;
    Vec3 camPos;
    float size;
    Vec2 screen;
    Vec2 world;
  };
  // Screen y grows downwards and world y upwards. In the off-centre case 1080 / (2 * 5) = 108
  // pixels make a unit, so 108 right and 216 down of the centre is +1 and -2 units from (3, -2),
  // giving (4, -4).
  const Case cases[] = {
      {"pixel camera, top-left", 1280, 720, {640, 360, -10}, 360, {0, 0}, {0, 720}},
      {"pixel camera, bottom-right", 1280, 720, {640, 360, -10}, 360, {1280, 720}, {1280, 0}},
      {"pixel camera, centre", 1280, 720, {640, 360, -10}, 360, {640, 360}, {640, 360}},
      // 10 world units over 1080 pixels; 1920 pixels are 17.78 units wide.
      {"unit camera, top-left", 1920, 1080, {0, 0, -10}, 5, {0, 0}, {-1920 * 5.0f / 1080, 5}},
      {"unit camera, off centre", 1920, 1080, {3, -2, -10}, 5, {960 + 108, 540 + 216}, {4, -4}},
      {"portrait", 800, 1280, {0, 0, 0}, 640, {100, 1000}, {-300, -360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mapping depends on the screen size, so it has to be set before the camera is asked
    // anything.
    Screen::SetSize(c.w, c.h);
    GameObject obj("cam");
    obj.localPosition = c.camPos;
    auto& cam = obj.AddComponent<Camera>();
    cam.orthographicSize = c.size;
    EXPECT_NEAR(cam.PixelsPerUnit(), c.h / (2 * c.size), 1e-4);
    // The second argument comes back as the point's z; being orthographic, the camera gives the
    // same x and y at any depth.
    Vec3 world = cam.ScreenToWorldPoint(c.screen, 7);
    EXPECT_NEAR(world.x, c.world.x, 1e-3);
    EXPECT_NEAR(world.y, c.world.y, 1e-3);
    EXPECT_EQ(world.z, 7);
    Ray ray = cam.ScreenPointToRay(c.screen);
    EXPECT_NEAR(ray.origin.x, c.world.x, 1e-3);
    EXPECT_NEAR(ray.origin.y, c.world.y, 1e-3);
    EXPECT_EQ(ray.origin.z, c.camPos.z);
    EXPECT_EQ(ray.direction.z, 1);
    Vec2 back = cam.WorldToScreenPoint(world);
    // Looser than the world checks, because the way back multiplies a world error by up to 108
    // pixels per unit.
    EXPECT_NEAR(back.x, c.screen.x, 1e-2);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2);
  }
}

// Cameras are created in the order off, side, hidden, second, and the first three each fail one
// condition. Making an earlier one eligible must then take main away from a later one.
TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraOfALiveObject) {
  Camera *off = nullptr, *side = nullptr, *hidden = nullptr, *second = nullptr;
  LoadNow("cameras", [&](Scene& s) {
    off = &s.CreateObject("off").AddComponent<Camera>();
    off->enabled = false;
    side = &s.CreateObject("side").AddComponent<Camera>();
    side->isMain = false;
    auto& parent = s.CreateObject("parent");
    hidden = &parent.AddChild("hidden").AddComponent<Camera>();
    // Switches off the parent, not the camera's own object, so main has to take account of
    // ancestors.
    parent.SetActive(false);
    second = &s.CreateObject("second").AddComponent<Camera>();
  });
  EXPECT_EQ(Camera::main(), second);
  hidden->gameObject().parent()->SetActive(true);
  EXPECT_EQ(Camera::main(), hidden);
  off->enabled = true;
  EXPECT_EQ(Camera::main(), off);
}

TEST_F(CameraTest, NoCameraLoaded) { EXPECT_EQ(Camera::main(), nullptr); }

}  // namespace
}  // namespace rendertest
