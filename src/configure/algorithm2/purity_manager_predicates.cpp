// The narrower purity questions: whether the thickness faces of a plate may be held rigid to it,
// whether a face may follow its face pattern, whether an identical class may become a pure
// connection, which pattern-axis positions need no dependency, whether a coordinate system or a
// list of entities is pure, which dependent blends count, and whether a stretchable cylinder or a
// thickness face is held by nothing else. None of them changes the model.

#include <algorithm>
#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/configure_found_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The single reference of (entity, no instance), or null when it has none or several.
Reference* SingleReference(Interaction* interaction, Tag entity) {
  // Callers see null both for no reference and for several, so CountFacePatterns and CountMirrors
  // return zero in either case.
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(entity, nullptr, references);
  return references.size() == 1 ? references.front() : nullptr;
}

}  // namespace

// ---- Thickness faces ----

bool PurityManager::DetermineThicknessFacesRigidity(const std::vector<Tag>& faces, Tag plate,
                                                    ThicknessFacesRigidity& rigidity) {
  // Works in two passes. The first asks whether each face can be rigid at all, leaving found
  // objects out; the second asks again with them counted. What only the second pass objects to
  // does not rule rigidity out by itself but can lead to rigidity through rules. When the function
  // returns false a test could not be made and rigidity is left untouched. An empty list comes out
  // as rigid.
  bool allRigid = true;
  for (const Tag face : faces) {
    if (!allRigid) break;
    // allRigid is passed in and out: the call can lower it but not raise it, and the loop stops
    // once it is false.
    if (!CanThicknessFaceBeRigid(face, plate, false, allRigid)) return false;
  }
  if (!allRigid) {
    rigidity = ThicknessFacesRigidityNotRigid;
    return true;
  }
  bool impure = false;
  for (const Tag face : faces) {
    if (!EntityIsImpure(face, impure, plate, true, true, true, false)) return false;
    if (impure) break;
  }
  if (impure) {
    // Faces impure in the second pass are held through rules, unless configure excludes them, in
    // which case they are not rigid.
    rigidity = configureManager_->ExcludeThicknessFacesBecauseCPFUnder(faces)
                   ? ThicknessFacesRigidityNotRigid
                   : ThicknessFacesRigidityRigidThroughRules;
    return true;
  }
  // With all faces pure, one plate width thickness face still sends the whole list through rules
  // instead of plain rigidity.
  rigidity =
      std::ranges::any_of(
          faces, [this](Tag face) { return configureManager_->IsPlateWidthThicknessFace(face); })
          ? ThicknessFacesRigidityRigidThroughRules
          : ThicknessFacesRigidityRigid;
  return true;
}

// rigid is both input and output: a caller that passes false gets false back. The return value
// reports only whether the tests could be made, so a face that merely cannot be rigid still
// returns true. skipFoundData keeps the test to this face and its blends.
bool PurityManager::CanThicknessFaceBeRigid(Tag face, Tag plate, bool skipFoundData, bool& rigid) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, face, references);
  // Only the first reference is asked for its behaviour, and a face without references skips this
  // test.
  if (!references.empty() && references.front()->GetBehaviour() == ReferenceBehaviourPositioning) {
    rigid = false;
  }
  bool ok = true;
  // Each test is asked only while the face may still be rigid.
  if (rigid) {
    bool impure = false;
    // Supported ends are allowed and found objects left out, but offset relations and identical
    // classes count here.
    ok = EntityIsImpure(face, impure, plate, true, true, false, false);
    rigid = !impure;
  }
  if (rigid && ok) rigid = !configureManager_->IsInitialSeedEntity(face);
  if (rigid && ok) rigid = CountFacePatterns(interaction_, face) == 0;
  if (rigid && ok) rigid = CountMirrors(interaction_, face) == 0;
  if (rigid && ok) {
    const Tag feature = interaction_->TopolGetComplexFeature(face);
    // Belonging to a complex feature is no obstacle by itself; the face must also remain
    // variational for it to matter.
    if (feature != kNullTag && interaction_->TopolIsRemainVariational(face)) rigid = false;
  }
  if (!rigid || !ok) {
    // Clears the flag when a test could not be made as well, so a caller never gets true together
    // with a failure from this step.
    rigid = false;
  } else if (interaction_->EntityIsBlend(face)) {
    rigid = false;
  } else {
    // A dependent blend that is impure does not stop the face; only a failed test does.
    std::vector<Tag> blends;
    interaction_->EntityGetDependentBlends(face, blends);
    for (const Tag blend : blends) {
      if (!ok) break;
      // rigid serves only as a place for the blend's answer and is set back to true on the next
      // line. Without that reset, a pure blend would write false and make the face look as if it
      // could not be rigid.
      ok = EntityIsImpure(blend, rigid, plate, true, true, false, false);
      rigid = true;
    }
  }
  if (!ok) return false;
  if (!rigid || skipFoundData) return true;

  // Faces listed with this one in found data must be able to stay rigid too.
  const ConfigureFoundData* listing =
      configureManager_->GetFoundData().GetEntityListDataForEntity(face);
  if (!listing) return true;
  // The list is held by value, so it stays the same while the tests in the loop run their finds.
  const std::vector<Tag> listed = listing->GetEntityData();
  for (const Tag other : listed) {
    if (!ok || !rigid) break;
    if (other == face) continue;
    if (interaction_->FaceIsThicknessFace(other)) {
      // The other face is tested against its own plate, not the caller's. Passing true for
      // skipFoundData ends the recursion after one step; without it, two faces listed together
      // would keep asking about each other.
      ok = CanThicknessFaceBeRigid(other, interaction_->FaceGetPlate(other), true, rigid);
    } else {
      // For a listed entity that is not a thickness face, only a test that could not be made
      // matters. Its impurity is dropped by the reset that follows.
      ok = EntityIsImpure(other, rigid, kNullTag, true, true, false, false);
      rigid = true;
    }
  }
  return ok;
}

// ---- Patterns and mirrors ----

int PurityManager::CountFacePatterns(Interaction* interaction, Tag entity) {
  // Zero can also mean that the entity has several references, not just that it lies in no
  // pattern.
  const Reference* reference = SingleReference(interaction, entity);
  if (!reference) return 0;
  std::vector<Pattern*> patterns;
  reference->GetFilteredFacePatterns(patterns);
  return static_cast<int>(patterns.size());
}

int PurityManager::CountMirrors(Interaction* interaction, Tag entity) {
  const Reference* reference = SingleReference(interaction, entity);
  return reference ? static_cast<int>(reference->GetUsers<Mirror>().size()) : 0;
}

// pure is passed in and out and can only be lowered, so a caller must set it to true first, as
// IsFaceConsistentWithParentPattern does.
void PurityManager::CheckFacePatternPurity(Pattern* pattern, Tag face, bool& pure) {
  if (!pure) return;
  const int patterns = CountFacePatterns(interaction_, face);
  if (patterns != 1) {
    // No pattern leaves the face pure and two or more make it impure; the tests below are for a
    // face in exactly one.
    pure = patterns == 0;
    return;
  }
  const OperationsManager* operations = configureManager_->GetOperationsManager();
  // A face in pureSeeds_ may not follow its pattern unless the spacing of that pattern is being
  // edited.
  if (pureSeeds_.contains(face) &&
      !(operations && operations->IsFacePatternSpacingBeingEdited(pattern))) {
    pure = false;
    return;
  }
  for (StructureObject* parent : pattern->GetStructureObjectParents()) {
    // Goes back through IsFaceConsistentWithParentPattern, which may return here for the parent,
    // so every level above the pattern must accept the face.
    pure = IsFaceConsistentWithParentPattern(static_cast<Pattern*>(parent), face);
    if (!pure) return;
  }
  std::vector<Tag> unders;
  const bool blendOrChamfer =
      configureManager_->IsReblend(face, nullptr, &unders) || configureManager_->IsChamfer(face);
  // Ordinary faces, and blends or chamfers in a parent pattern, are judged by position: one at the
  // end of the pattern is impure. If no position can be found, the face stays pure.
  if (!blendOrChamfer || pattern->IsParentPattern()) {
    PatternPosition position;
    if (configureManager_->GetPatternPositionInPattern(pattern, face, position) &&
        position.IsAtEnd()) {
      pure = false;
    }
    return;
  }
  // A blend or chamfer in a pattern that is not a parent depends on its unders lying in the same
  // occurrence, not on its position.
  pure = AreUndersInFaceOccurrence(pattern, face, unders);
}

// Only a position on an axis occurrence can be exempt. It is so in a plain pattern without
// parents, children or rigid occurrences, in a parent that changes its leaf shape, in a child
// whose single parent does so, or in a parent that changes spacing at level 1.
bool PurityManager::IsPatternAxisPositionExempt(const PatternPosition& position) const {
  if (!position.IsAxisOccurrence() || !position.pattern) return false;
  const Pattern* pattern = position.pattern;
  const auto [behaviour, level] = pattern->GetStructureObjectBehaviour();
  const bool hasParents = !pattern->GetStructureObjectParents().empty();
  if (!hasParents && !pattern->IsParentPattern() && !pattern->GetRigidOccurrences()) return true;
  if (pattern->IsParentPattern() && behaviour == StructureObjectBehaviourTypeChangeLeafShape) {
    return true;
  }
  Pattern* parent = nullptr;
  // The parent pointer is filled by the second condition and read only after it, so the order must
  // be kept.
  if (hasParents && PatternPosition::GetSingleParentPatternOfChild(pattern, &parent) && parent &&
      parent->GetStructureObjectBehaviour().first == StructureObjectBehaviourTypeChangeLeafShape) {
    return true;
  }
  constexpr int kWholeChildLevel = 1;
  return pattern->IsParentPattern() && behaviour == StructureObjectBehaviourTypeChangeSpacing &&
         level == kWholeChildLevel;
}

// ---- Identical classes ----

// Every member of an entity's class asks about the class, so the answer is kept. It depends on
// the class's members and its head's relations, which a find may still add to; relaxed states,
// operations and partitions stay as they are for the configure.
bool PurityManager::IsIdenticalEquivalenceClassPure(EquivalenceClass* equivalenceClass) {
  const Reference* head = equivalenceClass->GetHeadReference();
  // These three values are the snapshot that decides whether a kept answer still holds. If a find
  // takes a class from three members to four, the counts differ and the purity is worked out
  // again.
  const IdenticalClassAnswer now{equivalenceClass->GetMemberCount(), head,
                                 head ? head->GetRelationCount() : 0};
  const auto [kept, added] = identicalClassAnswers_.try_emplace(equivalenceClass->GetTag(), now);
  IdenticalClassAnswer& answer = kept->second;
  // A new entry starts as a copy of the snapshot and would match it, so added is needed to force
  // the first computation.
  if (added || answer.memberCount != now.memberCount || answer.head != now.head ||
      answer.headRelationCount != now.headRelationCount) {
    answer = now;
    answer.pure = ComputeIdenticalEquivalenceClassPurity(equivalenceClass);
  }
  return answer.pure;
}

// Anything that is not a parentless identical class fails at once. After that, operations,
// instances, the head's relations, the members and the proxy each get a chance to reject it. Use
// IsIdenticalEquivalenceClassPure to get the kept answer.
bool PurityManager::ComputeIdenticalEquivalenceClassPurity(EquivalenceClass* equivalenceClass) {
  if (equivalenceClass->GetType() != EquivalenceClassTypeIdentical ||
      equivalenceClass->GetParentCount() != 0) {
    return false;
  }
  const OperationsManager* operations = configureManager_->GetOperationsManager();
  if (operations && operations->IsTargetOfEvaluateOperation(equivalenceClass)) return false;
  std::vector<Instance*> instances;
  if (equivalenceClass->HasNoPart() && equivalenceClass->GetMemberInstances(instances) > 0) {
    return false;
  }
  RefDefPair representative;
  if (!equivalenceClass->GetRepresentativeMember(representative)) return false;

  const SLBUtils& utils = interaction_->GetSLBUtils();
  Reference* head = equivalenceClass->GetHeadReference();
  if (head) {
    const EntityClass headClass = utils.GetGeometricClass(head->GetEntityTag());
    // The relations of a B-curve or conic head are not looked at. For other heads, each relation
    // must be relaxed, or be an offset relation that configure does not need to fix.
    if (headClass != EntityClass::kBCurve && headClass != EntityClass::kConic) {
      std::vector<Relation*> relations;
      head->GetRelations(relations);
      for (Relation* relation : relations) {
        if (FoundDataMember::IsMembershipRelaxed(head, relation)) continue;
        if (relation->GetType() != RelationTypeOffset ||
            configureManager_->ShouldFixProfileRelation(relation)) {
          return false;
        }
      }
    }
  }

  std::vector<Reference*> members;
  // Relaxed members are left out, so they cannot spoil the class through their partition or
  // coordinate system. The head is then added without that test.
  for (Reference* member : equivalenceClass->GetMemberReferences()) {
    if (!FoundDataMember::IsMembershipRelaxed(member, equivalenceClass)) members.push_back(member);
  }
  if (head) members.push_back(head);
  Tag partition = kNullTag;
  for (const Reference* member : members) {
    const Tag entity = member->GetEntityTag();
    if (utils.IsVertex(entity)) return false;
    const Tag memberPartition = utils.EntityGetPartition(entity);
    // The members have to share one partition. A single vertex, or a member tied to a body
    // coordinate system or an auxiliary one, also rejects the class.
    if (partition != kNullTag && memberPartition != partition) return false;
    partition = memberPartition;
    if (configureManager_->GetAuxiliaryBodyCoordinateSystemOfEntity(entity) ||
        configureManager_->GetBodyCoordinateSystemOfEntity(entity)) {
      return false;
    }
  }
  // There may be no update manager, and then no proxy can stand for the class.
  return !updateManager_ || !updateManager_->IsEquivalenceClassRepresentedByProxy(equivalenceClass);
}

// ---- Coordinate systems and lists ----

bool PurityManager::IsCoordinateSystemPure(CoordinateSystem* system) {
  std::vector<Tag> entities;
  system->AppendReferenceEntities(entities);
  TaggedSet<Object> ignored;
  // The system uses the references of its own entities, so without this it could be counted as
  // holding them.
  ignored.insert(system);
  // Only the object check is made, with found objects left out and pure connections allowed.
  // Initial seeds are tested separately because the object check does not reject them in general.
  // A system with no entities is pure.
  return std::ranges::none_of(entities, [&](Tag entity) {
    return configureManager_->IsInitialSeedEntity(entity) ||
           !IsPureZELMOEntityObjectCheck(entity, false, &ignored, false, true, 0);
  });
}

// Tests each entity with its edges and vertices by the object check alone. plateLayerMode is
// passed on, so relations within one layer of a plate can be forgiven.
bool PurityManager::CheckEntitiesPurity(const std::vector<Tag>& entities, int plateLayerMode) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Tag> seen;
  const auto pure = [&](Tag entity) {
    return IsPureZELMOEntityObjectCheck(entity, false, nullptr, false, false, plateLayerMode);
  };
  for (const Tag entity : entities) {
    if (!pure(entity)) return false;
    std::vector<Tag> boundary;
    utils.FaceGetEdgesAndVertices(entity, boundary);
    for (const Tag part : boundary) {
      // Neighbouring faces share edges and vertices. A part already in the set must have passed,
      // since a failure would have ended the function, so it is tested only once.
      if (seen.insert(part).second && !pure(part)) return false;
    }
  }
  return true;
}

// ---- Blends ----

void PurityManager::GetDependentBlendsForPurity(Tag face, std::vector<Tag>& blends) {
  // Results are gathered here first and then appended to blends, so what the caller already has in
  // that list is kept.
  std::vector<Tag> dependent;
  interaction_->EntityGetDependentBlends(face, dependent);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (utils.IsFace(face)) {
    std::vector<Tag> neighbours;
    utils.FaceGetAdjacentFaces(face, neighbours);
    for (const Tag neighbour : neighbours) {
      // Adjacent faces that are blends by label only are added if the interaction did not report
      // them; the search in the list avoids adding one twice.
      if (configureManager_->IsBlendLabelledOnly(neighbour) &&
          std::ranges::find(dependent, neighbour) == dependent.end()) {
        dependent.push_back(neighbour);
      }
    }
  }
  const std::set<Tag>& operationBlends = configureManager_->GetOperationBlendFaces();
  // Blends that belong to an operation are removed last, so this also applies to the neighbours
  // added above.
  std::ranges::copy_if(dependent, std::back_inserter(blends),
                       [&](Tag blend) { return !operationBlends.contains(blend); });
}

// Each pair holds an index into list1, then one into list2, ordered by list2. For list1 {5, 7, 5}
// and list2 {7, 5} the pairs are (1,0), (0,1) and (2,1), and 3 is returned; repeated values give a
// pair for each match.
int PurityManager::FindEqualValuePairs(const std::vector<int>& list1, const std::vector<int>& list2,
                                       std::vector<std::pair<int, int>>* pairs) {
  std::vector<std::pair<int, int>> found;
  for (std::size_t i = 0; i < list2.size(); ++i) {
    for (std::size_t j = 0; j < list1.size(); ++j) {
      if (list1[j] == list2[i]) found.emplace_back(static_cast<int>(j), static_cast<int>(i));
    }
  }
  // The count has to be taken before the pairs are moved out. A null pairs pointer is allowed when
  // only the count is wanted.
  const int count = static_cast<int>(found.size());
  if (pairs) *pairs = std::move(found);
  return count;
}

// ---- Stretchable cylinders ----

bool PurityManager::IsStretchableCylinderPure(Tag face, Tag drivingEdge, Tag hingeEdge) {
  // Builds up the set of objects that may hold the cylinder, then asks whether anything else does.
  // All additions must come before the check of the entity they concern, since the lambda below
  // reads this same set by reference.
  TaggedSet<Object> ignored;
  std::vector<VirtualVertex*> vertices;
  configureManager_->GetVirtualVerticesUsedForCylinderHeightLocking(vertices);
  ignored.insert(vertices.begin(), vertices.end());

  // The tangencies to neighbouring cylinders across the hinge, and across the driving edge to a
  // selected cylinder, are what lets the face stretch.
  std::vector<Tag> tangentFaces;
  std::vector<Relation*> tangents;
  configureManager_->FindAdjacentTangentFaces(face, tangentFaces, &tangents);
  std::set<Tag> selected;
  configureManager_->GetSelectedEntities(selected);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Entry i of tangents belongs to entry i of tangentFaces; stopping at the shorter list keeps
  // both lookups in range.
  for (std::size_t i = 0; i < tangentFaces.size() && i < tangents.size(); ++i) {
    const Tag other = tangentFaces[i];
    std::vector<Tag> shared;
    utils.FaceFindEdgesCommon(face, other, shared);
    const bool cylinder = utils.IsCylindricalFace(other);
    for (const Tag edge : shared) {
      // Across the driving edge the neighbour must be selected as well as cylindrical; across the
      // hinge, being a cylinder is enough. Tangencies over other edges stay in the count.
      if ((edge == drivingEdge && selected.contains(other) && cylinder) ||
          (edge == hingeEdge && cylinder)) {
        ignored.insert(tangents[i]);
      }
    }
  }

  const auto pure = [&](Tag entity) {
    return IsPureZELMOEntityObjectCheck(entity, true, &ignored, false, false, 0);
  };
  if (EquivalenceClass* identical =
          configureManager_->RefDefPairGetUsingIdenticalClass(RefDefPair{face}, nullptr, nullptr)) {
    // The class may hold one member and no parents. It is then ignored, as otherwise it could
    // count against the face, and its head's entity is tested instead if there is one.
    if (identical->GetParentCount() != 0 || identical->GetMemberCount() != 1) return false;
    ignored.insert(identical);
    if (const Reference* head = identical->GetHeadReference();
        head && !pure(head->GetEntityTag())) {
      return false;
    }
  }
  if (!pure(face)) return false;
  std::vector<Tag> edges;
  utils.FaceGetEdges(face, edges);
  // The driving and hinge edges are excused altogether; each remaining edge must pass the same
  // check as the face.
  return std::ranges::all_of(
      edges, [&](Tag edge) { return edge == drivingEdge || edge == hingeEdge || pure(edge); });
}

}  // namespace ZELMOUNIT017
