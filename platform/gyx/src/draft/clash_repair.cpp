#include "draft/clash_repair.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "corvane/cells.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/face_checks.h"
#include "draft/bystanders.h"
#include "draft/check.h"
#include "graft/attempts.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

// Where faces meet at a shallow angle, the cells may leave slivers of them that are turned: what is
// no wider than this many linear tolerances is taken for that, and not for a turned piece.
constexpr double kSliverWidth = 100;
// A lump apart from the rest that is no thicker than this many linear tolerances is a sliver left
// between facets nearly level with each other: the corners of a tessellated wall stand off its
// curve by up to a few micrometres, and so do the slivers, while no part is made that thin.
constexpr double kSliverLumpThickness = 1000;
// How far beyond the body's box before the change the faces to be cut may reach, in diagonals of
// that box: see ReachesFarOut.
constexpr double kFarthestReach = 1;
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
  RequireSoundShells(body, passed.empty() ? std::nullopt : std::optional(RepairApex(passed)));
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

// Whether the cells cut a piece no wider than a sliver off a free-form face, beyond the face as it
// stood, though the face was broader than a lump that is left out may be thick. Such a piece stands
// on a guess at how the file's surface goes on past the face's border, where the change carried it
// on or where the surface merely reaches further: there it grazed the corner of two faces that
// would otherwise have met, and the cells made a sliver of it between them. That is no part of a
// sound solid, and leaving it out would open the body, so the repair fails. On a plane or another
// analytic surface, what lies past the border is the surface itself, and a sliver there is the
// geometry's own.
bool SplitsASliverOffAGuess(const Brep& solid, std::span<const TrimmedFace> faces,
                            const PassedShapes& passed) {
  std::map<int, std::vector<int>> pieces;  // By the face that they are pieces of.
  for (int i = 0; i < std::ssize(solid.faces); ++i) {
    const std::vector<int>& ids = solid.faces[i].origin.ids;
    if (!ids.empty()) pieces[ids.front()].push_back(i);
  }
  return std::ranges::any_of(faces, [&](const TrimmedFace& face) {
    const auto found = pieces.find(face.Id());
    const auto before = passed.find(face.Id());
    if (found == pieces.end() || found->second.size() < 2 || before == passed.end() ||
        face.GetSurface().IsAnalytic()) {
      return false;
    }
    const auto isSliverBeyond = [&](int piece) {
      const TrimmedFace shape = solid.Shape(piece);
      if (WidthOf(shape) > kSliverWidth * kLinearTolerance) return false;
      const std::optional<SurfaceFoot> inside = shape.InteriorPoint();
      return inside && !before->second.Locate(inside->position);
    };
    return std::ranges::any_of(found->second, isSliverBeyond) &&
           WidthOf(face) > kSliverLumpThickness * kLinearTolerance;
  });
}

// The side of a face's surface on which a point lies: +1 where the face's normal points to, -1
// behind it, 0 on it.
int SideOf(const TrimmedFace& face, const Vec3& point) {
  const double distance = face.GetSurface().Project(point).distance;
  if (std::abs(distance) <= kLinearTolerance) return 0;
  return (distance > 0) == face.Sense() ? 1 : -1;
}

// Whether a moved face passed over the point: it lies on one side of the face's surface as it was
// and on the other as it is, within the box that holds the face in both places. The box, and not
// the face's outline, bounds the sweep, for an edge of the face slides along its neighbour: where
// a wall is drawn back into a wall that stays, it cuts back what lay between, up to that wall.
bool PassedOver(const TrimmedFace& before, const TrimmedFace& after, const Vec3& point) {
  if (SideOf(before, point) * SideOf(after, point) >= 0) return false;
  Box3 box = before.Bounds();
  box.Add(after.Bounds());
  return box.Inflated(kLinearTolerance).Contains(point);
}

// Whether a piece of a face that kept its surface, other than a sliver, faces against that face
// where the air that it now bounds was material before and no moved face passed over it. The walls
// of a boss pushed down into a pocket turn over rightly, since the top that went down through the
// floor swept what they now hold; but where a moved face runs past the end of an edge that should
// have stopped it, the draft may carry a wall that stays on through the material behind another,
// and the cells then make a slit of the overlap, cut into material that nothing moved.
bool TurnsAStayingFace(const Brep& solid, std::span<const TrimmedFace> faces,
                       const std::set<Tag>& placed, std::span<const TrimmedFace> removed,
                       const PassedShapes& passed) {
  std::map<int, bool> senses;
  std::vector<std::pair<const TrimmedFace*, const TrimmedFace*>> moved;  // Before, after.
  for (const TrimmedFace& face : faces) {
    const auto before = passed.find(face.Id());
    if (before == passed.end()) continue;
    if (placed.contains(face.Id())) {
      moved.emplace_back(&before->second, &face);
    } else {
      senses.emplace(face.Id(), face.Sense());
    }
  }
  std::vector<TrimmedFace> shapesBefore;
  for (const auto& [face, shape] : passed) shapesBefore.push_back(shape);
  std::optional<BoxTree> treeBefore;
  std::vector<TrimmedFace> shapesAfter;
  std::optional<BoxTree> treeAfter;
  for (int i = 0; i < std::ssize(solid.faces); ++i) {
    const Brep::Face& piece = solid.faces[i];
    const bool isTurned = std::ranges::any_of(piece.origin.ids, [&](int id) {
      const auto sense = senses.find(id);
      return sense != senses.end() && sense->second != piece.sense;
    });
    if (!isTurned) continue;
    const TrimmedFace shape = solid.Shape(i);
    const std::optional<SurfaceFoot> inside = shape.InteriorPoint();
    if (!inside || WidthOf(shape) <= kSliverWidth * kLinearTolerance ||
        IsLeftOfARemovedFace(shape, removed)) {
      continue;
    }
    const Vec3 air =
        inside->position + kSliverWidth * kLinearTolerance * shape.Normal(inside->position);
    if (!treeBefore) {
      treeBefore = TreeOf(shapesBefore);
      for (int j = 0; j < std::ssize(solid.faces); ++j) shapesAfter.push_back(solid.Shape(j));
      treeAfter = TreeOf(shapesAfter);
    }
    const bool isSwept = std::ranges::any_of(
        moved, [&](const auto& face) { return PassedOver(*face.first, *face.second, air); });
    if (!isSwept && Classify(air, shapesBefore, *treeBefore) == Containment::kInside &&
        Classify(air, shapesAfter, *treeAfter) == Containment::kOutside) {
      return true;
    }
  }
  return false;
}

// The faces of each lump of the solid: those that hang together by their edges.
std::vector<std::vector<int>> LumpsOf(const Brep& solid) {
  std::vector<int> parent(solid.faces.size());
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&](int face) {
    while (parent[face] != face) face = parent[face] = parent[parent[face]];
    return face;
  };
  std::vector<int> firstUser(solid.edges.size(), -1);
  for (int i = 0; i < std::ssize(solid.faces); ++i) {
    for (const Brep::Loop& loop : solid.faces[i].loops) {
      for (const Brep::Use& use : loop.uses) {
        int& first = firstUser[use.edge];
        if (first < 0) {
          first = i;
        } else {
          parent[root(i)] = root(first);
        }
      }
    }
  }
  std::map<int, std::vector<int>> lumps;
  for (int i = 0; i < std::ssize(solid.faces); ++i) lumps[root(i)].push_back(i);
  std::vector<std::vector<int>> result;
  for (auto& [first, faces] : lumps) result.push_back(std::move(faces));
  return result;
}

// Twice its volume over its area: the thickness of a flat lump.
double ThicknessOf(const Brep& solid, const std::vector<int>& lump) {
  std::vector<TrimmedFace> shapes;
  for (int face : lump) shapes.push_back(solid.Shape(face));
  const auto [volume, area] = VolumeAndAreaOf(shapes);
  return area.amount > 0 ? 2 * std::abs(volume.amount) / area.amount : 0;
}

// The solid with only the faces given, and the edges and vertices that they use.
Brep WithFaces(const Brep& solid, const std::vector<int>& kept) {
  Brep result;
  std::map<int, int> edges, vertices;
  const auto vertex = [&](int old) {
    if (old == Brep::kNoVertex) return old;
    const auto [found, isNew] = vertices.try_emplace(old, std::ssize(result.vertices));
    if (isNew) result.vertices.push_back(solid.vertices[old]);
    return found->second;
  };
  const auto edge = [&](int old) {
    const auto [found, isNew] = edges.try_emplace(old, std::ssize(result.edges));
    if (isNew) {
      Brep::Edge copy = solid.edges[old];
      copy.start = vertex(copy.start);
      copy.end = vertex(copy.end);
      result.edges.push_back(std::move(copy));
    }
    return found->second;
  };
  for (int face : kept) {
    Brep::Face copy = solid.faces[face];
    for (Brep::Loop& loop : copy.loops) {
      loop.vertex = vertex(loop.vertex);
      for (Brep::Use& use : loop.uses) use.edge = edge(use.edge);
    }
    result.faces.push_back(std::move(copy));
  }
  return result;
}

// Where facets nearly level with each other cross, as those of a tessellated wall do when a
// move runs one of them over the next ones, the cells may keep a sliver of material between
// them, apart from the rest: a lump that the change never asked for and that no user could see.
// A lump no thicker than a sliver is left out, though never the one of most faces, which is not
// measured: its free-form faces may cost more than the rest of the repair.
void LeaveOutSlivers(Brep& solid) {
  const std::vector<std::vector<int>> lumps = LumpsOf(solid);
  if (lumps.size() < 2) return;
  const auto largest = std::ranges::max_element(lumps, {}, &std::vector<int>::size);
  std::vector<int> kept;
  for (auto lump = lumps.begin(); lump != lumps.end(); ++lump) {
    if (lump != largest && ThicknessOf(solid, *lump) <= kSliverLumpThickness * kLinearTolerance) {
      continue;
    }
    kept.insert(kept.end(), lump->begin(), lump->end());
  }
  if (kept.size() == solid.faces.size()) return;
  std::ranges::sort(kept);
  solid = WithFaces(solid, kept);
}

// Whether a face to be cut reaches far out of the body as it stood before the change. Where a
// facet is moved between neighbours nearly level with it, their edges run off by the move over
// the sine of their angle, metres for a drag of 0.1 mm, and the cells then cut such a spike with
// every face that it passes: seconds on a large body, for a result that the cut takes back. Such a
// repair is given up at its bound, as one that its work does not fit.
bool ReachesFarOut(std::span<const TrimmedFace> faces, const PassedShapes& passed) {
  if (passed.empty()) return false;
  Box3 before;
  for (const auto& [face, shape] : passed) before.Add(shape.Bounds());
  const Box3 within = before.Inflated(kFarthestReach * before.Diagonal());
  return std::ranges::any_of(faces, [&](const TrimmedFace& face) {
    const Box3 box = face.Bounds();
    return !within.Contains(box.low) || !within.Contains(box.high);
  });
}

void Repair(Editor& editor, Tag body, const Bystanders& bystanders, const CellOptions& options,
            const std::set<Tag>& placed, std::span<const TrimmedFace> removed,
            const PassedShapes& passed) {
  const std::vector<TrimmedFace> faces = bystanders.Rest(body);
  Require(!ReachesFarOut(faces, passed), GYX_ERROR_search_bound_c);
  std::optional<Brep> solid = KeepPositiveCells(faces, options);
  if (solid) LeaveOutSlivers(*solid);
  Require(solid && !TurnsAPlacedFace(*solid, faces, placed, removed) &&
              !SplitsASliverOffAGuess(*solid, faces, passed) &&
              !TurnsAStayingFace(*solid, faces, placed, removed, passed) &&
              bystanders.PutBack(*solid),
          GYX_ERROR_face_clash_c);
  Require(!solid->faces.empty(), GYX_ERROR_body_negated_c);
  Write(editor, body, *solid, bystanders, passed);
}

}  // namespace

Vec3 RepairApex(const PassedShapes& passed) {
  Box3 box;
  for (const auto& [face, shape] : passed) box.Add(shape.Bounds());
  return box.Centre();
}

void MeasureBeforeRepair(const PassedShapes& passed) {
  const Vec3 apex = RepairApex(passed);
  for (const auto& [face, shape] : passed) {
    shape.Volume(apex);
    shape.Strips(apex);
  }
}

void RepairClashes(Editor& editor, Tag body, bool mergeFaces, const std::set<Tag>& placed,
                   std::span<const TrimmedFace> removed, const PassedShapes& passed) {
  Require(BodyTypeOf(body) == SLB_BODY_type_solid_c, GYX_ERROR_face_clash_c);
  const CellOptions options{.mergeFaces = mergeFaces, .passed = &passed};
  // A feature that takes no part is checked whole, but for the faces that kept the shapes which
  // passed before.
  const Bystanders bystanders(body, passed);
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
