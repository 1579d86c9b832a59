#include "support/solids.h"

#include <stdexcept>
#include <string>

#include "corvane/checking.h"
#include "corvane/convert.h"
#include "corvane/entity.h"
#include "corvane/geom/body_shape.h"
#include "corvane/memory.h"
#include "corvane/model.h"
#include "corvane/session.h"
#include "corvane/transform.h"

using namespace corvane;

namespace {

// Wide enough for a point that was written with few digits.
constexpr double kPickTolerance = 1e-6;
constexpr double kRelativeVolumeTolerance = 1e-9;

SLB_basis_s BasisAbout(const SLB_vector_s& origin, const SLB_vector_s& axis) {
  return ToRecord(Frame::About(ReadVector(origin), ReadVector(axis)));
}

template <typename Create, typename... Arguments>
SLB_tag Created(Create create, const Arguments&... arguments) {
  SLB_tag made = SLB_null_tag;
  MustSucceed(create(arguments..., &made));
  return made;
}

SLB_tag Extruded(const Corners& outline, const std::vector<Inset>& insets, double height,
                 const SLB_basis_s& basis) {
  std::vector<SLB_inner_outline_s> inners;
  for (const Inset& inset : insets) {
    inners.push_back({{inset.corners, inset.x, inset.y, inset.radius}, inset.level});
  }
  return Created(SLB_BODY_create_solid_extrusion, SLB_outline_s{.corners = outline}, inners, height,
                 basis);
}

template <typename MakeInset>
SLB_tag MakePlate(int columns, int rows, MakeInset&& insetAt) {
  std::vector<Inset> insets;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      insets.push_back(insetAt((column + 0.5) * kPlateCell, (row + 0.5) * kPlateCell));
    }
  }
  return MakeBlockWith(columns * kPlateCell, rows * kPlateCell, kPlateThickness, insets);
}

void ApplyAndDelete(SLB_tag body, SLB_tag transf) {
  MustSucceed(SLB_BODY_transform_2(body, transf, kLinearTolerance, {}, nullptr, nullptr));
  MustSucceed(SLB_ENTITY_delete({&transf, 1}));
}

template <typename IsAt>
SLB_tag TheOneAt(const char* kind, Tags candidates, const SLB_vector_s& point, IsAt&& isAt) {
  std::erase_if(candidates, [&](Tag tag) { return !isAt(tag, ReadVector(point)); });
  if (candidates.size() == 1) return candidates.front();
  std::ostringstream message;
  message << candidates.size() << ' ' << kind << " at (" << point.x << ", " << point.y << ", "
          << point.z << ')';
  throw std::runtime_error(message.str());
}

}  // namespace

KernelSession::KernelSession() { MustSucceed(SLB_SESSION_start()); }
KernelSession::~KernelSession() { SLB_SESSION_stop(); }

void MustSucceed(SLB_error error) {
  if (error != SLB_ERROR_none_c) throw std::runtime_error("Kernel error " + std::to_string(error));
}

// --- Primitives ---

SLB_tag MakeBlock(double x, double y, double z, const SLB_vector_s& corner) {
  return Created(SLB_BODY_create_solid_block, x, y, z, SLB_basis_s{.location = corner});
}

SLB_tag MakeCylinder(double radius, double height, const SLB_vector_s& base,
                     const SLB_vector_s& axis) {
  return Created(SLB_BODY_create_solid_cyl, radius, height, BasisAbout(base, axis));
}

SLB_tag MakeCone(double baseRadius, double topRadius, double height, const SLB_vector_s& base,
                 const SLB_vector_s& axis) {
  return Created(SLB_BODY_create_solid_cone, baseRadius, topRadius, height, BasisAbout(base, axis));
}

SLB_tag MakeSphere(double radius, const SLB_vector_s& centre) {
  return Created(SLB_BODY_create_solid_sphere, radius, SLB_basis_s{.location = centre});
}

SLB_tag MakeTorus(double majorRadius, double minorRadius, const SLB_vector_s& centre,
                  const SLB_vector_s& axis) {
  return Created(SLB_BODY_create_solid_torus, majorRadius, minorRadius, BasisAbout(centre, axis));
}

// --- Extrusions ---

Inset RoundInset(double x, double y, double radius, double level) {
  return {.x = x, .y = y, .radius = radius, .level = level};
}

Inset RectangularInset(double x0, double y0, double x1, double y1, double level) {
  return {.corners = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, .level = level};
}

Inset SlotInset(double x0, double x1, double y, double radius, double level) {
  return {
      .corners = {{x0, y - radius}, {x1, y - radius, kPi}, {x1, y + radius}, {x0, y + radius, kPi}},
      .level = level};
}

SLB_tag MakePrism(const Corners& outline, double height, const std::vector<Inset>& insets) {
  return Extruded(outline, insets, height, {});
}

SLB_tag MakeProfiledBar(const Corners& outline, double depth) {
  return Extruded(outline, {}, depth, {.location = {0, depth, 0}, .axis = {0, -1, 0}});
}

SLB_tag MakeBlockWith(double x, double y, double z, const std::vector<Inset>& insets) {
  return MakePrism({{0, 0}, {x, 0}, {x, y}, {0, y}}, z, insets);
}

SLB_tag MakeBlendedBlock(double x, double y, double z, double radius) {
  return MakeProfiledBar({{0, 0}, {x, 0}, {x, z - radius, kHalfPi}, {x - radius, z}, {0, z}}, y);
}

SLB_tag MakeChamferedBlock(double x, double y, double z, double range) {
  return MakeProfiledBar({{0, 0}, {x, 0}, {x, z - range}, {x - range, z}, {0, z}}, y);
}

SLB_tag MakePlateWithHoles(int columns, int rows) {
  return MakePlate(columns, rows,
                   [](double x, double y) { return RoundInset(x, y, kPlateHoleRadius); });
}

SLB_tag MakePlateWithPockets(int columns, int rows) {
  constexpr double kHalf = kPlatePocketSide / 2;
  return MakePlate(columns, rows, [](double x, double y) {
    return RectangularInset(x - kHalf, y - kHalf, x + kHalf, y + kHalf, kPlatePocketFloor);
  });
}

// --- Placing ---

void MoveBody(SLB_tag body, const SLB_vector_s& displacement) {
  ApplyAndDelete(body, Created(SLB_TRANSF_create_translation, displacement));
}

void TurnBody(SLB_tag body, const SLB_vector_s& position, const SLB_vector_s& axis, double angle) {
  ApplyAndDelete(body, Created(SLB_TRANSF_create_rotation, position, axis, angle));
}

// --- Picking ---

SLB_tag FaceAt(SLB_tag body, const SLB_vector_s& point) {
  return TheOneAt("faces", FacesOf(body), point, [](Tag face, const Vec3& at) {
    return SurfaceOf(face).Contains(at, kPickTolerance) &&
           ShapeOfFace(face).Locate(at, kPickTolerance);
  });
}

SLB_tag EdgeAt(SLB_tag body, const SLB_vector_s& point) {
  return TheOneAt("edges", EdgesOf(body), point, [](Tag edge, const Vec3& at) {
    return GeometryOf(edge) != SLB_null_tag &&
           CurveOf(edge).Project(at, EdgeRange(edge)).distance <= kPickTolerance;
  });
}

SLB_tag VertexAt(SLB_tag body, const SLB_vector_s& point) {
  return TheOneAt("vertices", VerticesOf(body), point, [](Tag vertex, const Vec3& at) {
    return AreCoincident(PositionOf(vertex), at, kPickTolerance);
  });
}

std::vector<SLB_tag> BodyFaces(SLB_tag body) { return FacesOf(body); }
std::vector<SLB_tag> BodyEdges(SLB_tag body) { return EdgesOf(body); }
std::vector<SLB_tag> BodyVertices(SLB_tag body) { return VerticesOf(body); }

// --- Judging ---

double BodyVolume(SLB_tag body) { return VolumeOfBody(body); }

testing::AssertionResult IsValidBody(SLB_tag body) {
  Owned<SLB_check_fault_s> faults;
  if (const SLB_error error = SLB_BODY_check(body, {}, &faults.count, &faults.data)) {
    return testing::AssertionFailure() << "the check failed with error " << error;
  }
  if (faults.count == 0) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  for (const SLB_check_fault_s& fault : faults) {
    failure << '\n'
            << SLB_check_state_name(fault.state) << ": " << fault.entity << ", " << fault.other
            << " at (" << fault.position.x << ", " << fault.position.y << ", " << fault.position.z
            << ')';
  }
  return failure;
}

testing::AssertionResult IsValidSolid(SLB_tag body, double volume) {
  if (const testing::AssertionResult valid = IsValidBody(body); !valid) return valid;
  if (BodyTypeOf(body) != SLB_BODY_type_solid_c)
    return testing::AssertionFailure() << "not a solid";
  const double actual = BodyVolume(body);
  if (std::abs(actual - volume) <= kRelativeVolumeTolerance * volume) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the volume is " << actual << ", not " << volume;
}
