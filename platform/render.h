// World rendering: meshes, materials with named texture slots, renderers, colliders.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/texture.h"

namespace platform {

class Mesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<int> triangles;  // three indices per triangle
  std::vector<Vec4> tangents;
  std::vector<Vec3> normals;

  void Clear();
  void RecalculateNormals();  // area-weighted face normals per vertex
};
using MeshPtr = std::shared_ptr<Mesh>;

// How a material's "shader" draws its slots:
//   Unlit:  "_MainTex" tinted with `color`.
//   Masked: "_MainTex", then "_MaskTex" alpha-blended over it (the line art over the painting).
enum class Shader { Unlit, Masked };

class Material {
 public:
  explicit Material(Shader shader = Shader::Unlit, std::string name = "Material");
  Shader shader;
  std::string name;
  ColorF color = colors::kWhite;

  // The slots the shader declares: Unlit has "_MainTex"; Masked has "_MainTex" and "_MaskTex".
  bool HasProperty(const std::string& slot) const;
  void SetTexture(const std::string& slot, TexturePtr tex);  // binds even an undeclared slot
  TexturePtr GetTexture(const std::string& slot) const;

 private:
  std::map<std::string, TexturePtr> textures_;
};
using MaterialPtr = std::shared_ptr<Material>;

// Active in the hierarchy, and neither the object nor an ancestor marked destroyed: what
// drawing, ray casts and pointer tests consider.
bool IsLive(const GameObject& object);

// Mesh vertices are world coordinates, for drawing and for MeshCollider alike: the object's
// own transform does not move them (the board's mesh is built from its corner markers'
// world positions).
class MeshFilter : public Component {
 public:
  MeshPtr mesh = std::make_shared<Mesh>();  // this filter's own instance
};

class Renderer : public Component {
 public:
  MaterialPtr material;
  int sortingOrder = 0;  // lower draws first
  bool enabled = true;
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Vec2 textureCoord;  // interpolated over the hit triangle
  class Collider* collider = nullptr;
};

class Collider : public Component {
 public:
  bool enabled = true;
  virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;
};

// Triangle-mesh collider; vertices are taken as world coordinates (the board never moves).
class MeshCollider : public Collider {
 public:
  MeshPtr sharedMesh;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
};

// Axis-aligned 2D box in world x/y around the object's world position.
class BoxCollider2D : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{};
  bool enabled = true;
  bool OverlapPoint(Vec2 world) const;
};

class Physics {
 public:
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "ignore ray cast"
  // Nearest hit among enabled colliders of active objects whose layer is in `layerMask`.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e30f,
                                           int layerMask = kDefaultRaycastLayers);
};

class Physics2D {
 public:
  // A zero-direction ray cast at `point`: the first enabled 2D collider containing it.
  static BoxCollider2D* OverlapPoint(Vec2 point);
};

}  // namespace platform
