// Listing the holes of a body, and describing each by depth from the face that it opens in.

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "corvane/hole.h"
#include "geom/shape_traits.h"
#include "holes/hole_stack.h"
#include "modelling/wire_building.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

// Faces that are to be classified were picked by the caller's tolerances, so these are wide.
constexpr double kGivenFacesTolerance = 1e-5;
constexpr double kGivenFacesAngle = 1e-3;

void RequireKinds(std::span<const SLB_detail_kind> kinds) {
  for (SLB_detail_kind kind : kinds) {
    // A range test, so it relies on the accepted kinds lying together in the enumeration, with the
    // general hole first and the blind hole last.
    Require(kind >= SLB_detail_hole_c && kind <= SLB_detail_blind_hole_c);
  }
}

// The first of the kinds that the hole is of.
std::optional<SLB_detail_kind> KindAmong(std::span<const SLB_detail_kind> kinds,
                                         const HoleStack& hole) {
  const SLB_detail_kind own = hole.exit ? SLB_detail_through_hole_c : SLB_detail_blind_hole_c;
  for (SLB_detail_kind kind : kinds) {
    // The general kind matches either sort of hole, so the order of the list decides. For a
    // through hole, {blind, through} gives through, while {hole, through} gives hole.
    if (kind == SLB_detail_hole_c || kind == own) return kind;
  }
  return std::nullopt;
}

// None unless the faces are exactly one hole.
std::optional<HoleStack> HoleOf(const SLB_FACE_array_s& given) {
  Tags faces(given.begin(), given.end());
  for (Tag face : faces) RequireClass(face, SLB_CLASS_face);
  // Sorted so that the wall the walk starts from does not depend on the order in which the caller
  // lists the faces.
  SortByIdentifier(faces);
  const auto wall = std::ranges::find_if(faces, IsHoleWall);
  // An empty set leaves here too. It must not reach HoleWalker, which takes an empty list of
  // allowed faces as no limit at all.
  if (wall == faces.end()) return std::nullopt;
  std::optional<HoleStack> hole =
      HoleWalker(kGivenFacesTolerance, kGivenFacesAngle, faces).Walk(*wall);
  // The walk may leave out some of the given faces, or gather like neighbours that were not given,
  // since FacesLike does not look at the allowed list. Either way the set is not exactly one hole.
  return hole && std::ranges::is_permutation(hole->Faces(), faces) ? hole : std::nullopt;
}

// --- Heights, along the stack's axis ---

// Where the axis meets the surface that the hole opens in, nearest to the rim; at the rim's own
// height if it does not.
double OpeningHeight(const Line& axis, Tag face, const Rim& rim) {
  // Only two radii to each side of the rim are searched, so that a far part of a curved surface is
  // not taken for the mouth. A rim at height 10 with radius 3 gives 4 to 16.
  const Arc near{axis, {rim.height - 2 * rim.radius, rim.height + 2 * rim.radius}};
  const std::vector<CurveSurfaceHit> hits = Intersect(near, SurfaceOf(face)).hits;
  if (hits.empty()) return rim.height;
  const auto gap = [&](const CurveSurfaceHit& hit) { return std::abs(hit.parameter - rim.height); };
  return std::ranges::min(hits, {}, gap).parameter;
}

// A band with no far rim is a bottom, so its deepest point counts, such as the tip of a cone.
// Extents are measured from the world origin, and taking off the axis origin's own share turns
// them into heights.
double FarHeight(const Line& axis, const Band& band) {
  if (band.far) return band.far->height;
  double height = band.near.height;
  for (Tag face : band.faces) {
    height = std::max(
        height, ShapeOfFace(face).Extent(axis.direction).high - Dot(axis.origin, axis.direction));
  }
  return height;
}

// Where each band begins, and the last one ends. They never fall.
std::vector<double> LevelsOf(const HoleStack& hole) {
  // One more level than there are bands: band i runs from levels[i] to levels[i + 1].
  std::vector<double> levels{OpeningHeight(hole.axis, hole.entrance, hole.bands.front().near)};
  for (const Band& band : hole.bands) levels.push_back(FarHeight(hole.axis, band));
  // The far rim can be read here because Walk sets an exit only where the last band has one.
  if (hole.exit) levels.back() = OpeningHeight(hole.axis, hole.exit, *hole.bands.back().far);
  const Interval whole{levels.front(), std::max(levels.front(), levels.back())};
  for (std::size_t i = 1; i < levels.size(); ++i) {
    // Mean rim heights can pass one another or the exit when the faces at the ends are curved.
    // Levels 0, 12, 10 become 0, 10, 10, which leaves the last band with no height but keeps the
    // total depth.
    levels[i] = whole.Clamp(std::max(levels[i], levels[i - 1]));
  }
  return levels;
}

// --- Components ---

double BlendRadiusOf(const Surface& surface) {
  const Sphere* ball = surface.As<Sphere>();
  return ball ? ball->radius : TubeOf(surface)->radius;
}

// Without its depth and its group.
SLB_hole_component_s ShapeOf(const Band& band) {
  const Surface& surface = band.GetSurface();
  // False as well for a band without a far rim, so a conical bottom is described as narrowing.
  const bool widens = band.Widens();
  if (const auto* cylinder = surface.As<Cylinder>()) {
    return {.type = SLB_hole_cylinder_c, .value = cylinder->radius};
  }
  if (const auto* cone = surface.As<Cone>()) {
    return {.type = widens ? SLB_hole_cone_widening_c : SLB_hole_cone_narrowing_c,
            .value = cone->halfAngle};
  }
  if (band.IsFlat()) {
    if (!band.far) return {.type = SLB_hole_flat_bottom_c};
    return {.type = widens ? SLB_hole_step_widening_c : SLB_hole_step_narrowing_c};
  }
  const auto convex = widens ? SLB_hole_convex_widening_c : SLB_hole_convex_narrowing_c;
  const auto concave = widens ? SLB_hole_concave_widening_c : SLB_hole_concave_narrowing_c;
  // The sense and the surface must come from the same face, because AreAlike lets another face of
  // the band have both reversed.
  return {.type = GetFace(band.faces.front()).sense ? convex : concave,
          .value = BlendRadiusOf(surface)};
}

Tag MakeComponentGroup(Editor& editor, const Band& band) {
  std::vector<GroupMember> members;
  for (Tag face : band.faces) members.push_back({face});
  members.push_back({GeometryOf(band.faces.front())});
  return editor.MakeGroup(BodyOf(band.faces.front()), std::move(members));
}

// --- The profile ---

// The band in the half plane of the frame's axis and reference direction. The frame's origin is at
// height 0.
Arc HalfSectionOf(const Band& band, const Frame& frame, const Interval& heights) {
  const Surface& surface = band.GetSurface();
  const auto pointAt = [&](double height, double radius) {
    // The rim of a cone may be slanted, or on a curved face.
    if (const auto* cone = surface.As<Cone>()) {
      // The level may differ from the rim's mean height, so the radius is worked out afresh at
      // that height. In a cone of radius 5 and half angle 45 degrees, a rise of -2 gives 3. Going
      // through world space also copes with a cone whose axis runs against the hole's.
      const double rise = cone->frame.ToLocal(frame.ToWorld({0, 0, height})).z;
      radius = cone->radius + rise * std::tan(cone->halfAngle);
    }
    return frame.ToWorld({radius, 0, height});
  };
  const Vec3 from = pointAt(heights.low, band.near.radius);
  // A bottom closes on the axis, at radius 0.
  const Vec3 to = pointAt(heights.high, band.far ? band.far->radius : 0);
  const Torus* torus = surface.As<Torus>();
  if (!torus && !surface.As<Sphere>())
    return {Line{from, Unit(to - from)}, {0, Distance(from, to)}};

  const Vec3 centre =
      frame.ToWorld({torus ? torus->majorRadius : 0, 0, frame.ToLocal(FrameOf(surface)->origin).z});
  // Going deeper, a convex blend curls away from the axis and a concave one towards it.
  const Vec3 normal = GetFace(band.faces.front()).sense ? frame.Y() : -frame.Y();
  // Two arcs of the circle join the same ends. The normal sets the direction of travel, and so
  // which of them RangeBetween picks.
  const Curve circle = Circle{{centre, normal, frame.reference}, BlendRadiusOf(surface)};
  return {circle, RangeBetween(circle, from, to)};
}

Tag MakeProfile(Editor& editor, const HoleStack& hole, const Frame& frame,
                const std::vector<double>& levels) {
  std::vector<Arc> arcs;
  for (std::size_t i = 0; i < hole.bands.size(); ++i) {
    const Arc arc = HalfSectionOf(hole.bands[i], frame, {levels[i], levels[i + 1]});
    // This drops bands that the levels squeezed to nothing. A flat step stays although both its
    // heights are equal, since its length is the difference of the radii: 2 for a step from 3 to
    // 5.
    if (arc.range.Length() > kLinearTolerance) arcs.push_back(arc);
  }
  return arcs.empty() ? SLB_null_tag : BuildWire(editor, arcs, {.allow_general = true}).body;
}

// A hole's record, until it is known that the call succeeds and may take kernel memory.
struct Description {
  SLB_hole_s hole;
  std::vector<SLB_hole_component_s> components;
};

Description Describe(Editor& editor, const HoleStack& hole, bool withProfile) {
  // The reference direction depends on the axis alone, so parallel holes share it.
  const Frame frame = Frame::About(hole.axis.origin, hole.axis.direction);
  const std::vector<double> levels = LevelsOf(hole);
  const double depth = levels.back() - levels.front();

  // The origin handed out is where the axis meets the entrance, not the origin of the frame, which
  // may lie anywhere along the axis.
  Description made{{.origin = ToRecord(frame.ToWorld({0, 0, levels.front()})),
                    .axis = ToRecord(frame.axis),
                    .ref_direction = ToRecord(frame.reference),
                    .depth = depth},
                   {{.type = SLB_hole_end_face_c, .entity = hole.entrance}}};
  for (std::size_t i = 0; i < hole.bands.size(); ++i) {
    SLB_hole_component_s& component = made.components.emplace_back(ShapeOf(hole.bands[i]));
    // Depth is that of the band's far end, from the entrance. Levels 2, 7, 7, 12 give 5, 5 and 10,
    // and an exit face would repeat the 10.
    component.depth = levels[i + 1] - levels.front();
    component.entity = MakeComponentGroup(editor, hole.bands[i]);
  }
  if (hole.exit) {
    made.components.push_back({.type = SLB_hole_end_face_c, .depth = depth, .entity = hole.exit});
  }
  if (withProfile) made.hole.profile = MakeProfile(editor, hole, frame, levels);
  return made;
}

}  // namespace

SLB_error SLB_BODY_identify_details(SLB_tag body, std::span<const SLB_detail_kind> kinds,
                                    const SLB_BODY_identify_details_o_s& options,
                                    SLB_identify_details_r_s* result) {
  return Enquiry([&] {
    RequireClass(body, SLB_CLASS_body);
    RequireKinds(kinds);
    Require(ReadNumber(options.tolerance) >= 0 && ReadNumber(options.angular_tolerance) >= 0);
    HoleWalker walker(std::max(options.tolerance, kLinearTolerance),
                      std::max(options.angular_tolerance, kAngularTolerance));
    UniqueTags taken;
    std::vector<Tags> faceSets;
    std::vector<SLB_detail_kind> foundKinds;
    for (Tag face : FacesOf(body)) {
      // A stepped hole has several walls, and this keeps it from being listed once for each.
      if (taken.Contains(face) || !IsHoleWall(face)) continue;
      const std::optional<HoleStack> hole = walker.Walk(face);
      if (!hole) continue;
      // Marked before the kind is looked at, so that a hole of an unwanted kind is not walked
      // again from its other walls.
      taken.Add(hole->Faces());
      if (const std::optional<SLB_detail_kind> kind = KindAmong(kinds, *hole)) {
        faceSets.push_back(hole->Faces());
        foundKinds.push_back(*kind);
      }
    }
    // Without a result the arguments are still checked and the search still runs, but nothing is
    // allocated.
    if (!result) return;
    HandOut(foundKinds, &result->count, &result->kinds);
    // Runs parallel to the kinds and shares their count.
    result->face_sets = NewArray<SLB_FACE_array_s>(faceSets.size());
    std::ranges::transform(faceSets, result->face_sets, NewEntityArray);
  });
}

SLB_error SLB_identify_details_r_f(SLB_identify_details_r_s* result) {
  if (!result) return SLB_ERROR_none_c;
  // The inner arrays go first, as they can only be reached through face_sets.
  for (int i = 0; i < result->count; ++i) SLB_MEMORY_free(result->face_sets[i].tags);
  SLB_MEMORY_free(result->face_sets);
  SLB_MEMORY_free(result->kinds);
  *result = {};
  return SLB_ERROR_none_c;
}

SLB_error SLB_FACE_classify_details(std::span<const SLB_FACE_array_s> face_sets,
                                    std::span<const SLB_detail_kind> kinds,
                                    const SLB_FACE_classify_details_o_s& options,
                                    SLB_FACE_classify_details_r_s* result) {
  return Edit([&](Editor& editor) {
    Require(result && kinds.size() == face_sets.size());
    RequireKinds(kinds);
    std::vector<std::optional<Description>> descriptions(face_sets.size());
    for (std::size_t i = 0; i < face_sets.size(); ++i) {
      const std::optional<HoleStack> hole = HoleOf(face_sets[i]);
      // Set i is held against kind i alone. One that does not match keeps its place with no
      // description, so the details stay in step with the sets.
      if (hole && KindAmong(kinds.subspan(i, 1), *hole)) {
        descriptions[i] = Describe(editor, *hole, options.create_profile);
      }
    }
    *result = {static_cast<int>(face_sets.size()), NewArray<SLB_detail_s>(face_sets.size())};
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
      if (!descriptions[i]) continue;
      // The record is copied first, so that the component count and pointer are written into the
      // copy that the caller receives.
      SLB_hole_s* hole = CopyArray(std::array{descriptions[i]->hole});
      HandOut(descriptions[i]->components, &hole->component_count, &hole->components);
      result->details[i].hole = hole;
    }
  });
}

SLB_error SLB_FACE_classify_details_r_f(SLB_FACE_classify_details_r_s* result) {
  if (!result) return SLB_ERROR_none_c;
  for (const SLB_detail_s& detail : std::span(result->details, result->count)) {
    // A set that was not recognised has no hole to look into. Where there is one, its components
    // must go before the record that points to them.
    if (detail.hole) SLB_MEMORY_free(detail.hole->components);
    SLB_MEMORY_free(detail.hole);
  }
  SLB_MEMORY_free(result->details);
  *result = {};
  return SLB_ERROR_none_c;
}
