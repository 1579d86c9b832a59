#pragma once

// Groups entities into relation classes (all on one plane, all on one axis, all axes in one plane
// square to a coplaxis plane) and turns each class into a minimal set of found relations.
//
// Planes and tori join coplanar classes; cylinders, cones, tori and circles join concentric
// classes and, for every coplaxis plane of the find options, coplaxis classes. A pair with an
// instance also takes part once without it, so that a class can hold the part's own geometry.
// Classes are tried in the order they were made, and a candidate joins the first that accepts
// it, so the result follows the order of the pairs given.

#include <memory>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class FoundRelationDataArray;
class GeometricFindOptions;
class Interaction;
class RelationClass;
class RelationFinderInfo;

using RelationClasses = std::vector<std::unique_ptr<RelationClass>>;

// Made on the stack for one use.
class RelationClassFinder {
 public:
  explicit RelationClassFinder(Interaction* interaction) : interaction_(interaction) {}

  // Builds the classes of the pairs, generates each class's minimal relation set into `found`
  // and moves the accepted records into the info's array. 0, or 91 after an abort; the classes
  // are gone in both cases.
  ResultType FindEquivalentRelationsWithin(int level, const std::vector<RefDefPair>& pairs,
                                           RelationFinderInfo& info, FoundRelationDataArray& found);
  // Appends the classes of more than one member: coplanar, then concentric, then coplaxis ones.
  // 0, or 91 after an abort; the classes made until then are handed out all the same.
  ResultType FindRelationClassesWithin(int level, const std::vector<RefDefPair>& pairs,
                                       RelationClasses& classes);

  // ---- Steps

  // The coplaxis references of the options, each also without instance when its entity lies on
  // a body; no pair twice.
  void CollectCoplaxisPlanes(const GeometricFindOptions& options,
                             std::vector<RefDefPair>& planes) const;
  // Splits the wanted pairs by geometry class; no pair twice.
  void SortCandidates(const std::vector<RefDefPair>& pairs, const GeometricFindOptions& options,
                      std::vector<RefDefPair>& planar, std::vector<RefDefPair>& concentricAxial,
                      std::vector<RefDefPair>& coplaxisAxial) const;
  // True when a class already holds the pair or the first class that accepts it took it.
  bool AddToExistingClass(const RefDefPair& pair, RelationClasses& classes) const;
  // Keeps only the coplaxis classes of more than one member. Returns 0.
  int FindCoplaxisClasses(int level, const std::vector<RefDefPair>& planes,
                          const std::vector<RefDefPair>& axes, RelationClasses& classes) const;
  // An axis parallel to the plane's normal is set aside: it founds no class of its own, and later
  // joins every class that accepts it.
  void AddAxisToCoplaxisClasses(int level, const RefDefPair& axis, const RefDefPair& plane,
                                const Dir& planeNormal, RelationClasses& classes,
                                std::vector<RefDefPair>& setAside) const;

 private:
  Interaction* interaction_;
};

}  // namespace ZELMOUNIT017
