// Meshes, materials, colliders and ray casts.
#include "platform/render.h"

#include <cmath>

#include "platform/scene.h"

namespace platform {

namespace {
Vec3 Normalized(Vec3 v) {
  float len = Length(v);
  return len > 0 ? v * (1.0f / len) : v;
}

bool LayerInMask(int layer, int mask) {
  return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u);
}
}  // namespace

bool IsLive(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->destroyed() || !o->activeSelf()) return false;
  return true;
}

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  triangles.clear();
  tangents.clear();
  normals.clear();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3{});
  int n = static_cast<int>(vertices.size());
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    // The cross product's length is twice the triangle's area: summing it unnormalised
    // weights each face by its area.
    Vec3 face = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    for (int i : {a, b, c}) normals[i] = normals[i] + face;
  }
  for (Vec3& v : normals) v = Normalized(v);
}

Material::Material(Shader shader, std::string name) : shader(shader), name(std::move(name)) {}

bool Material::HasProperty(const std::string& slot) const {
  if (slot == "_MainTex") return true;
  return shader == Shader::Masked && slot == "_MaskTex";
}

void Material::SetTexture(const std::string& slot, TexturePtr tex) { textures_[slot] = std::move(tex); }

TexturePtr Material::GetTexture(const std::string& slot) const {
  auto it = textures_.find(slot);
  return it == textures_.end() ? nullptr : it->second;
}

// Möller and Trumbore, "Fast, minimum storage ray/triangle intersection" (1997), tested on
// both faces of every triangle; the nearest hit within maxDistance wins. The reported
// normal faces the ray's origin. The tests are written to fail on NaN: a pointer far off the
// screen (a script's 3e38) gives infinite or NaN terms, which must hit nothing rather than
// yield a NaN texture coordinate.
std::optional<RaycastHit> MeshCollider::Raycast(const Ray& ray, float maxDistance) const {
  if (!sharedMesh) return std::nullopt;
  for (float c :
       {ray.origin.x, ray.origin.y, ray.origin.z, ray.direction.x, ray.direction.y, ray.direction.z})
    if (!std::isfinite(c)) return std::nullopt;
  const Mesh& m = *sharedMesh;
  float dirLength = Length(ray.direction);
  if (dirLength <= 0) return std::nullopt;
  int n = static_cast<int>(m.vertices.size());
  bool hasUv = m.uv.size() == m.vertices.size();
  std::optional<RaycastHit> best;
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    int ia = m.triangles[t], ib = m.triangles[t + 1], ic = m.triangles[t + 2];
    if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
    Vec3 a = m.vertices[ia], e1 = m.vertices[ib] - a, e2 = m.vertices[ic] - a;
    Vec3 p = Cross(ray.direction, e2);
    float det = Dot(e1, p);
    if (std::fabs(det) < 1e-12f) continue;  // parallel to the triangle, or degenerate
    float inv = 1.0f / det;
    Vec3 s = ray.origin - a;
    float u = Dot(s, p) * inv;
    if (!(u >= 0 && u <= 1)) continue;
    Vec3 q = Cross(s, e1);
    float v = Dot(ray.direction, q) * inv;
    if (!(v >= 0 && u + v <= 1)) continue;
    float along = Dot(e2, q) * inv;  // in units of the direction's length
    float distance = along * dirLength;
    if (!(along >= 0 && distance <= maxDistance) || (best && distance >= best->distance)) continue;
    RaycastHit hit;
    hit.point = ray.origin + ray.direction * along;
    Vec3 normal = Normalized(Cross(e1, e2));
    hit.normal = Dot(normal, ray.direction) > 0 ? normal * -1.0f : normal;
    hit.distance = distance;
    if (hasUv) {
      float w = 1 - u - v;
      hit.textureCoord = {w * m.uv[ia].x + u * m.uv[ib].x + v * m.uv[ic].x,
                          w * m.uv[ia].y + u * m.uv[ib].y + v * m.uv[ic].y};
    }
    hit.collider = const_cast<MeshCollider*>(this);
    best = hit;
  }
  return best;
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  Vec3 c = gameObject().WorldPosition();
  Vec3 scale = gameObject().WorldScale();
  float halfW = std::fabs(size.x * scale.x) * 0.5f, halfH = std::fabs(size.y * scale.y) * 0.5f;
  float cx = c.x + offset.x * scale.x, cy = c.y + offset.y * scale.y;
  return world.x >= cx - halfW && world.x <= cx + halfW && world.y >= cy - halfH && world.y <= cy + halfH;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  std::optional<RaycastHit> best;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (!LayerInMask(o.layer, layerMask) || !IsLive(o)) return;
    for (auto& c : o.components()) {
      auto* collider = dynamic_cast<Collider*>(c.get());
      if (!collider || !collider->enabled) continue;
      auto hit = collider->Raycast(ray, maxDistance);
      if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
  });
  return best;
}

BoxCollider2D* Physics2D::OverlapPoint(Vec2 point) {
  BoxCollider2D* found = nullptr;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (found || !IsLive(o)) return;
    for (auto& c : o.components())
      if (auto* box = dynamic_cast<BoxCollider2D*>(c.get());
          box && box->enabled && box->OverlapPoint(point)) {
        found = box;
        return;
      }
  });
  return found;
}

}  // namespace platform
