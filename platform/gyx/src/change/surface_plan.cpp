#include "change/surface_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "blends/blend_enquiry.h"
#include "blends/recognition.h"
#include "change/contact.h"
#include "change/morph.h"
#include "change/ruled_surface.h"
#include "change/taper_surfaces.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"

namespace gyx {
namespace {

// A surface that is this near to an old one, moved, is taken as that: its edges then move with it.
constexpr double kSameSurface = 1e-3 * kLinearTolerance;

Vec3 InsidePoint(Tag face) {
  const std::optional<SurfaceFoot> inside = ShapeOfFace(face).InteriorPoint();
  return inside ? inside->position : PointOnFace(face);
}

void RequireTokens(const GYX_FACE_change_s& change) {
  if (const auto* transf = change.As<GYX_FACE_change_transf_s>()) {
    RequireToken(transf->options.step, GYX_transf_step_no_c, GYX_transf_step_smooth_non_site_c);
  } else if (const auto* offset = change.As<GYX_FACE_change_offset_s>()) {
    RequireToken(offset->options.step, GYX_offset_step_no_c, GYX_offset_step_yes_c);
    if (offset->options.reference_face) {
      RequireToken(offset->options.side, GYX_offset_opposed_c, GYX_offset_aligned_c);
    }
  } else if (const auto* replace = change.As<GYX_FACE_change_replace_s>()) {
    RequireToken(replace->options.merge, GYX_replace_merge_no_c, GYX_replace_merge_out_c);
    RequireToken(replace->options.match, GYX_replace_match_nearest_c,
                 GYX_replace_match_parameters_c);
  } else if (const auto* taper = change.As<GYX_FACE_change_taper_s>()) {
    const GYX_FACE_change_taper_o_s& options = taper->options;
    RequireToken(options.method, GYX_taper_curve_c, GYX_taper_normal_c);
    RequireToken(options.laminar, GYX_taper_laminar_normal_c, GYX_taper_laminar_draw_c);
    for (GYX_taper_step step : {options.boundary_step, options.internal_step}) {
      RequireToken(step, GYX_taper_step_smooth_c, GYX_taper_step_off_c);
    }
  }
}

// The request, with what it leaves out taken from the face's label or geometry.
GYX_blend_data_s CompleteBlendData(Tag face, const GYX_FACE_change_blend_o_s& options) {
  GYX_blend_data_s data{{}, options.orientations, options.parameter_type, options.parameters};
  for (Tag under : options.unders) data.unders.push_back({under});
  const bool lacksSize = options.section == GYX_section_chamfer_c && data.parameters.empty() &&
                         data.unders.size() != 3;
  if (!data.unders.empty() && !lacksSize) return data;

  std::optional<GYX_blend_data_s> found = BlendDataOf(face, options.section);
  Require(found.has_value(), GYX_ERROR_not_a_blend_c);
  if (!data.parameters.empty()) {
    found->parameter_type = data.parameter_type;
    found->parameters = data.parameters;
  }
  if (data.unders.size() != found->unders.size()) return *found;
  // New unders take the sizes of the sides that they are on, or else that they stand for.
  if (std::ranges::count(found->unders.back(), options.unders.front()) &&
      found->parameter_type != GYX_parameter_edge_angle_c) {
    std::ranges::reverse(found->parameters);
  }
  return {data.unders, data.orientations, found->parameter_type, found->parameters};
}

// How closely the body holds the face: a file writes a free-form blend only to within the
// tolerance of its edges of the surface that it stands for.
double HeldWithinItsEdges(Tag face) {
  double held = kLinearTolerance;
  for (Tag edge : EdgesOf(face)) held = std::max(held, ToleranceOf(edge));
  return held;
}

// A blend lies on the same side of each under as its ball. A record may say which side that is, but
// not the other side from the face it names: that would be a blend of the opposite convexity, which
// no change of this face can reach, and the face would only shrink away to a sharp edge. The face's
// inside point tells the side only where it lies further from the under than the body holds the
// face: a narrow blend between unders that meet at a shallow angle keeps close to both, and a
// loosely written one may then cross either.
bool BallIsBehind(Tag under, const Vec3& anchor, double held,
                  const std::vector<GYX_orientation>& orientations, std::size_t side) {
  const double height = OrientedSurface::Of(under).Project(anchor).distance;
  if (orientations.empty() || !IsKnown(orientations[side])) return height < 0;
  const bool behind = orientations[side] == GYX_orientation_behind_c;
  Require(std::abs(height) <= held || (height < 0) == behind, GYX_ERROR_blend_failed_c);
  return behind;
}

// A free-form blend does not tell its radius: it has the one that it was labelled or recognised
// with, and keeps that unless it is given another.
double FreeFormRadius(Tag face, const GYX_blend_data_s& data) {
  if (!data.parameters.empty()) return data.parameters.front();
  const std::optional<GYX_blend_data_s> found = BlendDataOf(face, GYX_section_conic_c);
  Require(found.has_value(), GYX_ERROR_not_a_blend_c);
  return found->parameters.empty() ? 0 : found->parameters.front();
}

// From one direction square to the axis to another, anticlockwise seen against the axis.
double TurnBetween(const Vec3& from, const Vec3& to, const Vec3& axis) {
  return std::atan2(Dot(Cross(from, to), axis), Dot(from, to));
}

bool IsTranslation(const Transform& transform) {
  return transform == Transform::Translation(transform.translation);
}

}  // namespace

// ---- Reading the records ----

void SurfacePlan::Remember(Tag face) {
  RequireA(face, SLB_CLASS_face);
  unchanged_.try_emplace(face, Placement{OrientedSurface::Of(face), Transform{}, true});
}

void SurfacePlan::Add(Tag face, const GYX_FACE_change_s& change) {
  RequireTokens(change);
  Remember(face);
  Recipe& recipe = recipes_[face] = {face, &change, OrientedSurface::Of(face), PointOnFace(face)};
  if (const auto* transf = change.As<GYX_FACE_change_transf_s>()) {
    RequireA(transf->data.transform, SLB_CLASS_transf);
    recipe.transform = TransformOf(transf->data.transform);
    if (recipe.transform.Reflects()) {
      recipe.given = {recipe.old.surface.Transformed(recipe.transform), recipe.old.sense};
    } else if (IsTranslation(recipe.transform)) {
      FindPivots(recipe);
    }
  } else if (const auto* offset = change.As<GYX_FACE_change_offset_s>()) {
    Require(std::isfinite(offset->data.distance), GYX_ERROR_bad_value_c);
    if (const Tag reference = offset->options.reference_face) recipe.unders = {reference};
  } else if (const auto* replace = change.As<GYX_FACE_change_replace_s>()) {
    RequireA(replace->data.surface, SLB_CLASS_surf);
    recipe.given = {SurfaceOf(replace->data.surface), replace->data.sense};
  } else if (const auto* taper = change.As<GYX_FACE_change_taper_s>()) {
    Require(std::abs(taper->data.angle) < kHalfPi, GYX_ERROR_bad_value_c);
    recipe.given = TaperSurface(face, *taper);
  } else {
    ReadBlend(face, change.As<GYX_FACE_change_blend_s>()->options, recipe);
  }
  for (Tag under : recipe.unders) Remember(under);
  if (!recipe.unders.empty()) Sample(face, recipe);
}

// A round carried straight from one place tangent to a fixed round beside it to another would cut
// into that round, or part from it, on the way: their tangent edge would tear at every time
// between, and a follow could not close in on what changes there. So the pair is found here, where
// the face's axis lies off the round's, parallel to it, at the distance of a tangency both before
// and after. Faces beside it across smooth edges are noted as well: where one has no change, a way
// round the round must keep to it too.
void SurfacePlan::FindPivots(Recipe& recipe) {
  const Cylinder* cylinder = recipe.old.surface.As<Cylinder>();
  for (Tag edge : EdgesOf(recipe.face)) {
    const Tag other = OtherFace(edge, recipe.face);
    if (!other || other == recipe.face || !IsSmoothEdge(edge)) continue;
    if (!std::ranges::count(recipe.smoothlyFixed, other)) recipe.smoothlyFixed.push_back(other);
    const Surface surface = SurfaceOf(other);
    const Cylinder* round = cylinder ? surface.As<Cylinder>() : nullptr;
    if (!round || Length(Cross(round->frame.axis, cylinder->frame.axis)) > kAngularTolerance) {
      continue;
    }
    const Vec3 axis = round->frame.axis;
    const Vec3 from = Reject(cylinder->frame.origin - round->frame.origin, axis);
    const Vec3 to = from + Reject(recipe.transform.translation, axis);
    const double start = Length(from), end = Length(to);
    const double held = std::max(kLinearTolerance, ToleranceOf(edge));
    const auto isTangent = [&](double apart) {
      return std::abs(start - apart) <= held && std::abs(end - apart) <= held;
    };
    if (start <= held || !(isTangent(std::abs(round->radius - cylinder->radius)) ||
                           isTangent(round->radius + cylinder->radius))) {
      continue;
    }
    // The line along which they touch turns with the face's axis about the round's: at the end it
    // must still lie on the round's face, not beyond its border on the round's surface, where the
    // two would no longer meet.
    const Transform turn =
        Transform::Rotation(round->frame.origin, axis, TurnBetween(from, to, axis));
    if (!ShapeOfFace(other).Locate(turn.Point(ArcOfEdge(edge).At(0.5)), held)) continue;
    recipe.pivots.push_back({other, {round->frame.origin, axis}, from});
  }
}

// Faces carried by one translation go one way, so that they keep together. They are taken round
// a fixed round where one of them is tangent to it before and after, and every face beside them
// across a smooth edge that has no change is that round: a face that keeps to another round, or to
// a plane, might part from it on the way round.
void SurfacePlan::PlanRolls() {
  if (rollsPlanned_) return;
  rollsPlanned_ = true;
  std::map<std::array<double, 3>, std::vector<Recipe*>> groups;
  for (auto& [face, recipe] : recipes_) {
    if (!recipe.change->As<GYX_FACE_change_transf_s>() || recipe.given ||
        !IsTranslation(recipe.transform)) {
      continue;
    }
    const Vec3& by = recipe.transform.translation;
    groups[{by.x, by.y, by.z}].push_back(&recipe);
  }
  for (const auto& [by, members] : groups) {
    std::vector<const Pivot*> pivots;
    Tags fixed;
    for (const Recipe* member : members) {
      for (const Pivot& pivot : member->pivots) {
        if (!recipes_.contains(pivot.round)) pivots.push_back(&pivot);
      }
      for (Tag other : member->smoothlyFixed) {
        if (!recipes_.contains(other)) fixed.push_back(other);
      }
    }
    if (pivots.empty()) continue;
    const Pivot& first = *pivots.front();
    const Vec3& axis = first.axis.direction;
    const bool agree = std::ranges::all_of(pivots, [&](const Pivot* pivot) {
      return Length(Cross(pivot->axis.direction, axis)) <= kAngularTolerance &&
             Length(Reject(pivot->axis.origin - first.axis.origin, axis)) <= kLinearTolerance &&
             Distance(pivot->from, first.from) <= kLinearTolerance;
    });
    const bool kept = std::ranges::all_of(fixed, [&](Tag other) {
      return std::ranges::any_of(pivots, [&](const Pivot* pivot) { return pivot->round == other; });
    });
    if (!agree || !kept) continue;
    const Vec3 translation{by[0], by[1], by[2]};
    Roll roll{.axis = axis, .from = first.from, .along = Dot(translation, axis) * axis};
    const Vec3 to = first.from + translation - roll.along;
    roll.angle = TurnBetween(first.from, to, axis);
    roll.stretch = Length(to) / Length(first.from);
    // Half way round either way: no way is the one.
    if (kPi - std::abs(roll.angle) <= kAngularTolerance) continue;
    for (Recipe* member : members) member->roll = roll;
  }
}

Transform SurfacePlan::Roll::At(double time) const {
  const Vec3 turned = Transform::Rotation({}, axis, time * angle).Direction(from);
  return Transform::Translation(std::lerp(1.0, stretch, time) * turned - from + time * along);
}

void SurfacePlan::Sample(Tag face, Recipe& recipe) {
  constexpr double kFractions[] = {0, 0.25, 0.5, 0.75};
  recipe.tolerance = kStoredTolerance;
  recipe.samples = {InsidePoint(face)};
  for (Tag edge : EdgesOf(face)) {
    recipe.tolerance = std::max(recipe.tolerance, ToleranceOf(edge));
    const Arc arc = ArcOfEdge(edge);
    for (double fraction : kFractions) recipe.samples.push_back(arc.At(fraction));
  }
}

void SurfacePlan::ReadBlend(Tag face, const GYX_FACE_change_blend_o_s& options, Recipe& recipe) {
  const bool isChamfer = options.section == GYX_section_chamfer_c;
  Require(isChamfer || options.section == GYX_section_conic_c, GYX_ERROR_bad_option_c);
  const GYX_blend_data_s data = CompleteBlendData(face, options);
  Require(data.unders.size() == 2 || data.unders.size() == 3, GYX_ERROR_bad_references_c);
  Require(data.orientations.empty() || data.orientations.size() == data.unders.size(),
          GYX_ERROR_bad_count_c);
  recipe.anchor = InsidePoint(face);
  recipe.bounds = BoundsOfTopology(face);
  const double held = HeldWithinItsEdges(face);
  for (std::size_t side = 0; side < data.unders.size(); ++side) {
    const Tag under = data.unders[side].empty() ? SLB_null_tag : data.unders[side].front();
    Require(IsA(under, SLB_CLASS_face) && under != face, GYX_ERROR_bad_references_c);
    recipe.unders.push_back(under);
    recipe.behind.push_back(BallIsBehind(under, recipe.anchor, held, data.orientations, side));
  }

  if (!isChamfer) {
    const std::optional<double> own = BallRadiusOf(recipe.old.surface);
    const double old = own                  ? *own
                       : options.radius != 0 ? options.radius
                                             : FreeFormRadius(face, data);
    recipe.parameters = {old, options.radius != 0 ? options.radius : old};
    for (Tag vertex : VerticesOf(face)) recipe.roundCorners.push_back(PositionOf(vertex));
  } else if (recipe.unders.size() == 2) {
    Require(data.parameter_type > GYX_parameter_none_c &&
                data.parameter_type <= GYX_parameter_edge_angle_c,
            GYX_ERROR_bad_option_c);
    Require(data.parameters.size() == 2, GYX_ERROR_bad_count_c);
    recipe.parameterType = data.parameter_type;
    recipe.parameters = data.parameters;
  } else {
    for (Tag vertex : VerticesOf(face)) {
      Tags& others = recipe.cornerFaces.emplace_back(FacesOf(vertex));
      std::erase(others, face);
      for (Tag other : others) Remember(other);
      recipe.corners.push_back(PositionOf(vertex));
    }
    Require(recipe.corners.size() == 3, GYX_ERROR_blend_failed_c);
  }
  for (double size : recipe.parameters) {
    Require(size > kLinearTolerance && std::isfinite(size), GYX_ERROR_bad_value_c);
  }
}

const GYX_FACE_change_s* SurfacePlan::ChangeOf(Tag face) const {
  const auto found = recipes_.find(face);
  return found == recipes_.end() ? nullptr : found->second.change;
}

const Tags* SurfacePlan::UndersOfASizeKept(Tag face) const {
  const auto found = recipes_.find(face);
  if (found == recipes_.end()) return nullptr;
  const Recipe& recipe = found->second;
  if (!recipe.change->As<GYX_FACE_change_blend_s>() || !recipe.corners.empty()) return nullptr;
  const bool isBlend = recipe.parameterType == GYX_parameter_none_c;
  if (isBlend && recipe.parameters.front() != recipe.parameters.back()) return nullptr;
  return &recipe.unders;
}

bool SurfacePlan::IsUnderOfAny(Tag face) const {
  return std::ranges::any_of(
      recipes_, [&](const auto& entry) { return std::ranges::count(entry.second.unders, face); });
}

// ---- Surfaces ----

Placements SurfacePlan::At(SLB_tags faces, double time) {
  PlanRolls();
  Moment& moment = MomentAt(time);
  Placements placements;
  try {
    for (Tag face : faces) placements.emplace_hint(placements.end(), face, Place(face, moment));
  } catch (...) {
    // What was placed stays right; the face that failed is made again, and fails again with its
    // own code, the next time it is asked for.
    moment.pending.clear();
    throw;
  }
  return placements;
}

SurfacePlan::Moment& SurfacePlan::MomentAt(double time) {
  if (time == 1) return end_;
  if (!passing_ || passing_->time != time) passing_ = Moment{time};
  return *passing_;
}

OrientedSurface SurfacePlan::FinalShape(Tag faceOrSurface) {
  return recipes_.contains(faceOrSurface) ? Place(faceOrSurface, end_).shape
                                          : OrientedSurface::Of(faceOrSurface);
}

bool SurfacePlan::TurnsFar(SLB_tags faces) {
  constexpr double kFar = kPi / 8;
  return std::ranges::any_of(faces, [&](Tag face) {
    const std::optional<Transform>& carry = Place(face, end_).carry;
    return carry && Screw(*carry).angle > kFar;
  });
}

const Placement& SurfacePlan::Place(Tag face, Moment& moment) {
  const auto entry = recipes_.find(face);
  if (entry == recipes_.end() || moment.time == 0) return unchanged_.at(face);
  if (const auto found = moment.placed.find(face); found != moment.placed.end())
    return found->second;

  Require(moment.pending.insert(face).second, GYX_ERROR_dependency_cycle_c);
  Recipe& recipe = entry->second;
  Placement placement =
      moment.time == 1 || HoldsAtStart(recipe)
          ? Cook(recipe, moment)
          : Morph(recipe.old, Place(face, end_).shape, recipe.anchor, moment.time);
  moment.pending.erase(face);
  return moment.placed[face] = std::move(placement);
}

// A file may write a free-form face only to within the tolerance of its edges of the surface that
// it stands for, as a blend fitted to a rolling ball: the recipe then holds if the surface that it
// gives passes through the face within that tolerance, facing the same way.
bool SurfacePlan::HoldsAtStart(Recipe& recipe) {
  if (recipe.unders.empty()) return true;
  if (!recipe.holdsAtStart) {
    try {
      Moment start{0};
      const OrientedSurface shape = Cook(recipe, start).shape;
      recipe.holdsAtStart = shape.Matches(recipe.old, kStoredTolerance) ||
                            (!(shape.surface.IsAnalytic() && recipe.old.surface.IsAnalytic()) &&
                             PassesThroughFace(shape, recipe));
    } catch (const Failure&) {
      recipe.holdsAtStart = false;
    }
  }
  return *recipe.holdsAtStart;
}

bool SurfacePlan::PassesThroughFace(const OrientedSurface& shape, const Recipe& recipe) {
  const auto onIt = [&](const Vec3& point) {
    return std::abs(shape.Project(point).distance) <= recipe.tolerance;
  };
  return std::ranges::all_of(recipe.samples, onIt) &&
         Dot(shape.Project(recipe.anchor).normal, recipe.old.Project(recipe.anchor).normal) > 0;
}

Placement SurfacePlan::Cook(const Recipe& recipe, Moment& moment) {
  const OrientedSurface& old = recipe.old;
  if (recipe.given) {
    Placement placement = Morph(old, *recipe.given, recipe.anchor, moment.time);
    const auto* replace = recipe.change->As<GYX_FACE_change_replace_s>();
    placement.keepsParameters =
        replace && replace->options.match == GYX_replace_match_parameters_c && moment.time == 1;
    const auto* taper = recipe.change->As<GYX_FACE_change_taper_s>();
    if (taper && taper->options.laminar == GYX_taper_laminar_draw_c) {
      placement.keepsHeightAlong = ReadDirection(taper->data.direction);
    }
    return placement;
  }
  if (!recipe.unders.empty()) return CookDependent(recipe, moment);
  if (const auto* offset = recipe.change->As<GYX_FACE_change_offset_s>()) {
    const std::optional<OrientedSurface> shape = old.Offset(moment.time * offset->data.distance);
    Require(shape.has_value(), GYX_ERROR_offset_failed_c);
    return {*shape};
  }
  const Transform motion = moment.time == 1 ? recipe.transform
                           : recipe.roll    ? recipe.roll->At(moment.time)
                                            : Screw(recipe.transform).At(moment.time);
  return {{old.surface.Transformed(motion), old.sense}, motion, true};
}

// An under can slide in itself, and its motion then says little about where the face goes. So the
// motion is taken that best keeps the face's distances from all of them, or else none.
Transform SurfacePlan::CarryFor(const Recipe& recipe, SLB_tags unders, Moment& moment) {
  std::vector<Transform> carries;
  for (Tag under : unders) {
    const std::optional<Transform>& carry = Place(under, moment).carry;
    if (carry && *carry != Transform{}) carries.push_back(*carry);
  }
  carries.emplace_back();
  return std::ranges::min(carries, {}, [&](const Transform& carry) {
    double misfit = 0;
    for (Tag under : unders) {
      misfit += std::abs(Place(under, moment).shape.Project(carry.Point(recipe.anchor)).distance -
                         unchanged_.at(under).shape.Project(recipe.anchor).distance);
    }
    return std::max(misfit, kLinearTolerance);
  });
}

Placement SurfacePlan::CookDependent(const Recipe& recipe, Moment& moment) {
  if (const std::optional<Tag> smaller = SmallerRoundAcrossARidge(recipe)) {
    return CarriedByTheOthers(recipe, *smaller, moment);
  }
  const Transform carry = CarryFor(recipe, recipe.unders, moment);
  bool carriedOn = false;
  const OrientedSurface shape = recipe.change->As<GYX_FACE_change_offset_s>()
                                    ? OffsetFromReference(recipe, moment)
                                : recipe.corners.empty()
                                    ? BlendOrChamfer(recipe, carry, moment, carriedOn)
                                    : VertexChamfer(recipe, carry, moment);
  const OrientedSurface carried{recipe.old.surface.Transformed(carry), recipe.old.sense};
  if (carriedOn || !shape.surface.IsAnalytic() || !shape.Matches(carried, kSameSurface)) {
    return {.shape = shape, .carry = carry, .rollsPastItsUnders = carriedOn};
  }
  const bool isRigid = std::ranges::all_of(recipe.unders, [&](Tag under) {
    return Place(under, moment).rigid && Place(under, moment).carry == carry;
  });
  return {carry == Transform{} ? recipe.old : carried, carry, isRigid};
}

Tags SurfacePlan::UndersOfRound(Tag face) const {
  const auto found = recipes_.find(face);
  if (found == recipes_.end() || !found->second.IsRound() || found->second.unders.size() != 2) {
    return {};
  }
  return found->second.unders;
}

void SurfacePlan::RollOnto(Tag round, Tag gone, Tag onto, bool behind) {
  Recipe& recipe = recipes_.at(round);
  const auto side = std::ranges::find(recipe.unders, gone);
  Require(recipe.IsRound() && side != recipe.unders.end() && !recipes_.contains(onto),
          GYX_ERROR_bad_value_c);
  Remember(onto);
  *side = onto;
  recipe.behind[side - recipe.unders.begin()] = behind;
  // What was placed was placed on the old under.
  end_ = {};
  passing_.reset();
}

bool SurfacePlan::Recipe::IsRound() const {
  return change->As<GYX_FACE_change_blend_s>() && parameterType == GYX_parameter_none_c &&
         corners.empty();
}

std::optional<Tag> SurfacePlan::SmallerRoundAcrossARidge(const Recipe& recipe) const {
  if (!recipe.IsRound() || recipe.parameters.front() != recipe.parameters.back()) {
    return std::nullopt;
  }
  for (Tag under : recipe.unders) {
    const auto found = recipes_.find(under);
    if (found == recipes_.end()) continue;
    const Recipe& other = found->second;
    if (!other.IsRound() || !std::ranges::count(other.unders, recipe.face)) continue;
    const double mine = recipe.parameters.back(), theirs = other.parameters.back();
    if (theirs < mine || (theirs == mine && IdentifierOf(recipe.face) < IdentifierOf(under))) {
      return under;
    }
  }
  return std::nullopt;
}

Placement SurfacePlan::CarriedByTheOthers(const Recipe& recipe, Tag smaller, Moment& moment) {
  Tags others = recipe.unders;
  std::erase(others, smaller);
  const Transform carry = CarryFor(recipe, others, moment);
  const bool isRigid = std::ranges::all_of(others, [&](Tag under) {
    return Place(under, moment).rigid && Place(under, moment).carry == carry;
  });
  return {{recipe.old.surface.Transformed(carry), recipe.old.sense}, carry, isRigid};
}

OrientedSurface SurfacePlan::OffsetFromReference(const Recipe& recipe, Moment& moment) {
  const auto& [data, options] = *recipe.change->As<GYX_FACE_change_offset_s>();
  const double old = unchanged_.at(options.reference_face).shape.Project(recipe.anchor).distance;
  const std::optional<OrientedSurface> shape =
      Place(options.reference_face, moment)
          .shape.Offset(std::lerp(old, data.distance, moment.time));
  Require(shape.has_value(), GYX_ERROR_offset_failed_c);
  return options.side == GYX_offset_aligned_c ? *shape : shape->Reversed();
}

OrientedSurface SurfacePlan::BlendOrChamfer(const Recipe& recipe, const Transform& carry,
                                            Moment& moment, bool& carriedOn) {
  const bool isBlend = recipe.parameterType == GYX_parameter_none_c;
  const std::optional<Tube> tube = isBlend ? TubeOf(recipe.old.surface) : std::nullopt;
  const Vec3 centre = tube ? tube->CentreNear(recipe.anchor) : recipe.anchor;
  const auto oldNormal = [&](int side) {
    return NormalOf(unchanged_.at(recipe.unders[side]).shape, centre);
  };
  BlendSite site{carry.Point(centre), carry.Direction(Cross(oldNormal(0), oldNormal(1)))};

  std::vector<Under> unders;
  double travel = Distance(site.centre, centre) + recipe.parameters[0];
  for (std::size_t side = 0; side < recipe.unders.size(); ++side) {
    unders.push_back({Place(recipe.unders[side], moment).shape, recipe.behind[side]});
    travel += std::abs(unders.back().shape.Project(centre).distance);
  }
  site.region = recipe.bounds.Inflated(recipe.bounds.Diagonal() / 2 + travel);
  for (const Vec3& corner : recipe.roundCorners) site.corners.push_back(carry.Point(corner));
  if (isBlend) {
    return BlendSurface(unders, std::lerp(recipe.parameters[0], recipe.parameters[1], moment.time),
                        site, &carriedOn);
  }
  return ChamferSurface(unders[0], unders[1], recipe.parameterType,
                        {recipe.parameters[0], recipe.parameters[1]}, site);
}

// The triangle between the points where each two of the chamfers meet on a face.
OrientedSurface SurfacePlan::VertexChamfer(const Recipe& recipe, const Transform& carry,
                                           Moment& moment) {
  std::vector<Vec3> points;
  for (std::size_t i = 0; i < recipe.corners.size(); ++i) {
    PointConditions conditions;
    for (Tag face : recipe.cornerFaces[i])
      conditions.surfaces.push_back(Place(face, moment).shape.surface);
    const std::optional<Vec3> point = conditions.SolveNear(carry.Point(recipe.corners[i]));
    Require(point.has_value(), GYX_ERROR_blend_failed_c);
    points.push_back(*point);
  }
  const Vec3 normal = Cross(points[1] - points[0], points[2] - points[0]);
  Require(Length(normal) > Square(kLinearTolerance), GYX_ERROR_blend_failed_c);
  return Facing(Plane{Frame::About(points[0], normal)}, points[0],
                carry.Direction(NormalOf(recipe.old, recipe.anchor)));
}

}  // namespace gyx
