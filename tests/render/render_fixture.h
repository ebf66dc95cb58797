// Shared by the rendering tests: a fresh engine (with or without the headless device), a
// quiet log, scene loading and a few builders for quads and widgets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace rendertest {

inline constexpr double kFrame = 1.0 / 60;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetQuiet(true);
    platform::Log::ClearCaptured();
    platform::SceneManager::Get().ClearRegistrations();
    platform::Engine::InitWithoutDevice(1280, 720);
  }
  void TearDown() override {
    platform::Engine::Shutdown();
    platform::SceneManager::Get().ClearRegistrations();
  }

  // Registers `builder` as scene `name` and loads it at once, as before the first frame.
  void LoadNow(const std::string& name, platform::SceneBuilder builder) {
    auto& scenes = platform::SceneManager::Get();
    scenes.Register(name, std::move(builder));
    scenes.LoadScene(name);
    ASSERT_TRUE(scenes.ApplyPending());
  }

  static void Steps(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(kFrame);
  }

  static bool Logged(const std::string& text) {
    for (auto& line : platform::Log::captured())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// The camera the game uses: world units are screen pixels with y up, origin bottom left.
inline platform::Camera& PixelCamera(platform::Scene& scene, int w = 1280, int h = 720) {
  auto& obj = scene.CreateObject("Main Camera");
  obj.localPosition = {w / 2.0f, h / 2.0f, -10};
  auto& cam = obj.AddComponent<platform::Camera>();
  cam.orthographicSize = h / 2.0f;
  return cam;
}

// A quad on the world rectangle [x0, x1] x [y0, y1] at depth z, corners bottom-left,
// top-left, top-right, bottom-right, texture coordinates spanning [u0, u1] x [v0, v1].
inline platform::MeshPtr QuadMesh(float x0, float y0, float x1, float y1, float z = 0, float u0 = 0,
                                  float v0 = 0, float u1 = 1, float v1 = 1) {
  auto mesh = std::make_shared<platform::Mesh>();
  mesh->vertices = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
  mesh->uv = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  return mesh;
}

// An object drawing `mesh` with `material` and hit through a MeshCollider on the same mesh.
inline platform::GameObject& QuadObject(platform::Scene& scene, const std::string& name,
                                        platform::MeshPtr mesh, platform::MaterialPtr material = nullptr,
                                        int sortingOrder = 0) {
  auto& obj = scene.CreateObject(name);
  obj.AddComponent<platform::MeshFilter>().mesh = mesh;
  auto& r = obj.AddComponent<platform::Renderer>();
  r.material = material ? material : std::make_shared<platform::Material>();
  r.sortingOrder = sortingOrder;
  obj.AddComponent<platform::MeshCollider>().sharedMesh = mesh;
  return obj;
}

// A widget root covering the screen: UiCanvas (1280 x 720 reference) and its raycaster.
inline platform::GameObject& CanvasRoot(platform::Scene& scene, float match = 0.5f) {
  auto& obj = scene.CreateObject("Canvas");
  obj.AddComponent<platform::UiCanvas>().matchWidthOrHeight = match;
  obj.AddComponent<platform::UiRect>().Stretch();
  obj.AddComponent<platform::GraphicRaycaster>();
  return obj;
}

// A child widget with a plain image, placed at `pos` from its top-left anchor.
inline platform::Image& ImageAt(platform::GameObject& parent, const std::string& name, platform::Vec2 pos,
                                platform::Vec2 size, ColorF color = colors::kWhite) {
  auto& obj = parent.AddChild(name);
  obj.AddComponent<platform::UiRect>().Place({0, 0}, pos, size, {0, 0});
  auto& img = obj.AddComponent<platform::Image>();
  img.color = color;
  return img;
}

}  // namespace rendertest
