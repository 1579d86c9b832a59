#pragma once

// A body to edit, as it is built and again turned skew. Points and directions are always given as
// for the body that was built.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "corvane/convert.h"
#include "corvane/editor.h"
#include "corvane/model.h"
#include "corvane/partition.h"
#include "corvane/transform.h"
#include "gyx/face_change.h"
#include "gyx/modelling.h"
#include "support/shaping.h"

using FaceChanges = std::vector<std::pair<SLB_tag, GYX_FACE_change_s>>;

inline GYX_error ChangeEach(const FaceChanges& changes, const GYX_FACE_change_o_s& options = {},
                            GYX_ENTITY_track_r_s* tracking = nullptr) {
  std::vector<SLB_tag> faces;
  std::vector<int> indices;
  std::vector<GYX_FACE_change_s> records;
  for (const auto& [face, change] : changes) {
    indices.push_back(static_cast<int>(faces.size()));
    faces.push_back(face);
    records.push_back(change);
  }
  return GYX_FACE_change(faces, indices, records, 1e-6, options, tracking);
}

inline GYX_FACE_change_s Offset(double distance) { return {GYX_FACE_change_offset_s{{distance}}}; }

inline GYX_FACE_change_s Reblend(double radius = 0) {
  return {GYX_FACE_change_blend_s{{.radius = radius}}};
}

inline GYX_FACE_change_s Transformed(const corvane::Transform& transform,
                                     GYX_transf_step step = GYX_transf_step_no_c) {
  SLB_tag tag = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create(corvane::ToRecord(transform), &tag));
  return {GYX_FACE_change_transf_s{{tag}, {.step = step}}};
}

// The box between two corners given in millimetres.
inline SLB_tag MillimetreBox(const corvane::Vec3& low, const corvane::Vec3& high) {
  constexpr double mm = 1e-3;
  const corvane::Vec3 size = mm * (high - low);
  return MakeBlock(size.x, size.y, size.z, corvane::ToRecord(mm * low));
}

// A post on a floor whose wall, an upright round of 4.5 mm, gives way at its crest to a pin of 3 mm
// tangent inside it, whose other side a sloping cut takes off: low down the cut comes round to the
// round itself, so the pin's tangent line ends on an edge between the round and the cut that runs
// down to the floor. The post as it is with the pin turned `angle` from +y about the round's axis,
// where the round gives way to it.
inline SLB_tag PostWithPin(double angle) {
  constexpr double mm = 1e-3, round = 4.5, pin = 3, kPi = std::numbers::pi;
  using corvane::Vec3;
  const Vec3 across{-std::sin(angle), std::cos(angle), 0};  // From the axis to the tangent line.
  const Vec3 pinAxis = (round - pin) * across;
  // The round's side of the plane through both axes, and the pin's.
  const auto half = [&](double side) {
    const SLB_tag box =
        MillimetreBox({side > 0 ? 0.0 : -10.0, -10, 0}, {side > 0 ? 10.0 : 0.0, 10, 3});
    TurnBody(box, {0, 0, 0}, {0, 0, 1}, angle);
    return box;
  };
  SLB_tag post = IntersectBodies(MakeCylinder(round * mm, 3 * mm), half(-1));
  UniteBodies(post, IntersectBodies(MakeCylinder(pin * mm, 3 * mm, corvane::ToRecord(mm * pinAxis)),
                                    half(1)));
  // The cut crosses the pin at 45 degrees round it at the top, and the round at 100 degrees at the
  // floor.
  const Vec3 top{pin * std::cos(kPi / 4), 1.5 + pin * std::sin(kPi / 4), 3};
  const Vec3 foot{round * std::cos(kPi * 5 / 9), round * std::sin(kPi * 5 / 9), 0};
  const Vec3 along{-6.62, -9.62, 0};
  const Vec3 normal = corvane::Unit(corvane::Cross(top - foot, along));
  const SLB_tag cut = MillimetreBox({-20, -20, 0}, {20, 20, 20});
  const Vec3 axis = corvane::Cross({0, 0, 1}, normal);
  TurnBody(cut, {0, 0, 0}, corvane::ToRecord(corvane::Unit(axis)), std::acos(normal.z));
  MoveBody(cut, corvane::ToRecord(mm * foot));
  SubtractBody(post, cut);
  return UniteBodies(MillimetreBox({-8, -8, -3}, {8, 8, 0}), post);
}

// A sector of a round bar of radius 40 and height 40, between the plane y = 0 and the plane through
// the axis at `turn` (radians, up to a quarter turn), whose top edge is rounded to radius 10.
// Exporters often write such a round as a rational spline of exactly the turn, so that its border
// lies on the cuts: `Spline` is that spline, and `RoundPoint` a point of the round.
struct RoundedSector {
  static constexpr double kRadius = 40, kRound = 10;

  static SLB_tag Make(double turn) {
    const SLB_tag sector = IntersectBodies(MakeCylinder(kRadius, kRadius), MakeBlock(50, 50, 50));
    if (turn < std::numbers::pi / 2) {
      const SLB_tag side = MakeBlock(50, 50, 50);
      TurnBody(side, {0, 0, 0}, {0, 0, 1}, turn - std::numbers::pi / 2);
      IntersectBodies(sector, side);
    }
    return BlendEdgesAt(
        sector, {{kRadius * std::cos(turn / 2), kRadius * std::sin(turn / 2), kRadius}}, kRound);
  }

  // The torus of the round over the turn and its quarter of a tube, each a rational quadratic.
  static corvane::BSurface Spline(double turn) {
    const double half = turn / 2, inner = kRadius - kRound;
    const corvane::Vec3 about[] = {
        {1, 0, 0}, {1, std::tan(half), 0}, {std::cos(turn), std::sin(turn), 0}};
    const std::pair<double, double> across[] = {
        {kRadius, inner}, {kRadius, kRadius}, {inner, kRadius}};
    corvane::BSurface round{.u = {2, {0, 0, 0, 1, 1, 1}}, .v = {2, {0, 0, 0, 1, 1, 1}}};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const auto [radius, z] = across[j];
        round.points.push_back({radius * about[i].x, radius * about[i].y, z});
        round.weights.push_back((i == 1 ? std::cos(half) : 1) * (j == 1 ? std::sqrt(0.5) : 1));
      }
    }
    return round;
  }

  static corvane::Vec3 RoundPoint(double turn) {
    const double r = kRadius - kRound + kRound * std::sqrt(0.5);
    return {r * std::cos(turn / 2), r * std::sin(turn / 2), r};
  }
};

// A bar a few millimetres across whose floor, y = 10 up to x = 20, rises through a concave round of
// 5 about x = 20, y = 15 into the wall x = 25. Its end, through the floor's end at z = 10, leans
// back along x by `lean` and is chamfered by 0.3 along the floor, the round and the wall, the
// chamfer over the round written as a free-form strip, as files write fitted chamfers. Where the
// floor's chamfer meets the strip, the floor turns into the round at a corner of four faces: two
// pairs that meet smoothly, whose seams cross there as aslant as the end leans.
struct AslantChamferRing {
  static constexpr double kMm = 1e-3, kRange = 0.3;

  static AslantChamferRing Make(double lean) {
    using corvane::Vec3;
    const double mm = kMm;
    // Corners of the outline in the plane z = 0, with the turn of the arc that leaves each.
    const std::vector<SLB_outline_corner_s> outline{{0, 0, 0},
                                                    {40 * mm, 0, 0},
                                                    {40 * mm, 25 * mm, 0},
                                                    {25 * mm, 25 * mm, 0},
                                                    {25 * mm, 15 * mm, -std::numbers::pi / 2},
                                                    {20 * mm, 10 * mm, 0},
                                                    {0, 10 * mm, 0}};
    const auto end = [&](double x) { return 10 - (x - 20) * std::tan(lean); };
    SLB_tag cutter =
        MakeBlock(200 * mm, 200 * mm, 50 * mm, corvane::ToRecord(mm * Vec3{-80, -80, 10}));
    TurnBody(cutter, corvane::ToRecord(mm * Vec3{20, 10, 10}), {0, 1, 0}, lean);
    AslantChamferRing ring;
    ring.body = ChamferEdgesAt(SubtractBody(MakePrism(outline, 20 * mm), cutter),
                               {corvane::ToRecord(mm * Vec3{10, 10, end(10)}),
                                corvane::ToRecord(mm * Vec3{25, 20, end(25)})},
                               kRange * mm);
    // The strip is the one face on neither a plane nor a cylinder.
    std::vector<SLB_tag> strips = BodyFaces(ring.body);
    std::erase_if(strips, [](SLB_tag face) {
      const corvane::Surface& surface = corvane::SurfaceOf(face);
      return surface.As<corvane::Plane>() || surface.As<corvane::Cylinder>();
    });
    if (strips.size() != 1) return ring;
    ring.strip = FitFace(strips.front(), 1e-9);
    // Across the floor's chamfer, from the end to the floor, square to their edge.
    const Vec3 along{std::cos(lean), 0, -std::sin(lean)};
    const Vec3 onEnd = mm * Vec3{10, 10 - kRange, end(10)},
               across = kRange * mm * Vec3{-std::sin(lean), 1, -std::cos(lean)};
    ring.inwards = corvane::Unit(corvane::Cross(across, along));
    ring.chamfer = FaceAt(ring.body, corvane::ToRecord(onEnd + 0.5 * across));
    for (const SLB_tag vertex : corvane::VerticesOf(ring.chamfer)) {
      if (std::ranges::count(corvane::FacesOf(vertex), ring.strip) > 0)
        ring.edge.push_back(corvane::PositionOf(vertex));
    }
    return ring;
  }

  SLB_tag body = SLB_null_tag, chamfer = SLB_null_tag, strip = SLB_null_tag;
  corvane::Vec3 inwards;            // The normal of the floor's chamfer into the bar.
  std::vector<corvane::Vec3> edge;  // The ends of its edge with the strip.
};

// A block 100 by 60 by 40 under a dome of radius 200 written as a bicubic, its side at x = 100
// rounded to 10 where it meets the dome. Moved in, the side takes the round with it, remade as a
// pipe about a spine marched on the dome's offset.
struct RoundUnderADome {
  static RoundUnderADome Make() {
    RoundUnderADome part;
    part.body = BlendEdgesAt(
        IntersectBodies(MakeBlock(100, 60, 40), MakeCylinder(200, 120, {-10, 30, -160}, {1, 0, 0})),
        {{100, 30, 40}}, 10);
    part.dome = FitFace(FaceAt(part.body, {50, 30, 40}), 1e-9);
    part.side = FaceAt(part.body, {100, 30, 20});
    const double in = 10 * std::sqrt(0.5);
    part.round = FaceAt(part.body, {90 + in, 30, 30 + in});
    return part;
  }

  SLB_tag body = SLB_null_tag, dome = SLB_null_tag, side = SLB_null_tag, round = SLB_null_tag;
};

class EditTest : public KernelTest, public testing::WithParamInterface<bool> {
 protected:
  static constexpr double kPi = std::numbers::pi;
  using Vec3 = corvane::Vec3;

  void Use(SLB_tag built) {
    body = GetParam() ? TurnSkew(built) : built;
    topology_ = Topology();
    volume_ = IsSolid() ? BodyVolume(body) : 0;
    MustSucceed(SLB_PARTITION_make_pmark(corvane::PartitionOf(body), &mark_));
  }

  static Vec3 Placed(const Vec3& v) {
    return GetParam() ? corvane::ReadVector(Skewed(corvane::ToRecord(v))) : v;
  }
  SLB_tag Face(const Vec3& point) const { return FaceAt(body, corvane::ToRecord(Placed(point))); }
  SLB_tag Edge(const Vec3& point) const { return EdgeAt(body, corvane::ToRecord(Placed(point))); }
  SLB_tag Vertex(const Vec3& point) const {
    return VertexAt(body, corvane::ToRecord(Placed(point)));
  }

  // Free geometry, given as for the body that was built.
  template <typename Shape>
  static SLB_tag Geometry(const Shape& shape) {
    const Vec3 x = Placed({1, 0, 0}), y = Placed({0, 1, 0}), z = Placed({0, 0, 1});
    corvane::Editor editor;
    const SLB_tag tag =
        editor.MakeGeometry(shape.Transformed(corvane::Transform{{x, y, z}}.Inverse()));
    editor.Commit();
    return tag;
  }

  static GYX_FACE_change_s Move(const Vec3& by, GYX_transf_step step = GYX_transf_step_no_c) {
    return Transformed(corvane::Transform::Translation(Placed(by)), step);
  }
  static GYX_FACE_change_s Turn(const Vec3& point, const Vec3& axis, double angle) {
    return Transformed(corvane::Transform::Rotation(Placed(point), Placed(axis), angle));
  }
  static GYX_FACE_change_s Replace(const corvane::Surface& surface, bool sense) {
    return {GYX_FACE_change_replace_s{{Geometry(surface), sense}}};
  }

  // These start from the body as it was given to Use.
  GYX_error Change(const FaceChanges& changes) {
    tracking = {};
    return ChangeEach(changes, options, &tracking);
  }
  GYX_error Delete(const std::vector<SLB_tag>& faces, const GYX_FACE_delete_o_s& how = {}) {
    tracking = {};
    return GYX_FACE_delete(faces, how, &tracking);
  }

  // The call succeeded and left such a solid. Rolls it back.
  testing::AssertionResult Gives(GYX_error error, int faces, double volume) {
    testing::AssertionResult result = testing::AssertionFailure() << "error " << error;
    if (error == GYX_ERROR_none_c) result = IsValidSolid(body, volume);
    if (result && std::ssize(BodyFaces(body)) != faces) {
      result = testing::AssertionFailure() << BodyFaces(body).size() << " faces";
    }
    RollBack();
    return result;
  }

  testing::AssertionResult IsRefused(GYX_error error) {
    if (error == GYX_ERROR_none_c) {
      RollBack();
      return testing::AssertionFailure() << "it succeeded";
    }
    if (!KeepsTopology()) return testing::AssertionFailure() << "the topology has changed";
    return IsValidSolid(body, volume_);
  }

  void RollBack() {
    MustSucceed(SLB_PMARK_goto_2(mark_));
    EXPECT_TRUE(KeepsTopology());
  }

  bool KeepsTopology() const { return Topology() == topology_; }

  bool IsTracked(GYX_track_type type, SLB_tag source) const {
    return std::ranges::any_of(tracking.records, [&](const GYX_ENTITY_track_record_r_s& record) {
      return record.type == type && std::ranges::count(record.sources, source) > 0;
    });
  }

  SLB_tag body = SLB_null_tag;
  // Clashes are refused, so that these tests see the face change alone.
  GYX_FACE_change_o_s options{.grow = GYX_grow_no_c};
  GYX_ENTITY_track_r_s tracking;

 private:
  bool IsSolid() const { return corvane::BodyTypeOf(body) == SLB_BODY_type_solid_c; }
  std::vector<SLB_tag> Topology() const { return corvane::MembersOf(body, SLB_CLASS_topol); }

  std::vector<SLB_tag> topology_;
  double volume_ = 0;
  SLB_tag mark_ = SLB_null_tag;
};

#define INSTANTIATE_STRAIGHT_AND_SKEW(suite)         \
  INSTANTIATE_TEST_SUITE_P(, suite, testing::Bool(), \
                           [](const auto& info) { return info.param ? "Skew" : "Straight"; })
