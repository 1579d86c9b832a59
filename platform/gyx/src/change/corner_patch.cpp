// A translation carries a face onto a new surface only if the two are alike: it may slide a plane
// within itself and a cylinder along its axis, and must carry any other surface exactly. So each
// face to be carried asks for one, two or three components of the translation, which is found from
// all of them together and then held to each.

#include "change/corner_patch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "change/surface_plan.h"

namespace gyx {
namespace {

// A file's free-form faces meet their neighbours only as smoothly as it was precise, and a patch
// written into a corner may leave that by some degrees where its borders run together.
constexpr double kDrawnSmooth = 2e-2;
// The faces gathered round one patch: more than this is no corner.
constexpr std::size_t kMostGrounds = 32;
// How far the faces' directions must span space for the translation to be told by them: the
// square of the volume that three unit normals span. Below it, a small motion of a face could
// carry the patch far.
constexpr double kSpanning = 1e-4;

// Where along an edge the crease between its faces is measured: short of its ends, where a
// vertex's tolerance may bend the faces' meeting.
constexpr std::array kCreaseSamples{1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6};

// The angle between the faces' normals, which is 0 where they meet smoothly and grows either way.
double CreaseAt(const Draft& draft, const DraftEdge& edge, double fraction) {
  const Vec3 point = edge.PointAt(fraction);
  const Vec3 left = NormalOf(draft.Face(edge.Left()).shape, point);
  const Vec3 right = NormalOf(draft.Face(edge.Right()).shape, point);
  return std::atan2(Length(Cross(left, right)), Dot(left, right));
}

double SharpestCrease(const Draft& draft, const DraftEdge& edge) {
  double sharpest = 0;
  for (double fraction : kCreaseSamples) {
    sharpest = std::max(sharpest, CreaseAt(draft, edge, fraction));
  }
  return sharpest;
}

bool IsSmoothAtItsMiddle(const Draft& draft, const DraftEdge& edge) {
  const Vec3 middle = edge.PointAt(0.5);
  return AreParallel(NormalOf(draft.Face(edge.Left()).shape, middle),
                     NormalOf(draft.Face(edge.Right()).shape, middle), kDrawnSmooth);
}

// Whether the change moves the face whole, as a translation may carry a patch beside it.
bool IsMovedWhole(const SurfacePlan& plan, Tag face) {
  const GYX_FACE_change_s* change = plan.ChangeOf(face);
  return change && change->Type() == GYX_change_transform_c;
}

// The component `along` of the translation is `by`.
struct Component {
  Vec3 along;
  double by = 0;
};

// Those that a translation must have to carry `from` onto `to`; none where no translation does.
// `placement` is the change that gives `to`, or null where the face stays.
std::optional<std::vector<Component>> ComponentsCarrying(const Surface& from, const Surface& to,
                                                         const Placement* placement) {
  const Plane *plane = from.As<Plane>(), *newPlane = to.As<Plane>();
  if (plane && newPlane) {
    const Vec3& normal = plane->frame.axis;
    if (!AreParallel(normal, newPlane->frame.axis)) return std::nullopt;
    return std::vector{
        Component{normal, Dot(normal, newPlane->frame.origin - plane->frame.origin)}};
  }
  const Cylinder *cylinder = from.As<Cylinder>(), *newCylinder = to.As<Cylinder>();
  if (cylinder && newCylinder) {
    const Frame &frame = cylinder->frame, &newFrame = newCylinder->frame;
    if (!AreParallel(frame.axis, newFrame.axis) ||
        std::abs(cylinder->radius - newCylinder->radius) > kLinearTolerance) {
      return std::nullopt;
    }
    const Vec3 shift = newFrame.origin - frame.origin;
    return std::vector{Component{frame.reference, Dot(frame.reference, shift)},
                       Component{frame.Y(), Dot(frame.Y(), shift)}};
  }
  Vec3 shift;
  if (placement) {
    const std::optional<Transform>& carry = placement->carry;
    if (!placement->rigid || !carry || carry->scale != 1 || carry->rows != Transform{}.rows) {
      return std::nullopt;
    }
    shift = carry->translation;
  }
  return std::vector{Component{kXAxis, shift.x}, Component{kYAxis, shift.y},
                     Component{kZAxis, shift.z}};
}

// The translation that has all the components, if they tell one and it has them all.
std::optional<Vec3> TranslationWith(const std::vector<Component>& components) {
  std::array<Vec3, 3> columns{};
  Vec3 sums;
  for (const auto& [along, by] : components) {
    for (int i = 0; i < 3; ++i) columns[i] = columns[i] + along[i] * along;
    sums = sums + by * along;
  }
  const double determinant = Determinant(columns[0], columns[1], columns[2]);
  if (!(determinant > kSpanning)) return std::nullopt;
  const Vec3 translation{Determinant(sums, columns[1], columns[2]) / determinant,
                         Determinant(columns[0], sums, columns[2]) / determinant,
                         Determinant(columns[0], columns[1], sums) / determinant};
  const bool hasThem = std::ranges::all_of(components, [&](const Component& component) {
    return std::abs(Dot(component.along, translation) - component.by) <= kLinearTolerance;
  });
  return hasThem ? std::optional(translation) : std::nullopt;
}

}  // namespace

CornerPatches::CornerPatches(const Draft& draft, SLB_tags faces, SurfacePlan& plan) {
  const std::set<Id> changed(faces.begin(), faces.end());
  std::set<Id> looked;
  for (Tag face : faces) {
    const GYX_FACE_change_s* change = plan.ChangeOf(face);
    const bool isBlend = change && change->Type() == GYX_change_blend_c;
    if (!isBlend && !IsMovedWhole(plan, face)) continue;
    for (Fin fin : draft.FinsOfFace(face)) {
      const Id neighbour = draft.FaceOf(fin.Mate());
      if (neighbour == kOutside || changed.contains(neighbour) ||
          draft.Face(neighbour).shape.surface.IsAnalytic()) {
        continue;
      }
      if (isBlend) {
        AddSeam(draft, neighbour, face, fin.edge);
        if (!plan.UndersOfASizeKept(face)) continue;
      } else if (!IsSmoothAtItsMiddle(draft, draft.Edge(fin.edge))) {
        // A face that moves whole and meets the patch at a crease leaves it where it is.
        continue;
      }
      if (!looked.insert(neighbour).second) continue;
      if (std::optional<Site> site = SiteAt(draft, neighbour, changed, plan)) {
        sites_.push_back(std::move(*site));
      }
    }
  }
  if (sites_.empty()) return;
  const Placements end = plan.At(faces, 1);
  std::erase_if(sites_, [&](const Site& site) { return !TranslationOf(site, end); });
}

void CornerPatches::AddSeam(const Draft& draft, Id face, Id blend, Id edge) {
  const DraftEdge& between = draft.Edge(edge);
  if (between.Left() == between.Right() || !IsSmoothAtItsMiddle(draft, between)) return;
  const double crease = SharpestCrease(draft, between);
  const auto found = std::ranges::find_if(
      seams_, [&](const Seam& seam) { return seam.face == face && seam.blend == blend; });
  if (found == seams_.end()) {
    seams_.push_back({face, blend, crease});
  } else {
    found->crease = std::max(found->crease, crease);
  }
}

void CornerPatches::RequireSmoothWhereTheyWere(const Draft& draft) const {
  for (const Seam& seam : seams_) {
    if (draft.Face(seam.face).lineage.dead || draft.Face(seam.blend).lineage.dead) continue;
    for (Fin fin : draft.FinsOfFace(seam.face)) {
      if (draft.FaceOf(fin.Mate()) != seam.blend) continue;
      const DraftEdge& edge = draft.Edge(fin.edge);
      if (edge.fit != Fit::kExact || !edge.arc.curve) continue;
      Require(SharpestCrease(draft, edge) <= seam.crease + kDrawnSmooth,
              GYX_ERROR_geometry_failed_c);
    }
  }
}

std::optional<CornerPatches::Site> CornerPatches::SiteAt(const Draft& draft, Id patch,
                                                         const std::set<Id>& changed,
                                                         const SurfacePlan& plan) {
  const OrientedSurface& shape = draft.Face(patch).shape;
  if (shape.surface.IsAnalytic()) return std::nullopt;
  const auto isChanged = [&](Id face) { return changed.contains(face); };

  std::vector<Id> round;
  // The faces that stay and meet the patch at a crease. Wherever the patch goes, its edge with each
  // is found again, on past its border if it moves away from them: they need not go with it.
  std::set<Id> cut, smooth;
  for (Fin fin : draft.FinsOfFace(patch)) {
    const DraftEdge& edge = draft.Edge(fin.edge);
    if (edge.IsLaminar() || edge.Left() == edge.Right()) return std::nullopt;
    const Id neighbour = draft.FaceOf(fin.Mate());
    if (!IsSmoothAtItsMiddle(draft, edge)) {
      if (isChanged(neighbour)) return std::nullopt;
      cut.insert(neighbour);
    } else if (isChanged(neighbour) && !plan.UndersOfASizeKept(neighbour) &&
               !IsMovedWhole(plan, neighbour)) {
      return std::nullopt;
    } else {
      smooth.insert(neighbour);
      round.push_back(neighbour);
    }
    if (const Id vertex = draft.Start(fin); vertex != kNone) {
      for (Id face : draft.FacesAt(vertex)) round.push_back(face);
    }
  }
  if (std::ranges::any_of(smooth, [&](Id face) { return cut.contains(face); })) return std::nullopt;

  Site site{.patch = patch, .shape = shape};
  // The translation is held to the faces under the blends, so it is known to carry only a blend
  // that lies on those alone: one rolled on a remade blend is remade.
  const auto isCarriedWithThePatch = [&](Id face) {
    const Tags* unders = isChanged(face) ? plan.UndersOfASizeKept(face) : nullptr;
    return unders && !draft.Face(face).shape.surface.IsAnalytic() && !plan.IsUnderOfAny(face) &&
           std::ranges::none_of(*unders, [&](Tag under) { return plan.UndersOfASizeKept(under); });
  };
  for (Fin fin : draft.FinsOfFace(patch)) {
    const Id neighbour = draft.FaceOf(fin.Mate());
    if (isCarriedWithThePatch(neighbour) &&
        !std::ranges::count(site.blends, neighbour,
                            [](const auto& entry) { return entry.first; })) {
      site.blends.emplace_back(neighbour, draft.Face(neighbour).shape);
    }
  }
  std::set<Id> seen{patch};
  while (!round.empty()) {
    const Id face = round.back();
    round.pop_back();
    if (cut.contains(face) || !seen.insert(face).second) continue;
    if (seen.size() > kMostGrounds) return std::nullopt;
    const Tags* unders = isChanged(face) ? plan.UndersOfASizeKept(face) : nullptr;
    if (!unders) {
      site.grounds.emplace_back(face, draft.Face(face).shape);
      continue;
    }
    // A blend that rolls on the patch would have to follow it, and one that rolls on a face that
    // the patch leaves would not be carried with it.
    if (std::ranges::any_of(*unders, [&](Tag under) {
          return under == patch || cut.contains(under);
        })) {
      return std::nullopt;
    }
    round.insert(round.end(), unders->begin(), unders->end());
  }
  return site;
}

Tags CornerPatches::Faces() const {
  Tags patches;
  for (const Site& site : sites_) patches.push_back(site.patch);
  return patches;
}

std::optional<Vec3> CornerPatches::TranslationOf(const Site& site, const Placements& placements) {
  std::vector<Component> components;
  for (const auto& [face, shape] : site.grounds) {
    const auto placed = placements.find(face);
    const Placement* placement = placed == placements.end() ? nullptr : &placed->second;
    const std::optional<std::vector<Component>> asked = ComponentsCarrying(
        shape.surface, placement ? placement->shape.surface : shape.surface, placement);
    if (!asked) return std::nullopt;
    components.insert(components.end(), asked->begin(), asked->end());
  }
  const std::optional<Vec3> translation = TranslationWith(components);
  if (!translation || Length(*translation) <= kLinearTolerance) return std::nullopt;
  return translation;
}

void CornerPatches::Place(Placements& placements) const {
  for (const Site& site : sites_) {
    if (placements.contains(site.patch)) continue;
    const std::optional<Vec3> translation = TranslationOf(site, placements);
    if (!translation) continue;
    const Transform carry = Transform::Translation(*translation);
    placements[site.patch] = {.shape = {site.shape.surface.Transformed(carry), site.shape.sense},
                              .carry = carry,
                              .rigid = true,
                              .carriesEdges = true};
    // As the translation carries all their unders, it carries them too, as they were written.
    for (const auto& [blend, shape] : site.blends) {
      placements[blend] = {.shape = {shape.surface.Transformed(carry), shape.sense},
                           .carry = carry,
                           .carriesEdges = true};
    }
  }
}

}  // namespace gyx
