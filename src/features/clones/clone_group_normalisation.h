#pragma once

// A swept sample's matched faces do not fix a clone's origin along its z axis, nor a reversible
// one's sense. Clones (and the sample) that border one analytic face are grouped, and each clone
// of a group keeps the signed distance from that face, and the sense against it, of the group's
// reference member (its lowest match index; -1 is the sample).

#include <map>
#include <set>

#include "features/clones/clone_entity_pair.h"
#include "features/clones/clone_feature_finder.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"

struct Xform;

namespace ZELMOUNIT017 {

class CloneSampleFeature;

// Matches that border the same face; index -1 is the sample.
struct CloneMatchGroup {
  std::set<int> indices;
  CloneEntityPairSet sharedFaces;
  // The face through which each index joined.
  std::map<int, CloneEntityPair> faceOfIndex;
};

// How the clones of one group are normalised, and the face fields of the match being recorded.
class CloneGroupNormalisation {
 public:
  enum Kind { kNone = 0, kAxial = 1, kRadial = 2, kTangential = 3 };

  // Slides the candidate origin of `transform` along its z axis to the reference distance from
  // the shared face (planes only for the axial kind). Called by the sample as it records a match.
  void ApplyToTransform(const CloneSampleFeature& sample, Xform& transform) const;

  bool originNormalisable = false;
  bool reverse = false;
  int kind = kNone;
  EntityClass faceClass = EntityClass::kNone;
  double referenceDistance = 0.0;
  // Axial: the face axis turned to agree with the reference member's z axis.
  Dir referenceDirection;
  // Radial and tangential: the sign of the reference member's component.
  bool positiveSense = false;
  // Axial: whether the face axis agreed with the reference member's z axis.
  bool axisAlongZ = true;
  double referenceRadius = 0.0;
  Vec facePosition;
  Dir faceAxis;
  double faceRadius = 0.0;
};

// Removes `indices` from every entry and erases the entries left empty; true when none is left.
bool RemoveMatchesFromNeighbourFaceMap(CloneNeighbourFaceMap& neighbours, std::set<int>& indices);

// The point of the face's locus of revolution nearest `point`: its foot on the axis for a
// cylinder or cone, the point at `radius` from the centre towards it for a torus (false when the
// point lies on the axis). Any other class gives `position` (and an assertion).
bool ClosestPointOnRevolutionLocus(const Vec& point, EntityClass faceClass, const Vec& position,
                                   const Dir& axis, double radius, Vec& closest);

}  // namespace ZELMOUNIT017
