#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_data.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"
#include "looks/alley_looks.h"
#include "looks/pin_profile.h"

using namespace engine;
using looks::PinDiameterInchesAt;

namespace {
constexpr float Inch = 0.0254f;

// The engine's built-in meshes with the alley's "Pin" and "Ball" beside them.
struct AlleyMeshes {
  AlleyMeshes() { looks::RegisterAlleyLooks(materials, library); }
  MaterialLibrary materials;
  MeshLibrary library;
};
}  // namespace

// Culling and lighting rely on every triangle facing the way its vertex normals say.
TEST(Meshes, EveryTriangleFacesAlongItsNormals) {
  AlleyMeshes meshes;
  MeshLibrary& library = meshes.library;
  std::string plank = library.PlankMesh({2.0f, 0.05f, 0.2f});
  for (const std::string& name : {std::string("Box"), std::string("Sphere"), std::string("Cylinder"),
                                  std::string("Quad"), std::string("Pin"), std::string("PinPlain"),
                                  std::string("Ball"), plank}) {
    const MeshData* mesh = library.Get(name);
    ASSERT_NE(mesh, nullptr) << name;
    ASSERT_FALSE(mesh->Indices.empty()) << name;
    ASSERT_EQ(mesh->Indices.size() % 3, 0u) << name;
    int wrong = 0;
    for (std::size_t i = 0; i < mesh->Indices.size(); i += 3) {
      const MeshVertex& a = mesh->Vertices[mesh->Indices[i]];
      const MeshVertex& b = mesh->Vertices[mesh->Indices[i + 1]];
      const MeshVertex& c = mesh->Vertices[mesh->Indices[i + 2]];
      Vec3 face = Cross(b.Position - a.Position, c.Position - a.Position);
      if (face.Length() < 1e-12f) continue;  // the poles' slivers
      Vec3 normals = a.Normal + b.Normal + c.Normal;
      if (Dot(face, normals) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << name;
  }
}

TEST(Meshes, UnknownNameIsNullAndReplacingRebuilds) {
  MeshLibrary library;
  EXPECT_EQ(library.Get("NoSuchMesh"), nullptr);
  unsigned before = library.Revision("Box");
  library.Register("Box", [] { return MakeBox({2, 2, 2}); });
  EXPECT_GT(library.Revision("Box"), before);
  EXPECT_NEAR(library.Get("Box")->BoundsMax.x, 1.0f, 1e-6f);
}

TEST(Meshes, SphereAndBallHaveTheirSizes) {
  AlleyMeshes meshes;
  MeshLibrary& library = meshes.library;
  const MeshData* ball = library.Get("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(ball->BoundsMax.y - ball->BoundsMin.y, 8.5f * Inch, 1e-4f);
  for (const MeshVertex& v : library.Get("Sphere")->Vertices) {
    ASSERT_NEAR(v.Position.Length(), 0.5f, 1e-5f);
    ASSERT_NEAR(Dot(v.Normal, v.Position.Normalized()), 1.0f, 1e-4f);
  }
}

TEST(Meshes, PlankTextureRunsAtOneUnitPerMetre) {
  MeshData plank = MakePlank({2.0f, 0.05f, 0.2f});
  float most = 0;
  for (const MeshVertex& v : plank.Vertices) most = std::max(most, v.U);
  EXPECT_NEAR(most, 2.0f, 1e-5f);
}

struct PinStation {
  float HeightInches;
  float DiameterInches;
  float Tolerance;
};

TEST(PinProfile, MatchesTheRegulationFigures) {
  const PinStation stations[] = {
      {0.0f, 2.25f, 0.01f},     // base
      {4.5f, 4.766f, 0.005f},   // belly
      {10.0f, 1.80f, 0.03f},    // neck
  };
  for (const PinStation& s : stations) {
    EXPECT_NEAR(PinDiameterInchesAt(s.HeightInches), s.DiameterInches, s.Tolerance) << s.HeightInches;
  }
  // The belly is the widest point and the neck the narrowest above it.
  for (float h = 0; h <= 15.0f; h += 0.05f) {
    ASSERT_LE(PinDiameterInchesAt(h), 4.766f + 1e-3f) << h;
    if (h > 4.5f && h < 13.0f) {
      ASSERT_GE(PinDiameterInchesAt(h), 1.79f) << h;
    }
  }
  EXPECT_FLOAT_EQ(PinDiameterInchesAt(15.0f), 0.0f);

  AlleyMeshes meshes;
  const MeshData* pin = meshes.library.Get("Pin");
  ASSERT_NE(pin, nullptr);
  EXPECT_NEAR(pin->BoundsMin.y, 0.0f, 1e-6f);
  EXPECT_NEAR(pin->BoundsMax.y, 15 * Inch, 1e-5f);
  EXPECT_NEAR(pin->BoundsMax.x * 2, 4.766f * Inch, 0.02f * Inch);
}

// The plain pin drawn for far pins, shadows and reflections: every point of the fine outline
// lies within the tolerance of its outline, at the same height and girth, in a fraction of the
// triangles; the library knows it as the pin's stand-in.
TEST(PinProfile, PlainPinKeepsTheOutlineInAFractionOfTheTriangles) {
  const float tolerance = 0.0008f;
  const std::vector<ProfilePoint> plain = looks::PlainPinProfile(tolerance);
  const std::vector<ProfilePoint> fine = looks::RegulationPinProfile(144);
  ASSERT_GE(plain.size(), 8u);
  EXPECT_LT(plain.size(), fine.size() / 4);
  for (std::size_t i = 1; i < plain.size(); ++i) ASSERT_GT(plain[i].Height, plain[i - 1].Height) << i;
  float worst = 0;
  for (const ProfilePoint& p : fine) {
    float nearest = 1;
    for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
      const ProfilePoint &a = plain[i], &b = plain[i + 1];
      const float dr = b.Radius - a.Radius, dh = b.Height - a.Height;
      float t = ((p.Radius - a.Radius) * dr + (p.Height - a.Height) * dh) / (dr * dr + dh * dh);
      t = std::clamp(t, 0.0f, 1.0f);
      nearest = std::min(nearest, std::hypot(a.Radius + t * dr - p.Radius, a.Height + t * dh - p.Height));
    }
    worst = std::max(worst, nearest);
  }
  EXPECT_LE(worst, tolerance + 1e-5f);

  AlleyMeshes meshes;
  const MeshData* pin = meshes.library.Get("Pin");
  const MeshData* plainPin = meshes.library.Get("PinPlain");
  ASSERT_NE(plainPin, nullptr);
  EXPECT_NEAR(plainPin->BoundsMax.y, pin->BoundsMax.y, 1e-5f);
  EXPECT_NEAR(plainPin->BoundsMax.x, pin->BoundsMax.x, 0.002f);
  EXPECT_LT(plainPin->Indices.size() * 4, pin->Indices.size());
  const MeshLibrary::LowDetail* standIn = meshes.library.LowDetailOf("Pin");
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->Mesh, "PinPlain");
  EXPECT_EQ(meshes.library.LowDetailOf("Ball"), nullptr);
}
