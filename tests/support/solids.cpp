/*
 * Builds exact solids and wires through the kernel's calls, and runs the session they live in. The
 * builders fill in plain records and turn error codes into exceptions, so a tag that comes back
 * belongs to something that was made. Plates, blocks with insets, prisms and profiled bars all
 * come down to one extrusion call, and differ only in the outline, the insets and the basis they
 * hand on. The session object counts live allocations before it starts and again after it stops,
 * through one variable of the file, so two sessions must not overlap.
 */
#include "support/solids.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "corvane/convert.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/memory.h"
#include "corvane/model.h"
#include "corvane/session.h"
#include "corvane/transform.h"
#include "corvane/wire.h"

using namespace corvane;

namespace {

// There is one session at a time.
int allocationsAtStart = 0;

int LiveAllocations() {
  int count = 0;
  MustSucceed(SLB_MEMORY_ask_live_count(&count));
  return count;
}

// The caller gives no reference direction, so how the basis is turned about its axis is left to
// Frame::About.
SLB_basis_s BasisAbout(const SLB_vector_s& origin, const SLB_vector_s& axis) {
  return ToRecord(Frame::About(ReadVector(origin), ReadVector(axis)));
}

// Fits creating calls that take the address of the new tag as their last parameter. The other
// arguments go before it in the order given.
template <typename Create, typename... Arguments>
SLB_tag Created(Create create, const Arguments&... arguments) {
  SLB_tag made = SLB_null_tag;
  MustSucceed(create(arguments..., &made));
  return made;
}

// Each inset passes on both its corners and its centre and radius: a round one has no corners, and
// one with corners has radius 0. The basis places the plane of the outline and the direction of
// the extrusion.
SLB_tag Extruded(const Corners& outline, const std::vector<Inset>& insets, double height,
                 const SLB_basis_s& basis) {
  std::vector<SLB_inner_outline_s> inners;
  for (const Inset& inset : insets) {
    inners.push_back({{inset.corners, inset.x, inset.y, inset.radius}, inset.level});
  }
  return Created(SLB_BODY_create_solid_extrusion, SLB_outline_s{.corners = outline}, inners, height,
                 basis);
}

// Calls `insetAt` with the middle of each cell, row by row. With cells of 10 the first middles are
// (5, 5) and (15, 5), and 3 columns by 2 rows make a plate of 30 by 20 by 5.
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

// Moves the body in place, so the caller goes on using the same tag. The transform serves once and
// is deleted here, after the body has been moved.
void ApplyAndDelete(SLB_tag body, SLB_tag transf) {
  MustSucceed(SLB_BODY_transform_2(body, transf, kLinearTolerance, {}, nullptr, nullptr));
  MustSucceed(SLB_ENTITY_delete({&transf, 1}));
}

}  // namespace

KernelSession::KernelSession() {
  // Counted before the start, so that whatever the session allocates for itself must be given back
  // too.
  allocationsAtStart = LiveAllocations();
  MustSucceed(SLB_SESSION_start());
}

KernelSession::~KernelSession() {
  // The stop comes before the count, or memory that is released only on stopping would be reported
  // as a leak.
  SLB_SESSION_stop();
  EXPECT_EQ(LiveAllocations(), allocationsAtStart)
      << "Memory that the kernel or the toolkit handed out was not freed.";
}

// GoogleTest reports an uncaught exception as a failure of the running test, so builders need no
// error result of their own.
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

// The third value of a corner is the angle of the arc that leaves it for the next corner, positive
// when anticlockwise. For x0 = 10, x1 = 30, y = 5 and radius 2 the straight sides lie at y = 3 and
// y = 7, and the half turns reach out to x = 8 and x = 32.
Inset SlotInset(double x0, double x1, double y, double radius, double level) {
  return {
      .corners = {{x0, y - radius}, {x1, y - radius, kPi}, {x1, y + radius}, {x0, y + radius, kPi}},
      .level = level};
}

SLB_tag MakePrism(const Corners& outline, double height, const std::vector<Inset>& insets) {
  return Extruded(outline, insets, height, {});
}

SLB_tag MakeProfiledBar(const Corners& outline, double depth) {
  // Extruding towards -y turns the outline's second coordinate into +z; towards +y it would point
  // down. Starting at y = `depth` brings the solid back to y = 0.
  return Extruded(outline, {}, depth, {.location = {0, depth, 0}, .axis = {0, -1, 0}});
}

SLB_tag MakeBlockWith(double x, double y, double z, const std::vector<Inset>& insets) {
  return MakePrism({{0, 0}, {x, 0}, {x, y}, {0, y}}, z, insets);
}

SLB_tag MakeBlendedBlock(double x, double y, double z, double radius) {
  // With x = 100, z = 40 and radius 5 the quarter turn runs from (100, 35) to (95, 40) about (95,
  // 35), and leaves both sides smoothly.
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
    // In the first cell the pocket spans 3 to 7 both ways. Its floor at z = 3 lies 2 below the top
    // of the plate.
    return RectangularInset(x - kHalf, y - kHalf, x + kHalf, y + kHalf, kPlatePocketFloor);
  });
}

// --- Wires ---

SLB_tag MakeRectangleWire(double x, double y) {
  return MakePolygonWire({{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}});
}

SLB_tag MakePolygonWire(const std::vector<SLB_vector_s>& corners) {
  std::vector<SLB_tag> lines;
  std::vector<SLB_interval_s> ranges;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const SLB_vector_s& from = corners[i];
    // The remainder leads the last corner back to the first, which closes the outline.
    const SLB_vector_s& to = corners[(i + 1) % corners.size()];
    const SLB_vector_s along{to.x - from.x, to.y - from.y, to.z - from.z};
    // Neighbouring corners must differ, the last and the first included, because this length is
    // divided by below.
    const double length = std::hypot(along.x, along.y, along.z);
    SLB_LINE_sf_s form;
    form.axis = {from, {along.x / length, along.y / length, along.z / length}};
    SLB_tag line = SLB_null_tag;
    MustSucceed(SLB_LINE_create(form, &line));
    lines.push_back(line);
    // The direction has unit length, so the parameter is a distance and the range ends on the next
    // corner.
    ranges.push_back({0, length});
  }
  SLB_tag body = SLB_null_tag;
  MustSucceed(SLB_CURVE_make_wire_body_2(lines, ranges, {}, &body, nullptr, nullptr, nullptr));
  return body;
}

// --- Placing ---

void MoveBody(SLB_tag body, const SLB_vector_s& displacement) {
  ApplyAndDelete(body, Created(SLB_TRANSF_create_translation, displacement));
}

void TurnBody(SLB_tag body, const SLB_vector_s& position, const SLB_vector_s& axis, double angle) {
  ApplyAndDelete(body, Created(SLB_TRANSF_create_rotation, position, axis, angle));
}
