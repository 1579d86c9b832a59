// Recording the accepted matches of a clone search. Matches are grouped by the analytic faces that
// border them; within a group a swept sample's clones keep the reference member's signed
// distance from the shared face, and a reversible sample's clones that face the other way are
// turned round.

#include <cmath>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_data_unit.h"
#include "features/clones/clone_group_normalisation.h"
#include "features/clones/clone_sample_feature.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

using enum EntityClass;

// Stands for the sample itself wherever a match index is expected. Matches are numbered from 0, so
// -1 cannot collide with one, but it must be turned aside before it indexes faceMaps or
// transforms.
constexpr int kSampleIndex = -1;

bool IsRevolution(EntityClass geometryClass) {
  return geometryClass == kCylinder || geometryClass == kCone || geometryClass == kTorus;
}

// The shared face as one member of a group sees it, in the common frame.
struct FaceGeometry {
  EntityClass geometryClass = kNone;
  Vec position;
  Dir axis;
  double radius = 0.0;
};

FaceGeometry GeometryOf(const CloneSampleFeature& sample, const CloneEntityPair& face) {
  FaceGeometry geometry;
  geometry.geometryClass = sample.GetBodyInstanceManager().GetGlobalGeometryData(
      face,
      {.position = &geometry.position, .direction = &geometry.axis, .radius = &geometry.radius});
  return geometry;
}

// The candidate origin and z axis of a match; the sample's own for the sample.
void CandidateFrame(const CloneSampleFeature& sample, const Xform& transform, Vec& origin, Dir& z) {
  sample.GetCandidateOrigin(transform, origin);
  sample.GetCandidateZDirection(transform, z);
}

const Xform& TransformOf(const std::vector<Xform>& transforms, int index) {
  return index == kSampleIndex ? Xform::Identity() : transforms[index];
}

// Signed distance along z from where the line through the origin along z meets the plane.
double DistanceFromPlane(const Vec& origin, const Dir& z, const Vec& planePoint,
                         const Dir& normal) {
  // The distance runs along z, not along the plane normal, and its sign follows z. For the plane z
  // = 0 and origin (0, 0, 5), direction (0, 0, 1) gives 5 and (0, 0, -1) gives -5.
  Vec meeting;
  if (!IntersectLineWithPlane(origin, z, planePoint, normal, &meeting)) return 0.0;
  return (origin - meeting).Dot(z);
}

// The group entry with the most members; ties go to the greater kernel identifier, then the
// greater instance index.
CloneNeighbourFaceMap::const_iterator LeadingEntry(const CloneNeighbourFaceMap& neighbours) {
  const SLBUtils utils;
  // The map must not be empty, since std::next steps past the first entry; the grouping loop
  // checks this before calling.
  auto leading = neighbours.begin();
  for (auto entry = std::next(leading); entry != neighbours.end(); ++entry) {
    const std::size_t size = entry->second.size();
    const std::size_t best = leading->second.size();
    if (size != best) {
      if (size > best) leading = entry;
      continue;
    }
    const int id = utils.EntityGetIdentifier(entry->first.first);
    const int bestId = utils.EntityGetIdentifier(leading->first.first);
    if (id > bestId || (id == bestId && entry->first.second > leading->first.second)) {
      leading = entry;
    }
  }
  return leading;
}

}  // namespace

void CloneFeatureFinder::AddCloneFeaturesForMatches(Interaction& interaction,
                                                    const CloneSampleFeature& sample,
                                                    const std::vector<CloneFaceMap>& faceMaps,
                                                    const std::vector<Xform>& transforms,
                                                    CloneFeatureFinder& receiver,
                                                    ResultType result) {
  const int count = static_cast<int>(faceMaps.size());
  std::vector<CloneMatchGroup> groups;
  if (!sample.GetCloneCouldBeNormalised()) {
    CloneMatchGroup all;
    for (int i = 0; i < count; ++i) all.indices.insert(i);
    groups.push_back(std::move(all));
  } else {
    CloneNeighbourFaceMap neighbours;
    MapNeighbourFacesToMatches(interaction, sample, faceMaps, neighbours);
    std::set<int> grouped;
    GroupMatchesByNeighbourFaces(count, neighbours, groups, grouped);
    // Starts at the sample's -1, so that it too gets a group of its own when it is still
    // ungrouped. A match in such a group has no shared face and is recorded unnormalised.
    for (int i = kSampleIndex; i < count; ++i) {
      if (!grouped.contains(i)) groups.push_back({.indices = {i}});
    }
  }
  for (const CloneMatchGroup& group : groups) {
    CloneGroupNormalisation normalisation;
    AddCloneFeaturesForGroup(normalisation, sample, faceMaps, transforms, group, receiver, result);
    if (result != ResultTypeOk) break;
  }
}

void CloneFeatureFinder::MapNeighbourFacesToMatches(Interaction& interaction,
                                                    const CloneSampleFeature& sample,
                                                    const std::vector<CloneFaceMap>& faceMaps,
                                                    CloneNeighbourFaceMap& neighbours) {
  std::vector<CloneEntityPair> faces;
  sample.GetSampleNeighbourFaces(interaction, faces);
  AddNeighbourFacesOfMatch(faces, kSampleIndex, neighbours);
  for (std::size_t i = 0; i < faceMaps.size(); ++i) {
    // GetCandidateNeighbourFaces appends without clearing, so faces left from the previous match
    // would be credited to this one.
    faces.clear();
    sample.GetCandidateNeighbourFaces(interaction, faceMaps[i], faces);
    AddNeighbourFacesOfMatch(faces, static_cast<int>(i), neighbours);
  }
}

void CloneFeatureFinder::AddNeighbourFacesOfMatch(const std::vector<CloneEntityPair>& faces,
                                                  int match, CloneNeighbourFaceMap& neighbours) {
  const SLBUtils utils;
  for (const CloneEntityPair& face : faces) {
    // Other surfaces are left out, as the normalisation measures from a position and axis. The
    // index set absorbs a face that is listed twice for one match.
    if (IsAnalyticSurfaceClass(utils.GetGeometricClass(face.first))) neighbours[face].insert(match);
  }
}

// Greedy grouping: the face bordered by the most ungrouped members takes them, then the rest is
// counted again. With face A bordering {-1, 0, 1} and B bordering {1, 2}, A forms the group {-1,
// 0, 1} and leaves B with {2} for the next. A match therefore joins at most one group.
void CloneFeatureFinder::GroupMatchesByNeighbourFaces(int matchCount,
                                                      const CloneNeighbourFaceMap& neighbours,
                                                      std::vector<CloneMatchGroup>& groups,
                                                      std::set<int>& grouped) {
  groups.clear();
  CloneNeighbourFaceMap remaining = neighbours;
  // There are matchCount + 1 members, counting the sample, hence <=: three matches allow four
  // grouped indices. Faces emptied by a round are erased, so the leading face has an index to take
  // and the loop ends.
  while (static_cast<int>(grouped.size()) <= matchCount && !remaining.empty()) {
    const Tag leadingFace = LeadingEntry(remaining)->first.first;
    CloneMatchGroup group;
    std::set<int> taken;
    // The same face in every placement joins the group: an assembly's instances share it.
    for (const auto& [face, indices] : remaining) {
      if (face.first != leadingFace) continue;
      group.sharedFaces.insert(face);
      for (int index : indices) {
        if (!taken.insert(index).second) continue;
        group.indices.insert(index);
        group.faceOfIndex[index] = face;
      }
    }
    if (!group.sharedFaces.empty()) groups.push_back(std::move(group));
    // Must come before the removal below, which empties taken.
    grouped.insert(taken.begin(), taken.end());
    if (RemoveMatchesFromNeighbourFaceMap(remaining, taken)) break;
  }
}

// Takes the indices out of each face's set and erases faces left with none, so that the next
// round's sizes count ungrouped members. It also clears the caller's index set, and returns true
// once no face is left.
bool RemoveMatchesFromNeighbourFaceMap(CloneNeighbourFaceMap& neighbours, std::set<int>& indices) {
  for (auto entry = neighbours.begin(); entry != neighbours.end();) {
    for (int index : indices) entry->second.erase(index);
    entry = entry->second.empty() ? neighbours.erase(entry) : std::next(entry);
  }
  indices.clear();
  return neighbours.empty();
}

int CloneFeatureFinder::AddCloneFeaturesForGroup(CloneGroupNormalisation& normalisation,
                                                 const CloneSampleFeature& sample,
                                                 const std::vector<CloneFaceMap>& faceMaps,
                                                 const std::vector<Xform>& transforms,
                                                 const CloneMatchGroup& group,
                                                 CloneFeatureFinder& receiver, ResultType result) {
  normalisation.originNormalisable = sample.GetOriginCouldBeNormalised();
  const bool normalising = sample.GetCloneCouldBeNormalised() && !group.sharedFaces.empty();
  if (normalising) CalculateGroupNormalisation(normalisation, group, transforms, sample);
  for (int index : group.indices) {
    if (index == kSampleIndex) continue;
    // Overwrites the previous match's face data and reversal flag, so it has to run before this
    // match's record is made from them.
    if (normalising) CalculateMatchReversal(normalisation, sample, transforms, group, index);
    CloneFeatureDataUnit* record = nullptr;
    sample.CreateFeatureDataUnitForCandidate(normalising ? &normalisation : nullptr,
                                             faceMaps[index], transforms[index], &record, result);
    if (result == ResultTypeOk && record) {
      receiver.AddFoundCloneFeature(record);
    } else {
      delete record;
    }
  }
  return normalisation.kind;
}

void CloneFeatureFinder::CalculateGroupNormalisation(CloneGroupNormalisation& normalisation,
                                                     const CloneMatchGroup& group,
                                                     const std::vector<Xform>& transforms,
                                                     const CloneSampleFeature& sample) {
  // The group's first index is the reference. The sample's -1 is lower than the match indices, so
  // in ascending order the sample comes first when present and the clones are aligned with it.
  const int reference = *group.indices.begin();
  Vec o;
  Dir d;
  CandidateFrame(sample, TransformOf(transforms, reference), o, d);
  const FaceGeometry face = GeometryOf(sample, group.faceOfIndex.at(reference));
  normalisation.kind = CloneGroupNormalisation::kNone;
  normalisation.faceClass = face.geometryClass;
  normalisation.referenceRadius = face.radius;
  const EntityClass faceClass = face.geometryClass;

  const bool offAxis = IsRevolution(faceClass) && !d.IsParallel(face.axis);
  if (faceClass == kSphere || offAxis) {
    Vec locus = face.position;
    const bool located =
        faceClass == kSphere ||
        ClosestPointOnRevolutionLocus(o, faceClass, face.position, face.axis, face.radius, locus);
    const Vec v = o - locus;
    if (located && !v.IsZero()) {
      const Dir u(v);
      // a is the share of z along the radius, b its share along the tangent; the greater decides,
      // and ties go to radial. For a cylinder about (0, 0, 1) at the world origin and a clone
      // origin (5, 0, 3), u is (1, 0, 0): z = (1, 0, 0) gives a = 1, radial, distance 5; z = (0,
      // 1, 0) gives b = -1, tangential with a negative sense, distance 0.
      const double a = u.Dot(d);
      const Vec across = Vec(u).Cross(face.axis);
      const double b = across.IsZero() ? 0.0 : Dir(across).Dot(d);
      const bool radial = std::abs(b) <= std::abs(a);
      normalisation.kind =
          radial ? CloneGroupNormalisation::kRadial : CloneGroupNormalisation::kTangential;
      normalisation.positiveSense = (radial ? a : b) > 0.0;
      normalisation.referenceDistance = d.Dot(v);
    }
  }
  const bool axial = faceClass == kPlane || IsRevolution(faceClass);
  // Planes, and revolution faces not settled above, compare z with the axis. Perpendicular
  // directions stay at kNone, as the sign of their product says nothing and a line along z would
  // not cross the plane.
  if (normalisation.kind == CloneGroupNormalisation::kNone && axial &&
      !d.IsPerpendicular(face.axis)) {
    normalisation.axisAlongZ = d.Dot(face.axis) >= 0.0;
    normalisation.referenceDirection = normalisation.axisAlongZ ? face.axis : -face.axis;
    normalisation.kind = CloneGroupNormalisation::kAxial;
    if (faceClass == kPlane) {
      normalisation.referenceDistance = DistanceFromPlane(o, d, face.position, face.axis);
    }
  }
}

// Repeats the reference's measurement in the match's own frame and on its own face. If the sense
// differs from the group's, the clone faces the other way and is marked for turning, provided the
// sample is reversible.
void CloneFeatureFinder::CalculateMatchReversal(CloneGroupNormalisation& normalisation,
                                                const CloneSampleFeature& sample,
                                                const std::vector<Xform>& transforms,
                                                const CloneMatchGroup& group, int match) {
  normalisation.reverse = false;
  const FaceGeometry face = GeometryOf(sample, group.faceOfIndex.at(match));
  normalisation.facePosition = face.position;
  normalisation.faceAxis = face.axis;
  normalisation.faceRadius = face.radius;
  Vec o;
  Dir d;
  CandidateFrame(sample, transforms[match], o, d);

  bool opposite = false;
  switch (normalisation.kind) {
    case CloneGroupNormalisation::kAxial:
      opposite = (d.Dot(face.axis) >= 0.0) != normalisation.axisAlongZ;
      break;
    case CloneGroupNormalisation::kRadial:
    case CloneGroupNormalisation::kTangential: {
      Vec locus;
      if (!ClosestPointOnRevolutionLocus(o, normalisation.faceClass, face.position, face.axis,
                                         face.radius, locus)) {
        // An origin on a torus axis has no single nearest point on the circle; the clone keeps its
        // direction.
        break;
      }
      const Vec v = o - locus;
      // Left unnormalised, since its sign is what counts. The cross product keeps the factor order
      // used for the reference; swapping the factors would turn the tangential answer round.
      const double s = normalisation.kind == CloneGroupNormalisation::kRadial
                           ? v.Dot(d)
                           : v.Cross(face.axis).Dot(d);
      opposite = (s >= 0.0) != normalisation.positiveSense;
      break;
    }
    default:
      break;
  }
  if (opposite) normalisation.reverse = sample.GetIsReversible();
}

// Moves the clone's origin along its own z until its signed distance from the face equals the
// reference's: with a reference of 5 and a current distance of 3, it moves by 2. A reversal must
// already be in the transform, as it changes the z measured along.
void CloneGroupNormalisation::ApplyToTransform(const CloneSampleFeature& sample,
                                               Xform& transform) const {
  if (kind == kNone || (kind == kAxial && faceClass != kPlane)) return;
  Vec o;
  Dir d;
  CandidateFrame(sample, transform, o, d);
  double current = 0.0;
  if (kind == kAxial) {
    current = DistanceFromPlane(o, d, facePosition, faceAxis);
  } else if (kind == kRadial || kind == kTangential) {
    Vec locus;
    if (ClosestPointOnRevolutionLocus(o, faceClass, facePosition, faceAxis, referenceRadius,
                                      locus)) {
      current = (o - locus).Dot(d);
    }
  }
  // The transform runs from candidate to sample and the clone's frame comes from its inverse. So d
  // is first turned into sample coordinates, and subtracting the shift from the translation adds
  // it to the clone's origin.
  Vec shift = transform.rotation * Vec(d);
  shift *= referenceDistance - current;
  transform.translation -= shift;
}

// For a cylinder or cone the result is the foot of the perpendicular on the axis; for a torus it
// lies on the circle of the given radius about position. With a torus at the world origin about
// (0, 0, 1) and radius 10, the point (3, 0, 4) has offset (3, 0, 0) from the axis and gives (10,
// 0, 0).
bool ClosestPointOnRevolutionLocus(const Vec& point, EntityClass faceClass, const Vec& position,
                                   const Dir& axis, double radius, Vec& closest) {
  if (faceClass != kCylinder && faceClass != kCone && faceClass != kTorus) {
    ZELMO_ASSERT(false);
    closest = position;
    return true;
  }
  Vec foot;
  ProjectPointOnLine(foot, point, position, axis);
  if (faceClass != kTorus) {
    closest = foot;
    return true;
  }
  const Vec offset = point - foot;
  if (offset.IsZero()) return false;
  Vec towards = Vec(Dir(offset));
  towards *= radius;
  closest = position + towards;
  return true;
}

}  // namespace ZELMOUNIT017
