#include "draft/clash_repair.h"

#include <algorithm>
#include <map>

#include "corvane/cells.h"
#include "corvane/geom/body_shape.h"
#include "draft/bystanders.h"
#include "draft/check.h"
#include "graft/attempts.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

// Where faces meet at a shallow angle, the cells may leave slivers of them that are turned: what is
// no wider than this many linear tolerances is taken for that, and not for a turned piece.
constexpr double kSliverWidth = 100;
// The least cosine between the normals of a piece and of the removed face that it lies in, for the
// piece to face as that face did. Both lie on one surface, so they agree or are opposed.
constexpr double kSameFacing = 0.5;

void Write(Editor& editor, Tag body, const Brep& solid, const Bystanders& bystanders,
           const PassedShapes& passed) {
  for (const Brep::Face& face : solid.faces) {
    for (Tag other : face.origin.ids) {
      if (other != face.origin.ids.front()) NoteFaceMerge(editor, face.origin.ids.front(), other);
    }
  }
  Tags faces = ApplyBrep(editor, body, solid);
  std::erase_if(faces, [&](Tag face) { return bystanders.Has(face); });
  Require(CheckFaces(faces, {.max_faults = 1}, {&passed, 1}).empty(), GYX_ERROR_face_clash_c);
  RequireSoundShells(body);
}

// Twice its area over its boundary's length: the width of a strip.
double WidthOf(const TrimmedFace& face) {
  double boundary = 0;
  for (const TrimLoop& loop : face.Loops()) {
    for (const Trim& trim : loop.trims) boundary += LengthOf(trim.arc).amount;
  }
  return boundary > 0 ? 2 * face.Area().amount / boundary : 0;
}

// Whether the piece lies within a face that the change took out where it stood, and faces as that
// face did. Where a moved wall comes exactly onto a wall that it covers only in part, the two are
// made one face, and the part of the other beyond the moved one is then a piece of the moved face
// that faces against it; yet it is the other wall still, with the material behind it that was
// there before the change. Each corner and the middle of each trim of the piece, and a point
// inside it, must lie in the removed face.
bool IsLeftOfARemovedFace(const TrimmedFace& piece, std::span<const TrimmedFace> removed) {
  const std::optional<SurfaceFoot> inside = piece.InteriorPoint();
  if (!inside) return false;
  std::vector<Vec3> points{inside->position};
  for (const TrimLoop& loop : piece.Loops()) {
    for (const Trim& trim : loop.trims) {
      points.insert(points.end(), {trim.Start(), trim.arc.At(0.5)});
    }
  }
  return std::ranges::any_of(removed, [&](const TrimmedFace& face) {
    return Dot(face.Normal(inside->position), piece.Normal(inside->position)) > kSameFacing &&
           std::ranges::all_of(points, [&](const Vec3& point) { return bool(face.Locate(point)); });
  });
}

// Whether a piece of a placed face, other than a sliver, faces against it. The cells keep what lies
// behind more faces than in front of them, so where the loops of a face that was placed cross or
// turn, a part of it may bound material on the side where the change put none: a lump that the
// change never asked for, or a hollow, and a sound solid all the same. The neighbours of a placed
// face may turn over, as the walls of a boss pushed down into a pocket do, but the face that was
// placed keeps its side.
bool TurnsAPlacedFace(const Brep& solid, std::span<const TrimmedFace> faces,
                      const std::set<Tag>& placed, std::span<const TrimmedFace> removed) {
  std::map<int, bool> senses;
  for (const TrimmedFace& face : faces) {
    if (placed.contains(face.Id())) senses.emplace(face.Id(), face.Sense());
  }
  for (int i = 0; i < std::ssize(solid.faces); ++i) {
    const Brep::Face& piece = solid.faces[i];
    const bool isTurned = std::ranges::any_of(piece.origin.ids, [&](int id) {
      const auto sense = senses.find(id);
      return sense != senses.end() && sense->second != piece.sense;
    });
    if (isTurned && WidthOf(solid.Shape(i)) > kSliverWidth * kLinearTolerance &&
        !IsLeftOfARemovedFace(solid.Shape(i), removed)) {
      return true;
    }
  }
  return false;
}

void Repair(Editor& editor, Tag body, const Bystanders& bystanders, const CellOptions& options,
            const std::set<Tag>& placed, std::span<const TrimmedFace> removed,
            const PassedShapes& passed) {
  const std::vector<TrimmedFace> faces = bystanders.Rest(body);
  std::optional<Brep> solid = KeepPositiveCells(faces, options);
  Require(solid && !TurnsAPlacedFace(*solid, faces, placed, removed) && bystanders.PutBack(*solid),
          GYX_ERROR_face_clash_c);
  Require(!solid->faces.empty(), GYX_ERROR_body_negated_c);
  Write(editor, body, *solid, bystanders, passed);
}

}  // namespace

void RepairClashes(Editor& editor, Tag body, bool mergeFaces, const std::set<Tag>& placed,
                   std::span<const TrimmedFace> removed, const PassedShapes& passed) {
  Require(BodyTypeOf(body) == SLB_BODY_type_solid_c, GYX_ERROR_face_clash_c);
  const CellOptions options{.mergeFaces = mergeFaces, .passed = &passed};
  // The search for features that take no part checks each of them whole, counted against the
  // bound: on a case of some sixty features, a repair that could not end within it is thereby
  // refused before a cut that would take seconds.
  const Bystanders bystanders(body);
  std::vector<Attempt> attempts{
      [&](Editor& nested) { Repair(nested, body, bystanders, options, placed, removed, passed); }};
  if (!bystanders.IsEmpty()) {
    attempts.push_back(
        [&](Editor& nested) { Repair(nested, body, {}, options, placed, removed, passed); });
  }
  FirstThatWorks(attempts);
  DeleteLapsedItems(editor, body);
}

}  // namespace gyx
