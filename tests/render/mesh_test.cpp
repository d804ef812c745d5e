#include <gtest/gtest.h>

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
                                  std::string("Quad"), std::string("Pin"), std::string("Ball"), plank}) {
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
