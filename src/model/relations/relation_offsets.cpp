// Offset relations in the toolkit's terms: whether the normals are opposed or aligned, and on which
// side each entity lies of the other.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "foundation/line_plane_geometry.h"
#include "gyx/types.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {
namespace {

// The size of the kernel's modelling space: a probe of this length crosses any model.
constexpr double kProbeLength = LinearTolerance / AngularTolerance;

// Whether the side points the way that its geometry does. Nothing for a face without a surface.
std::optional<bool> AgreesWithGeometry(const SLBUtils& utils, OffsetSide side) {
  // A face takes its direction from the kernel and the sense given with it is ignored. For edges
  // and bare surfaces the given sense decides.
  if (!utils.IsFace(side.entity)) return side.sense;
  bool aligned = true;
  if (utils.GetOrientedGeometry(side.entity, aligned) == kNullTag) return std::nullopt;
  return aligned;
}

// For geometries whose own normals point the same way, with the second on the side of the first
// that they point to, or on the other.
OffsetOrientation OrientNested(bool firstAgrees, bool secondAgrees, bool secondIsOutside,
                               double distance) {
  // Take two cylinders whose sides both agree with their geometry, the second being the larger.
  // The second is then in front of the first, and the first is behind the second. Reverse the
  // second side and each lies in front of the other, so the two face each other.
  return {.frontOfFirst = firstAgrees == secondIsOutside,
          .frontOfSecond = secondAgrees != secondIsOutside,
          .distance = distance};
}

bool OrientNestedSurfaces(OffsetSide first, OffsetSide second, bool secondIsOutside,
                          double distance, OffsetOrientation& orientation) {
  const SLBUtils utils;
  const std::optional<bool> firstAgrees = AgreesWithGeometry(utils, first);
  const std::optional<bool> secondAgrees = AgreesWithGeometry(utils, second);
  // On failure the orientation is left as it was.
  if (!firstAgrees || !secondAgrees) return false;
  orientation = OrientNested(*firstAgrees, *secondAgrees, secondIsOutside, distance);
  return true;
}

void SwapSides(OffsetOrientation& orientation) {
  // The distance does not depend on which side comes first, so it stays.
  std::swap(orientation.frontOfFirst, orientation.frontOfSecond);
}

Dir NormalAt(const SLBUtils& utils, OffsetSide side, const Vec& point) {
  const Dir normal = utils.FaceGetCurvature(side.entity, point, Xform::Identity());
  // The sense turns the normal of a bare surface alone. For a face it is ignored, as in
  // AgreesWithGeometry, so that both ways of measuring treat a face alike.
  return side.sense || utils.IsFace(side.entity) ? normal : -normal;
}

// Where a line meets a surface, as near as can be to the line's own point.
std::optional<Vec> NearestHit(const SLBUtils& utils, const Vec& point, const Dir& direction,
                              Tag surface) {
  const TemporaryGeometry line(EntityClass::kLine, point, direction);
  int count = 0;
  std::vector<Vec> hits;
  std::vector<SLB_uv_s> parameters;
  if (line.GetTag() == kNullTag ||
      !utils.SurfIntersectCurve(line.GetTag(), surface, {-kProbeLength / 2, kProbeLength / 2},
                                count, hits, parameters) ||
      hits.empty()) {
    return std::nullopt;
  }
  return std::ranges::min(hits, {}, [&](const Vec& hit) { return hit.DistanceTo(point); });
}

// Nothing when the two geometries offer no short cut; else whether it worked.
std::optional<bool> OrientByGeometry(Interaction* interaction, OffsetSide first, OffsetSide second,
                                     OffsetOrientation& orientation) {
  const SLBUtils utils;
  const EntityClass shared = utils.GetGeometricClass(first.entity);
  // Lines and circles are compared as profile edges, and curved analytic surfaces of one class by
  // their radii. Planes have no radius to compare, so they are left to brute force, as are
  // non-analytic surfaces of the same class.
  if (shared == utils.GetGeometricClass(second.entity)) {
    if (shared == EntityClass::kLine || shared == EntityClass::kCircle) {
      return Relation::ComputeProfileEdgeOrientationAndDistanceForOffset(interaction, first, second,
                                                                         shared, orientation);
    }
    if (!IsAnalyticSurfaceClass(shared) || shared == EntityClass::kPlane) return std::nullopt;
    return Relation::ComputeFaceOrientationAndDistanceForAxialFaces(first, second, shared,
                                                                    orientation);
  }

  double offset = 0.0;
  // Two different classes may still be a surface and its offset, in either order, so both are
  // tried.
  const bool secondIsOffset = Relation::IsOffsetFaceOf(first.entity, second.entity, offset);
  if (!secondIsOffset && !Relation::IsOffsetFaceOf(second.entity, first.entity, offset)) {
    return std::nullopt;
  }
  // The calculation wants the base surface first. The sides are exchanged for it, and the result
  // is turned back below to suit the caller's order.
  if (!secondIsOffset) std::swap(first, second);
  const bool done =
      Relation::ComputeFaceOrientationForOffsetFaces(first, second, offset, orientation);
  if (!secondIsOffset) SwapSides(orientation);
  return done;
}

bool OrientByBruteForce(OffsetSide first, OffsetSide second, OffsetOrientation& orientation,
                        bool& aligned) {
  if (Relation::ComputeFaceOrientationAndDistanceByBruteForce(first, second, orientation,
                                                              aligned)) {
    return true;
  }
  const bool done =
      Relation::ComputeFaceOrientationAndDistanceByBruteForce(second, first, orientation, aligned);
  SwapSides(orientation);
  return done;
}

OffsetSide SideOf(const Relation& relation, const ReferenceBase& reference) {
  return {reference.GetEntityTag(), relation.GetReferenceSense(&reference)};
}

GYX_offset_type OffsetTypeOf(AlignmentType alignment) {
  // Everything but aligned becomes opposed, the current alignment included, so callers must deal
  // with that one before they ask.
  return alignment == AlignmentTypeAligned ? GYX_offset_aligned_c : GYX_offset_opposed_c;
}

// Without a mapping of its own, a relation pairs the edges of its loops in order.
std::vector<std::vector<Reference*>> MapEdgesInOrder(const std::vector<Loop*>& loops) {
  std::vector<std::vector<Reference*>> mapping;
  for (const Loop* loop : loops) {
    const std::vector<Reference*>& edges = loop->GetEdgeReferences();
    // The first loop sets the number of rows. Loops with edges a1, a2 and b1, b2 give the rows a1,
    // b1 and a2, b2. A loop with another number of edges makes the mapping empty, and then the
    // relation has no pairs.
    if (loop == loops.front()) mapping.resize(edges.size());
    if (edges.size() != mapping.size()) return {};
    for (std::size_t i = 0; i < edges.size(); ++i) mapping[i].push_back(edges[i]);
  }
  return mapping;
}

// For each edge, whether its loop runs the way that its curve does.
std::map<Tag, bool> FindEdgeDirections(const Interaction& interaction,
                                       const std::vector<Loop*>& loops) {
  std::map<Tag, bool> alongCurve;
  for (const Loop* loop : loops) {
    LoopTopology topology;
    ResultType result = ResultTypeOk;
    interaction.GetProfileModelUtils().ComputeLoopTopology(loop->GetEdgeReferences(), topology,
                                                           result);
    // All the loops share one map keyed by edge, so either edge of a pair can be looked up without
    // knowing its loop.
    for (const auto& entry : topology.entries) alongCurve[entry.edge] = entry.alongCurve;
  }
  return alongCurve;
}

// The order is a ranking from worst to best: GetLoopOffsetRepresentativePair picks the pair with
// the greatest value.
enum class Suitability { kZeroLength, kOtherCurve, kCircle, kLine };

Suitability SuitabilityForMeasuring(const Relation::ReferencePair& pair) {
  const SLBUtils utils;
  const Tag edge = pair.first->GetEntityTag();
  // A zero length in either edge rules the pair out. After that the curve of the first edge alone
  // decides the rank.
  if (utils.IsZeroLengthEdge(edge) || utils.IsZeroLengthEdge(pair.second->GetEntityTag())) {
    return Suitability::kZeroLength;
  }
  const EntityClass curveClass = utils.GetGeometricClass(edge);
  if (curveClass == EntityClass::kLine) return Suitability::kLine;
  return curveClass == EntityClass::kCircle ? Suitability::kCircle : Suitability::kOtherCurve;
}

}  // namespace

// ---- Measuring two entities

bool Relation::ComputeGYXAlignmentAndValueForGivenEntities(Interaction* interaction,
                                                           OffsetSide first, OffsetSide second,
                                                           OffsetMeasurement& measurement) {
  // The geometry is tried first, since it gives an answer from the definitions of the two
  // entities. The probe is used when the geometry offers no short cut, but not when a short cut
  // was found and failed.
  measurement = {};
  OffsetOrientation& orientation = measurement.orientation;
  bool aligned = false;
  if (const std::optional<bool> done = OrientByGeometry(interaction, first, second, orientation)) {
    if (!*done) return false;
    // If one entity is in front and the other behind, both normals point the same way. If both are
    // in front or both behind, the normals are opposed.
    aligned = orientation.frontOfFirst != orientation.frontOfSecond;
  } else {
    measurement.usedBruteForce = true;
    if (!OrientByBruteForce(first, second, orientation, aligned)) return false;
  }
  // The helpers may return a negative distance, such as a difference of radii, so the sign is
  // dropped here and set again from the sides.
  const double distance = std::abs(orientation.distance);
  measurement.type = aligned ? GYX_offset_aligned_c : GYX_offset_opposed_c;
  // For aligned normals the value is positive when the second entity is in front of the first. For
  // opposed ones it is positive when each is behind the other. Two faces 5 apart that look at each
  // other therefore give -5, and two that look away from each other give 5.
  measurement.value = aligned == orientation.frontOfFirst ? distance : -distance;
  return true;
}

bool Relation::ComputeFaceOrientationAndDistanceForAxialFaces(OffsetSide first, OffsetSide second,
                                                              EntityClass surfaceClass,
                                                              OffsetOrientation& orientation) {
  const SLBUtils utils;
  const bool isTorus = surfaceClass == EntityClass::kTorus;
  Vec position;
  // The angle stays zero for everything but cones, which makes the cosine below 1 and leaves the
  // difference of radii unchanged.
  double halfAngle = 0.0;
  const auto radiusOf = [&](Tag entity) {
    double radius = 0.0;
    double minorRadius = 0.0;
    utils.GetGeometryData(entity, {.radius = &radius, .minorRadius = &minorRadius});
    // For a torus the offset changes the radius of the tube, not that of the ring.
    return isTorus ? minorRadius : radius;
  };
  const double firstRadius = radiusOf(first.entity);
  double secondRadius = radiusOf(second.entity);
  // The radius of a cone depends on where it is taken, and each cone may give it at a different
  // place. Both are therefore compared at the position of the first.
  if (surfaceClass == EntityClass::kCone) {
    utils.GetGeometryData(first.entity, {.position = &position, .halfAngle = &halfAngle});
    utils.ConeGetRadiusAtPoint(second.entity, position, secondRadius);
  }
  // The cosine turns the difference of radii into the distance square to the surfaces: cones with
  // a half angle of 60 degrees and radii of 10 and 12 are 1 apart. For cylinders with radii of 10
  // and 15 the result is -5, and the caller uses its size.
  return OrientNestedSurfaces(first, second, secondRadius > firstRadius,
                              std::cos(halfAngle) * (firstRadius - secondRadius), orientation);
}

bool Relation::ComputeProfileEdgeOrientationAndDistanceForOffset(Interaction* interaction,
                                                                 OffsetSide first,
                                                                 OffsetSide second,
                                                                 EntityClass curveClass,
                                                                 OffsetOrientation& orientation) {
  struct Curve {
    Profile* profile = nullptr;
    Vec position;
    Dir direction;
    double radius = 0.0;

    // A line's front is on its right, seen from above the profile's plane.
    Vec Front(bool sense) const {
      // With a direction along x and a plane normal along z, the cross product points along -y,
      // which is the right-hand side. A false sense turns the front to +y.
      return Vec(sense ? direction : -direction).Cross(profile->GetPlaneNormal());
    }
  };
  const auto read = [&](Tag edge, Curve& curve) {
    interaction->GetSLBUtils().GetGeometryData(
        edge,
        {.position = &curve.position, .direction = &curve.direction, .radius = &curve.radius});
    // The edge must belong to a profile, whose plane normal is needed to tell the front of a line.
    return interaction->IsProfileEntity(edge, &curve.profile);
  };
  Curve a;
  Curve b;
  if (!read(first.entity, a) || !read(second.entity, b)) return false;

  if (curveClass == EntityClass::kCircle) {
    // The circles are taken to be concentric: the larger is the outer one, and the centres are not
    // compared. Radii of 4 and 6 put the second outside at a distance of -2, whose sign the caller
    // drops.
    orientation = OrientNested(first.sense, second.sense, b.radius > a.radius, a.radius - b.radius);
  } else if (curveClass == EntityClass::kLine) {
    // Each side is judged by the vector to a point on the other line. For parallel lines the
    // choice of that point does not change the sign.
    orientation = {
        .frontOfFirst = (b.position - a.position).Dot(a.Front(first.sense)) > 0.0,
        .frontOfSecond = (a.position - b.position).Dot(b.Front(second.sense)) > 0.0,
        .distance = DistanceBetweenLines(a.position, a.direction, b.position, b.direction)};
  }
  return true;
}

bool Relation::ComputeFaceOrientationForOffsetFaces(OffsetSide first, OffsetSide second,
                                                    double offset, OffsetOrientation& orientation) {
  // The second must be the offset of the first. A positive offset puts it on the side that the
  // surface normal of the first points to. With -3 and both sides agreeing, the second is behind
  // the first and the first in front of the second.
  return OrientNestedSurfaces(first, second, IsLinearPositive(offset), offset, orientation);
}

bool Relation::ComputeFaceOrientationAndDistanceByBruteForce(OffsetSide first, OffsetSide second,
                                                             OffsetOrientation& orientation,
                                                             bool& normalsAligned) {
  const SLBUtils utils;
  const Tag surface = utils.GetGeometry(first.entity);
  SLB_uvbox_s box;
  Vec start;
  if (!utils.SurfGetUVBox(surface, box) ||
      !utils.SurfEvalPoint(surface, {(box.u.low + box.u.high) / 2, (box.v.low + box.v.high) / 2},
                           start)) {
    return false;
  }
  const Dir firstNormal = NormalAt(utils, first, start);
  // The line is met with the whole surface of the second side, so the two faces do not need to
  // overlap.
  const std::optional<Vec> end =
      NearestHit(utils, start, firstNormal, utils.GetGeometry(second.entity));
  if (!end) return false;

  const Dir secondNormal = NormalAt(utils, second, *end);
  // If the surfaces touch at the start point, both products are zero and neither side counts as in
  // front. The sides then say nothing about the normals, which is why these are compared directly
  // below. The distance holds at this one point.
  orientation = {.frontOfFirst = firstNormal.Dot(*end - start) > 0.0,
                 .frontOfSecond = secondNormal.Dot(start - *end) > 0.0,
                 .distance = start.DistanceTo(*end)};
  normalsAligned = firstNormal.Dot(secondNormal) > 0.0;
  return true;
}

bool Relation::IsOffsetFaceOf(Tag first, Tag second, double& offset) {
  const SLBUtils utils;
  // An offset surface is not accepted as the base, so for two offset surfaces the answer is false
  // in either order.
  if (utils.GetGeometricClass(first) == EntityClass::kOffsetSurface ||
      utils.GetGeometricClass(second) != EntityClass::kOffsetSurface) {
    return false;
  }
  const Tag surface = utils.GetGeometry(first);
  Tag base = kNullTag;
  double distance = 0.0;
  if (!utils.OffsetGetBase(utils.GetGeometry(second), base, &distance) ||
      (base != surface && !utils.GeomIsCoincidentTags(base, surface))) {
    return false;
  }
  // The caller's offset is written on success alone, so a failed first try does not disturb a
  // second one with the faces exchanged.
  offset = distance;
  return true;
}

bool Relation::ConvertOffsetToOtherPairOfCoiFaces(Interaction* interaction,
                                                  const std::pair<OffsetSide, OffsetSide>& from,
                                                  const std::pair<OffsetSide, OffsetSide>& to,
                                                  AlignmentType alignment, double value,
                                                  AlignmentType& newAlignment, double& newValue) {
  OffsetMeasurement source;
  OffsetMeasurement target;
  // Both pairs are measured for their types, to learn whether the normals are related differently
  // in the new pair. The measured distances are not used.
  if (!ComputeGYXAlignmentAndValueForGivenEntities(interaction, from.first, from.second, source) ||
      !ComputeGYXAlignmentAndValueForGivenEntities(interaction, to.first, to.second, target)) {
    return false;
  }
  if (source.type == target.type) {
    newAlignment = alignment;
  } else if (alignment == AlignmentTypeCurrent) {
    return true;
  } else {
    // The new pair has one normal turned the other way compared with the old one, so aligned and
    // opposed change places.
    newAlignment = alignment == AlignmentTypeAligned ? AlignmentTypeOpposed : AlignmentTypeAligned;
  }
  newValue = target.type == GYX_offset_aligned_c ? value : -value;
  return true;
}

// ---- The relation's own offset

bool Relation::ComputeGYXAlignmentAndValue(GYX_offset_type& type, double& value) const {
  // When this fails the value is zero and the type is left as the caller had it.
  value = 0.0;
  if (fields_.type != RelationTypeOffset || GetNumReferences() < 2) return false;

  std::pair<const ReferenceBase*, const ReferenceBase*> pair = {GetReference(0), GetReference(1)};
  OffsetSide first = SideOf(*this, *pair.first);
  OffsetSide second = SideOf(*this, *pair.second);
  if (!pair.first->IsFEVGReference() || !pair.second->IsFEVGReference()) {
    // A loop has no single entity to measure, so a pair of its edges stands in. A relation that
    // mixes a loop with something else gets no pair, and the method fails.
    pair = GetLoopOffsetRepresentativePair();
    if (!pair.first) return false;
    first.entity = pair.first->GetEntityTag();
    second.entity = pair.second->GetEntityTag();
  }

  OffsetMeasurement measurement;
  if (!ComputeGYXAlignmentAndValueForGivenEntities(GetInteraction(), first, second, measurement)) {
    return false;
  }
  type = measurement.type;
  value = measurement.value;
  return true;
}

bool Relation::GetOrCalculateGYXAlignmentAndOffsetValues(GYX_offset_type& type, double& firstValue,
                                                         double& secondValue, Tag firstFace,
                                                         Tag secondFace) const {
  if (fields_.type != RelationTypeOffset) return false;

  double value = fields_.value;
  // An alignment that is set gives the type directly, and the stored value is used with its sign.
  // Otherwise the geometry must be measured to find the type and the side, while the size still
  // comes from the stored value.
  if (fields_.alignment != AlignmentTypeCurrent && !IsBetweenEquivalenceClasses()) {
    type = OffsetTypeOf(fields_.alignment);
  } else {
    OffsetMeasurement measured;
    // If either face is given, the two are measured in place of the relation's own references.
    const bool done = firstFace != kNullTag || secondFace != kNullTag
                          ? ComputeGYXAlignmentAndValueForGivenEntities(
                                GetInteraction(), {firstFace}, {secondFace}, measured)
                          : ComputeGYXAlignmentAndValue(measured.type, measured.value);
    if (!done) return false;
    type = measured.type;
    // A value that is being dragged may pass through zero, and so keeps its own sign too.
    const OperationsManager* operations = GetInteraction()->GetOperationsManager();
    // With a stored value of -4 and a negative measurement, the size 4 is taken and then negated
    // to give -4. During a drag a stored -1 keeps its sign, so the same measurement turns it into
    // 1.
    if (!operations || !operations->IsMatchedByEvaluateOperation(this)) value = std::abs(value);
    if (measured.value < 0.0) value = -value;
  }
  firstValue = value;
  // The second value is the offset as the other side sees it. With aligned normals, what is 5 in
  // front of the first has the first 5 behind it, so the values are 5 and -5. With opposed normals
  // both sides see the same sign.
  secondValue = type == GYX_offset_aligned_c ? -value : value;
  return true;
}

// ---- Validation

bool Relation::ValidateNonAnalyticOffsetRelation() const {
  GYX_offset_type type{};
  double measured = 0.0;
  // Failing to measure means not valid, with no separate answer for it.
  if (!ComputeGYXAlignmentAndValue(type, measured)) return false;

  const double value = fields_.value;
  const bool isCurrent = fields_.alignment == AlignmentTypeCurrent;
  const bool agrees =
      isCurrent ? IsLinearEqual(std::abs(measured), std::abs(value))
                : type == OffsetTypeOf(fields_.alignment) && IsLinearEqual(measured, value);
  if (!agrees) return false;

  // That was the distance at one point. It holds everywhere if one surface is the other's offset.
  const OffsetSide first = SideOf(*this, *GetReference(0));
  const Tag second = GetReference(1)->GetEntityTag();
  // Both orders are tried, as either surface may be built on the other. The offset itself is not
  // looked at, since the measured distance has already been compared with the value.
  if (double offset; IsOffsetFaceOf(first.entity, second, offset) ||
                     IsOffsetFaceOf(second, first.entity, offset)) {
    return true;
  }
  const auto matches = [&](double offset) {
    return BuildTheoreticalOffsetAndCompareToCurrentOffset(first.entity, second, offset);
  };
  // The side is not known here, so an offset surface on either side will do.
  if (isCurrent) return matches(value) || matches(-value);

  // This gives the distance in front of the first side. Faces that look at each other 5 apart have
  // the value -5, which becomes 5.
  const double inFront = type == GYX_offset_aligned_c ? value : -value;
  // The kernel offsets along the normal of the surface, so the sign turns when the first face runs
  // against its surface. A face for which that cannot be told is taken to agree.
  return matches(AgreesWithGeometry(SLBUtils(), first).value_or(true) ? inFront : -inFront);
}

bool Relation::BuildTheoreticalOffsetAndCompareToCurrentOffset(Tag first, Tag second,
                                                               double offset) {
  const SLBUtils utils;
  const TemporaryEntity expected(utils.OffsetSurfAskOrCreate(first, offset));
  const Tag actual = utils.GetGeometry(second);
  // The cheaper answer comes first: unless the expected surface exists and has the same geometry
  // as the actual one, the corners are not compared.
  if (expected.GetTag() == kNullTag || !utils.GeomIsCoincidentTags(expected.GetTag(), actual)) {
    return false;
  }

  std::vector<Vec> expectedCorners;
  std::vector<Vec> actualCorners;
  utils.SurfGetUVBoxCornerPoints(expected.GetTag(), expectedCorners);
  utils.SurfGetUVBoxCornerPoints(actual, actualCorners);
  // The corners are matched in any order, because the two surfaces may run their parameters in
  // different directions.
  return std::ranges::all_of(expectedCorners, [&](const Vec& a) {
    return std::ranges::any_of(actualCorners, [&](const Vec& b) {
      return IsLinearEqual(a.x, b.x) && IsLinearEqual(a.y, b.y) && IsLinearEqual(a.z, b.z);
    });
  });
}

// ---- Offsets between loops

bool Relation::IsLoopOffsetRelation(std::vector<Loop*>* loops) const {
  if (fields_.type != RelationTypeOffset ||
      !std::ranges::all_of(fields_.references, &ReferenceBase::IsLoopReference)) {
    return false;
  }
  // A caller that passes null wants the answer without the loops.
  if (!loops) return true;
  loops->clear();
  for (const ReferenceBase* reference : fields_.references) {
    // The cast rests on the check above that each reference is a loop reference. The object itself
    // may be null, and callers must look for that.
    loops->push_back(static_cast<Loop*>(reference->GetReferencedObject()));
  }
  return true;
}

bool Relation::GetLoopOffsetReferencePairs(std::vector<ReferencePair>& pairs,
                                           std::vector<SensePair>* senses) const {
  // Both lists are emptied first, so a relation that is not a loop offset leaves nothing from an
  // earlier call.
  pairs.clear();
  if (senses) senses->clear();
  std::vector<Loop*> loops;
  if (!IsLoopOffsetRelation(&loops) || std::ranges::count(loops, nullptr) > 0) return false;

  const auto& mapping = fields_.loopEdgeMapping;
  // The choice between the two mappings yields a temporary copy, which lives until the loop over
  // it ends.
  for (const std::vector<Reference*>& edges : mapping.empty() ? MapEdgesInOrder(loops) : mapping) {
    // The first edge of a row is paired with each of the others: a, b, c gives a with b and a with
    // c. A row that has lost edges until one is left gives no pair.
    for (std::size_t i = 1; i < edges.size(); ++i) pairs.emplace_back(edges[0], edges[i]);
  }
  if (senses) {
    std::map<Tag, bool> alongCurve = FindEdgeDirections(*GetInteraction(), loops);
    // The sense of the first loop serves for all the pairs; the other loops are taken to have the
    // opposite one.
    const bool sense = GetReferenceSense(GetReference(0));
    for (const auto& [first, second] : pairs) {
      // If the sense is true and both edges run along their curves, the first edge gets true and
      // the second false. The entries are added in the order of the pairs, so both lists share
      // their indices.
      senses->emplace_back(alongCurve[first->GetEntityTag()] == sense,
                           alongCurve[second->GetEntityTag()] != sense);
    }
  }
  return !pairs.empty();
}

Relation::ReferencePair Relation::GetLoopOffsetRepresentativePair(SensePair* senses) const {
  std::vector<ReferencePair> pairs;
  std::vector<SensePair> allSenses;
  // The senses need the topology of each loop, so they are worked out when the caller asks for
  // them and not otherwise.
  if (!GetLoopOffsetReferencePairs(pairs, senses ? &allSenses : nullptr)) return {};

  // Success above means that there is at least one pair, so the result can be dereferenced. Among
  // equals the first pair is taken.
  const auto best = std::ranges::max_element(pairs, {}, SuitabilityForMeasuring);
  // If even the best pair has an edge without length, they all do, and there is nothing to
  // measure.
  if (SuitabilityForMeasuring(*best) == Suitability::kZeroLength) return {};
  if (senses) *senses = allSenses[best - pairs.begin()];
  return *best;
}

}  // namespace ZELMOUNIT017
