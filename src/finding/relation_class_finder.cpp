/*
 * Wanted candidate pairs are sorted into planar and axial lists, and the planar and concentric
 * lists are dealt out first-fit: a pair joins the first class that accepts it or founds a new one.
 * Coplaxis classes come last and are built separately for each reference plane, since they need a
 * plane as well as an axis. A class of one member lives on while its list is sorted, because a
 * later pair may still join it, and is dropped before the classes are handed out.
 * FindEquivalentRelationsWithin drives all this, then lets each class generate its relations and
 * feeds the accepted ones to the info between classes.
 */
#include "finding/relation_class_finder.h"

#include <set>

#include "finding/found_relation_data.h"
#include "finding/relation_class.h"
#include "finding/relation_finder_info.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// How a candidate stands to the scope rules of the classes.
struct Scope {
  bool instanceScoped = true;
  ZELMOBody body;
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
};

// The scope depends on the candidate and not on a class, so callers find it once and test it
// against many classes. The behaviour is looked up only for a candidate that is not instance
// scoped; otherwise it keeps its modelling default.
Scope FindScope(Interaction* interaction, const RefDefPair& pair) {
  Scope scope;
  scope.instanceScoped = RelationClass::IsInstanceScoped(interaction, pair, &scope.body);
  if (!scope.instanceScoped) {
    Reference::FindBehaviourForEntity(interaction, pair.entity, scope.behaviour);
  }
  return scope;
}

bool Accepts(const RelationClass& relationClass, const RefDefPair& pair, const Scope& scope) {
  return relationClass.CanAddReference(pair, scope.instanceScoped, scope.body, scope.behaviour);
}

// Moving leaves null pointers behind in `from`, so it is cleared at once. The clear also destroys
// the classes of a single member, which could give no relation.
void HandOutClassesOfSeveral(RelationClasses& from, RelationClasses& to) {
  for (std::unique_ptr<RelationClass>& relationClass : from) {
    if (relationClass->GetReferenceCount() > 1) to.push_back(std::move(relationClass));
  }
  from.clear();
}

}  // namespace

ResultType RelationClassFinder::FindEquivalentRelationsWithin(int level,
                                                              const std::vector<RefDefPair>& pairs,
                                                              RelationFinderInfo& info,
                                                              FoundRelationDataArray& found) {
  RelationClasses classes;
  ResultType result = FindRelationClassesWithin(level, pairs, classes);
  // An abort during sorting ends here: the classes handed out until then are destroyed with the
  // local vector and generate nothing.
  if (result != ResultTypeOk) return result;
  bool aborted = false;
  for (std::unique_ptr<RelationClass>& relationClass : classes) {
    if (!aborted) {
      relationClass->GenerateMinimalRelationSet(info, found);
      // This must happen before the next class runs, because GenerateMinimalRelationSet looks in
      // the info's array for relations that already stand and need no second decision.
      info.GetFoundRelationDataArray().AppendAcceptedFrom(found);
    }
    relationClass.reset();
    // The check follows the work, so the class at which an abort is reported has already delivered
    // its relations. After that the loop goes on only to release the rest.
    if (!aborted && IsAbortedAt(CodePositionMinimalRelationSet)) {
      aborted = true;
      result = ResultTypeAborted;
    }
  }
  return result;
}

ResultType RelationClassFinder::FindRelationClassesWithin(int level,
                                                          const std::vector<RefDefPair>& pairs,
                                                          RelationClasses& classes) {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  if (!options) return ResultTypeOk;
  std::vector<RefDefPair> planes;
  CollectCoplaxisPlanes(*options, planes);
  std::vector<RefDefPair> planar;
  std::vector<RefDefPair> concentricAxial;
  std::vector<RefDefPair> coplaxisAxial;
  SortCandidates(pairs, *options, planar, concentricAxial, coplaxisAxial);

  RelationClasses coplanar;
  RelationClasses concentric;
  RelationClasses coplaxis;
  const auto sortInto = [&](const std::vector<RefDefPair>& candidates, RelationClasses& into,
                            RelationType type, CodePosition position) {
    for (const RefDefPair& pair : candidates) {
      if (IsAbortedAt(position)) return false;
      if (AddToExistingClass(pair, into)) continue;
      std::unique_ptr<RelationClass> relationClass =
          RelationClass::Create(interaction_, type, level);
      relationClass->AddReference(pair);
      into.push_back(std::move(relationClass));
    }
    return true;
  };
  ResultType result = ResultTypeOk;
  // An abort among the planes skips the concentric classes too, and an abort in either step skips
  // the coplaxis ones.
  if (!sortInto(planar, coplanar, RelationTypeCoPlanar, CodePositionCoplanarClass) ||
      !sortInto(concentricAxial, concentric, RelationTypeConcentric, CodePositionConcentricClass)) {
    result = ResultTypeAborted;
  } else {
    FindCoplaxisClasses(level, planes, coplaxisAxial, coplaxis);
  }
  HandOutClassesOfSeveral(coplanar, classes);
  HandOutClassesOfSeveral(concentric, classes);
  HandOutClassesOfSeveral(coplaxis, classes);
  return result;
}

void RelationClassFinder::CollectCoplaxisPlanes(const GeometricFindOptions& options,
                                                std::vector<RefDefPair>& planes) const {
  std::set<RefDefPair, RefDefPairLessThan> seen;
  // With the references (F, I1) and (F, I2), where F lies on a body, the planes become (F, I1),
  // (F, null), (F, I2); the second (F, null) is refused by `seen`.
  const auto add = [&](const RefDefPair& pair) {
    if (seen.insert(pair).second) planes.push_back(pair);
  };
  for (const Reference* reference : options.GetCoplaxisReferences()) {
    const RefDefPair pair{reference->GetEntityTag(), reference->GetInstance()};
    add(pair);
    // The part's own plane stands for every instance of it.
    if (pair.instance && interaction_->EntityGetParentBody(pair.entity).IsNotNull()) {
      add({pair.entity, nullptr});
    }
  }
}

void RelationClassFinder::SortCandidates(const std::vector<RefDefPair>& pairs,
                                         const GeometricFindOptions& options,
                                         std::vector<RefDefPair>& planar,
                                         std::vector<RefDefPair>& concentricAxial,
                                         std::vector<RefDefPair>& coplaxisAxial) const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::set<RefDefPair, RefDefPairLessThan> seen;
  for (const RefDefPair& pair : pairs) {
    if (!seen.insert(pair).second) continue;
    if (!options.IsVirtualGeometryWanted(pair.entity, pair.instance)) continue;
    const EntityClass geometryClass = kernel.GetGeometryData(pair.entity);
    if (!options.IsGeometryTypeWanted(geometryClass)) continue;
    std::vector<RefDefPair> candidates = {pair};
    // With the pairs (E, I1), (E, I2), (E, null), the first gives the candidates (E, I1) and (E,
    // null), the second only (E, I2), and the third is skipped as seen. The added pair relies on
    // the option checks made for the pair it came from.
    if (pair.instance && seen.insert({pair.entity, nullptr}).second) {
      candidates.push_back({pair.entity, nullptr});
    }
    const auto append = [&](std::vector<RefDefPair>& to) {
      to.insert(to.end(), candidates.begin(), candidates.end());
    };
    if (RelationClass::IsCoplanarGeometryClass(geometryClass)) append(planar);
    if (RelationClass::IsConcentricGeometryClass(geometryClass)) {
      append(concentricAxial);
      append(coplaxisAxial);
    }
  }
}

bool RelationClassFinder::AddToExistingClass(const RefDefPair& pair,
                                             RelationClasses& classes) const {
  const Scope scope = FindScope(interaction_, pair);
  for (std::unique_ptr<RelationClass>& relationClass : classes) {
    if (relationClass->ContainsReference(pair)) return true;
    if (Accepts(*relationClass, pair, scope)) {
      relationClass->AddReference(pair);
      return true;
    }
  }
  return false;
}

// For each plane, the axes that are not parallel to its normal found or join classes first, and
// only then are the set-aside ones offered, when there are classes to join. Take a normal along z,
// axis A along x through the origin and axis B along z through (5, 0, 0): A founds the class on y
// = 0, and B, though it may come first in the list, joins it afterwards. If every axis is parallel
// to the normal, the plane founds no class.
int RelationClassFinder::FindCoplaxisClasses(int level, const std::vector<RefDefPair>& planes,
                                             const std::vector<RefDefPair>& axes,
                                             RelationClasses& classes) const {
  for (const RefDefPair& plane : planes) {
    Vec planePoint;
    Dir normal;
    RelationClass::GetPlacedGeometry(plane, planePoint, normal);
    std::vector<RefDefPair> setAside;
    for (const RefDefPair& axis : axes) {
      AddAxisToCoplaxisClasses(level, axis, plane, normal, classes, setAside);
    }
    for (const RefDefPair& axis : setAside) {
      const Scope scope = FindScope(interaction_, axis);
      for (std::unique_ptr<RelationClass>& relationClass : classes) {
        if (Accepts(*relationClass, axis, scope)) relationClass->AddReference(axis);
      }
    }
    // This waits until the set-aside axes have been offered, since one of them may bring a class
    // from one member to two. Surviving classes stay in the list and can take axes from later
    // planes.
    std::erase_if(classes, [](const std::unique_ptr<RelationClass>& relationClass) {
      return relationClass->GetReferenceCount() < 2;
    });
  }
  return 0;
}

void RelationClassFinder::AddAxisToCoplaxisClasses(int level, const RefDefPair& axis,
                                                   const RefDefPair& plane, const Dir& planeNormal,
                                                   RelationClasses& classes,
                                                   std::vector<RefDefPair>& setAside) const {
  const Scope scope = FindScope(interaction_, axis);
  Vec point;
  Dir direction;
  RelationClass::GetPlacedGeometry(axis, point, direction);
  if (direction.IsParallel(planeNormal)) {
    setAside.push_back(axis);
    return;
  }
  std::unique_ptr<RelationClass> candidate =
      RelationClass::Create(interaction_, RelationTypeCoPlaxis, level, plane);
  // An axis refused here neither founds nor joins a class for this plane.
  if (!candidate->RelationClass::CanAddReference(axis, scope.instanceScoped, scope.body,
                                                 scope.behaviour)) {
    return;
  }
  candidate->AddReference(axis);
  Vec candidatePoint;
  Dir candidateNormal;
  // The geometry is read after the axis was added, since the class plane is square to the coplaxis
  // plane and needs a member axis to fix it.
  candidate->GetGeometry(candidatePoint, candidateNormal);
  for (std::unique_ptr<RelationClass>& existing : classes) {
    Vec existingPoint;
    Dir existingNormal;
    existing->GetGeometry(existingPoint, existingNormal);
    if (!ArePlanesCoincident(candidatePoint, candidateNormal, existingPoint, existingNormal)) {
      continue;
    }
    if (existing->ContainsReference(axis)) return;
    // A coincident class may still refuse the axis, for instance over its scope, and then the
    // search goes on. If no class takes it, the candidate is kept, so two classes can lie on the
    // same plane.
    if (Accepts(*existing, axis, scope)) {
      existing->AddReference(axis);
      return;
    }
  }
  classes.push_back(std::move(candidate));
}

}  // namespace ZELMOUNIT017
