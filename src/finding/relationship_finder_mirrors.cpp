// Geometric mirrors found from relationships: groups of entities that move rigidly together and
// are mirror images of one another about symmetry planes. Each group is recorded as redundant data,
// so that nothing inside a group or between groups is found again, and in the model each becomes
// one rigid relation over two construction lines and its entities, with symmetric relations that
// hold the groups' lines mirror images of each other.

#include <algorithm>
#include <set>

#include "configure/framework/configure_manager_base.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometry_data.h"
#include "finding/redundant_condition.h"
#include "finding/redundant_data_manager.h"
#include "finding/relationship_finder.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/relation_def_data.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/temporary_solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using Groups = std::vector<std::vector<RefDefPair>>;
using GroupPairs = std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan>;
using Lines = std::vector<std::vector<GeometryData>>;

// The construction lines of a group come in twos: the first two serve the symmetric relations.
constexpr int kLinesPerGroup = 2;

bool IsRelationshipBased(const GeometricFindOptions* options) {
  return options &&
         options->GetFindGeometricMirrorsMode() == FindGeometricMirrorsModeRelationshipBased;
}

// The entities of the group whose membership of the group's existing rigid relation is not
// relaxed; all of them without such a relation. Empty when the relation itself is relaxed.
std::vector<RefDefPair> UsableEntities(Interaction& interaction,
                                       const std::vector<RefDefPair>& group) {
  Relation* existing = Relation::FindRigidRelationForGeometricMirror(&interaction, group);
  if (!existing) return group;
  FoundDataManager& found = interaction.GetFoundDataManager();
  if (found.IsRelaxed(existing)) return {};
  std::vector<RefDefPair> usable;
  for (const RefDefPair& pair : group) {
    Reference* reference = interaction.FindInReferenceMap(pair);
    if (reference && !found.IsMembershipRelaxed(reference, existing)) usable.push_back(pair);
  }
  return usable;
}

// The plane of the last group that has an entity in a profile; false for none.
bool FindProfilePlane(Interaction& interaction, const Groups& groups, GeometryData& plane) {
  const SLBUtils& kernel = interaction.GetSLBUtils();
  bool found = false;
  for (const std::vector<RefDefPair>& group : groups) {
    for (const RefDefPair& pair : group) {
      Profile* profile = nullptr;
      if (!kernel.IsTopol(pair.entity) || !interaction.IsProfileEntity(pair.entity, &profile) ||
          !profile) {
        continue;
      }
      plane = GeometryData::CreatePlane(profile->GetPlanePosition(), profile->GetPlaneNormal());
      found = true;
      break;
    }
  }
  return found;
}

Dir CrossOf(const Dir& a, const Dir& b) { return Dir::Cross(a, b); }

// Two perpendicular lines for the first group, placed where the symmetry planes (and the profile
// plane, when there is one) meet, so that their images about every plane are determined.
std::vector<GeometryData> FirstLines(const std::vector<GeometryData>& planes,
                                     const GeometryData* profile) {
  std::vector<Vec> points;
  std::vector<Dir> normals;
  for (const GeometryData& plane : planes) {
    points.push_back(plane.position);
    normals.push_back(plane.direction);
  }
  if (profile) {
    points.push_back(profile->position);
    normals.push_back(profile->direction);
  }
  const Dir& first = planes.front().direction;
  Vec point;
  Dir direction;
  Dir d1;
  Dir d2;
  switch (IntersectPlaneSet(points, normals, &point, &direction)) {
    case PlaneSetMeeting::Point:
      d1 = first;
      d2 = profile ? CrossOf(d1, profile->direction)
                   : CrossOf(d1, CrossOf(d1, planes[1 % planes.size()].direction));
      break;
    case PlaneSetMeeting::Line: {
      Vec foot;
      ProjectPointOnLine(foot, Vec(), point, direction);
      point = foot;
      d1 = direction;
      d2 = profile ? CrossOf(d1, profile->direction)
                   : CrossOf(d1, CrossOf(d1, planes[1 % planes.size()].direction));
      break;
    }
    default:
      if (!profile) {
        ProjectPointOnPlane(point, Vec(), planes.front().position, first);
        d1 = first;
        d2 = d1.GetOrthogonal();
        break;
      }
      bool met = false;
      for (const GeometryData& plane : planes) {
        Vec linePoint;
        Dir lineDirection;
        if (!IntersectPlanes(plane.position, plane.direction, profile->position, profile->direction,
                             &linePoint, &lineDirection)) {
          continue;
        }
        ProjectPointOnLine(point, Vec(), linePoint, lineDirection);
        d1 = lineDirection;
        d2 = CrossOf(d1, profile->direction);
        met = true;
        break;
      }
      if (!met) {
        ProjectPointOnPlane(point, Vec(), profile->position, profile->direction);
        d1 = profile->direction.GetOrthogonal();
        d2 = CrossOf(d1, profile->direction);
      }
      break;
  }
  return {GeometryData::CreateLine(point, d1), GeometryData::CreateLine(point, d2)};
}

std::vector<GeometryData> MirroredLines(const std::vector<GeometryData>& lines,
                                        const GeometryData& plane) {
  std::vector<GeometryData> mirrored;
  for (const GeometryData& line : lines) mirrored.push_back(line.Mirror(plane));
  return mirrored;
}

bool AreImages(const std::vector<GeometryData>& lines, const std::vector<GeometryData>& others,
               const GeometryData& plane) {
  if (lines.size() != others.size()) return false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!GeometryData::AreGeometriesIdentical(lines[k].Mirror(plane), others[k])) return false;
  }
  return true;
}

// Settles lines that the reflections alone could not make agree: every line becomes a free solver
// line, held in the profile plane when there is one, the first group's two held perpendicular, and
// each pair of groups held mirror images about its plane. Lines that the solve leaves alone keep
// their values. False, with ResultTypeFailure, when the system cannot be set up or solved.
bool SolveMirrorLines(Interaction& interaction, const GroupPairs& groupPairs,
                      const GeometryData* profile, Lines& lines, ResultType& result) {
  // A system that cannot be set up fails as a solve that does not succeed does.
  result = ResultTypeFailure;
  TemporarySolver solver(&interaction);
  DimSys* dimSys = solver.GetDimSys();
  const auto addBond = [dimSys](DimSysDType type, const TypedBond::Geometries& geometries) {
    TypedBond* bond = TypedBond::Create(dimSys, type, geometries, 0.0);
    return bond && bond->AddToGaltor();
  };

  GPlane* profilePlane = nullptr;
  if (profile) {
    profilePlane = GPlane::Create(dimSys, profile->position, profile->direction);
    if (!profilePlane || !profilePlane->AddToGaltor()) return false;
    profilePlane->Fix(true);
  }
  std::vector<std::vector<GLine*>> nodes(lines.size());
  for (std::size_t g = 0; g < lines.size(); ++g) {
    for (const GeometryData& line : lines[g]) {
      GLine* node = GLine::Create(dimSys, line.position, line.direction);
      if (!node || !node->AddToGaltor()) return false;
      if (profilePlane && !addBond(DimSysDTypeCoincident, {node, profilePlane})) return false;
      nodes[g].push_back(node);
    }
    if (g == 0 && nodes[0].size() == kLinesPerGroup &&
        !addBond(DimSysDTypePerpendicular, {nodes[0][0], nodes[0][1]})) {
      return false;
    }
  }
  for (const auto& [planePair, pairs] : groupPairs) {
    Geometry* plane = solver.GetOrMakeGeometry(planePair, /*addOffsetConstruction=*/false,
                                               /*acceptAnyClass=*/false);
    if (!plane || !plane->AddToGaltor()) return false;
    plane->Fix(true);
    for (const auto& [a, b] : pairs) {
      if (a == b || nodes[a].size() != kLinesPerGroup || nodes[b].size() != kLinesPerGroup) {
        continue;
      }
      for (int k = 0; k < kLinesPerGroup; ++k) {
        if (!addBond(DimSysDTypeSymmetric, {nodes[a][k], nodes[b][k], plane})) return false;
      }
    }
  }

  if (solver.SolveSystem(/*isOperationStep=*/false) != SolvedStatusSolved) return false;
  result = ResultTypeOk;
  for (std::size_t g = 0; g < lines.size(); ++g) {
    for (std::size_t k = 0; k < nodes[g].size(); ++k) {
      GeometryChangeForUpdate change;
      if ((solver.GetDimSysTransform(nodes[g][k], &change) & kChangeTransform) == 0) continue;
      const Xform moved = change.GetXform();
      const GeometryData& old = lines[g][k];
      lines[g][k] = GeometryData::CreateLine(moved.TransformedPoint(old.position),
                                             moved.rotation * old.direction);
    }
  }
  return true;
}

// Steps of the propagation by plane, then by the pair of groups.
struct MirrorStepLessThan {
  bool operator()(const std::pair<RefDefPair, std::pair<int, int>>& a,
                  const std::pair<RefDefPair, std::pair<int, int>>& b) const {
    if (a.first != b.first) return RefDefPairLessThan()(a.first, b.first);
    return a.second < b.second;
  }
};

}  // namespace

bool RelationshipFinder::FindRelationshipBasedGeometricMirrors(const RefDefPair& seed,
                                                               bool createObjects,
                                                               std::vector<Object*>& objects,
                                                               ResultType& result) {
  result = ResultTypeOk;
  objects.clear();
  if (!IsRelationshipBased(findOptions_)) return true;
  Groups groups;
  GroupPairs groupPairs;
  std::vector<FoundRelationship*> symmetries;
  if (!FindMirroredRigidGroups(seed, groups, groupPairs, symmetries) || !createObjects) {
    return true;
  }
  std::vector<Object*> created;
  if (!CreateMirrorObjects(groups, groupPairs, objects, created, result)) return false;
  for (FoundRelationship* symmetry : symmetries) symmetry->SetFrameworkObjects(objects);
  return true;
}

bool RelationshipFinder::FindMirroredRigidGroups(const RefDefPair& seed, Groups& groups,
                                                 GroupPairs& groupPairs,
                                                 std::vector<FoundRelationship*>& symmetries) {
  groups.clear();
  groupPairs.clear();
  symmetries.clear();
  if (!IsRelationshipBased(findOptions_) || geometricFinder_->IsRefDefPairGlobal(seed)) {
    return false;
  }
  RedundantDataManager& redundancy = *redundantDataManager_;
  RedundantDataManager::Conditions known;
  if (redundancy.IsRefDefPairProcessedForRedundantConditionsOfType(
          seed, RedundantConditionTypeMirrorRigidGroups, &known)) {
    if (known.empty()) return false;
    groups = known.front()->GetRefDefPairSubsets();
    return true;
  }
  if (ConfigureManagerBase* configure = GetConfigureManager()) {
    RedundantDataManager::PairSet selection;
    configure->GetSelection(selection);
    if (selection.size() < 2) return false;
  }
  RedundantCondition* rigid = FindRigidSetCondition(seed);
  if (!rigid) return false;
  std::vector<RefDefPair> rigidPairs;
  rigid->GetAllRefDefPairs(rigidPairs);
  if (!geometricFinder_->FindConnectedSymmetricGroups(rigidPairs, groups, groupPairs, symmetries)) {
    for (const RefDefPair& pair : rigidPairs) {
      redundancy.SetRefDefPairProcessedForRedundantConditionsOfType(
          pair, RedundantConditionTypeMirrorRigidGroups);
    }
    redundancy.UpdateRedundantData();
    groups.clear();
    groupPairs.clear();
    symmetries.clear();
    return false;
  }
  RecordMirroredGroups(groups);
  for (FoundRelationship* symmetry : symmetries) symmetry->SetSymmetryBetweenRigidGroups();
  redundancy.UpdateRedundantData();
  return true;
}

RedundantCondition* RelationshipFinder::FindRigidSetCondition(const RefDefPair& seed) {
  RedundantDataManager& redundancy = *redundantDataManager_;
  redundancy.FindRedundantConditionsOfType(seed, RedundantConditionTypeRigidSet);
  if (RedundantCondition* own = redundancy.GetRedundantConditionOfTypeForRefDefPair(
          seed, RedundantConditionTypeRigidSet)) {
    return own;
  }
  // The seed may lie in a mirror image of a rigid set rather than in one.
  Groups groups;
  GroupPairs groupPairs;
  std::vector<FoundRelationship*> symmetries;
  geometricFinder_->FindConnectedSymmetricGroups({seed}, groups, groupPairs, symmetries);
  for (const std::vector<RefDefPair>& group : groups) {
    redundancy.FindRedundantConditionsOfType(group.front(), RedundantConditionTypeRigidSet);
    if (RedundantCondition* found = redundancy.GetRedundantConditionOfTypeForRefDefPair(
            group.front(), RedundantConditionTypeRigidSet)) {
      return found;
    }
  }
  for (const std::vector<RefDefPair>& group : groups) {
    for (const RefDefPair& pair : group) {
      redundancy.SetRefDefPairProcessedForRedundantConditionsOfType(
          pair, RedundantConditionTypeMirrorRigidGroups);
    }
  }
  return nullptr;
}

void RelationshipFinder::RecordMirroredGroups(const Groups& groups) {
  RedundantCondition::Subsets subsets;
  for (const std::vector<RefDefPair>& group : groups) {
    const std::vector<RefDefPair> usable = UsableEntities(*interaction_, group);
    if (usable.empty()) continue;
    auto one =
        std::make_unique<RedundantCondition>(RedundantConditionTypeMirrorRigidGroup, usable, -1);
    one->SetValidForAllTypes();
    redundantDataManager_->AddRedundantCondition(std::move(one));
    subsets.push_back(usable);
  }
  auto all =
      std::make_unique<RedundantCondition>(RedundantConditionTypeMirrorRigidGroups, subsets, -1);
  all->SetValidForAllTypes();
  all->SetUnvalidForType(GeometricFindRelationshipTypeSymmetric);
  redundantDataManager_->AddRedundantCondition(std::move(all));
}

bool RelationshipFinder::CreateMirrorObjects(const Groups& groups, const GroupPairs& groupPairs,
                                             std::vector<Object*>& objects,
                                             std::vector<Object*>& created, ResultType& result) {
  result = ResultTypeOk;
  objects.clear();
  created.clear();
  NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  switch (ReuseMirrorObjects(groups, objects)) {
    case MirrorReuse::kKnown:
      return true;
    case MirrorReuse::kReused:
      break;
    case MirrorReuse::kNone: {
      // A group without its relation has the whole mirror made anew: what was found for the
      // groups before it is not part of the new mirror.
      objects.clear();
      if (!MakeMirrorObjects(groups, groupPairs, objects, created, result)) return false;
      break;
    }
  }
  for (Object* object : created) manager.AddCreatedObject(object);
  for (Object* object : objects) manager.AddObject(object, 0);
  return true;
}

RelationshipFinder::MirrorReuse RelationshipFinder::ReuseMirrorObjects(
    const Groups& groups, std::vector<Object*>& objects) {
  NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  std::vector<Relation*> rigid;
  for (const std::vector<RefDefPair>& group : groups) {
    Relation* ofFirst =
        Relation::FindRigidRelationForGeometricMirror(interaction_, {group.front()});
    if (!ofFirst) return MirrorReuse::kNone;
    if (manager.IsFoundObject(ofFirst)) return MirrorReuse::kKnown;
    Relation* ofGroup = Relation::FindRigidRelationForGeometricMirror(interaction_, group);
    if (!ofGroup) return MirrorReuse::kNone;
    rigid.push_back(ofGroup);
    objects.push_back(ofGroup);
  }
  if (rigid.empty()) return MirrorReuse::kNone;
  for (std::size_t a = 0; a < rigid.size(); ++a) {
    for (std::size_t b = a + 1; b < rigid.size(); ++b) {
      for (int k = 0; k < kLinesPerGroup; ++k) {
        std::vector<Relation*> symmetric;
        rigid[a]->GetReference(k)->GetRelationsOfType(RelationTypeSymmetric, symmetric);
        for (Relation* relation : symmetric) {
          const auto& held = relation->GetReferences();
          if (std::ranges::find(held, rigid[b]->GetReference(k)) != held.end()) {
            objects.push_back(relation);
          }
        }
      }
    }
  }
  return MirrorReuse::kReused;
}

bool RelationshipFinder::MakeMirrorObjects(const Groups& groups, const GroupPairs& groupPairs,
                                           std::vector<Object*>& objects,
                                           std::vector<Object*>& created, ResultType& result) {
  Lines lines;
  if (!ComputeMirrorGroupLines(groups, groupPairs, lines, result)) return false;
  std::vector<Relation*> rigid;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    bool made = false;
    Relation* relation = CreateMirrorRigidRelation(groups[g], lines[g], made);
    if (!relation) {
      result = ResultTypeFailure;
      return false;
    }
    rigid.push_back(relation);
    objects.push_back(relation);
    if (made) created.push_back(relation);
  }
  for (const auto& [plane, pairs] : groupPairs) {
    Reference* planeReference = interaction_->FindInReferenceMap(plane);
    if (!planeReference) {
      result = ResultTypeFailure;
      return false;
    }
    for (const auto& [a, b] : pairs) {
      for (int k = 0; k < kLinesPerGroup; ++k) {
        std::vector<Relation*> relations;
        bool made = false;
        Relation::FindOrCreate(interaction_,
                               {{rigid[a]->GetReference(k), RelationSubtypeBoundary},
                                {rigid[b]->GetReference(k), RelationSubtypeBoundary},
                                {planeReference, RelationSubtypeBoundary}},
                               RelationTypeSymmetric, 0.0, relations, made);
        if (relations.empty()) {
          result = ResultTypeFailure;
          return false;
        }
        if (made) created.push_back(relations.front());
        objects.insert(objects.end(), relations.begin(), relations.end());
      }
    }
  }
  return true;
}

bool RelationshipFinder::ComputeMirrorGroupLines(const Groups& groups, const GroupPairs& groupPairs,
                                                 Lines& lines, ResultType& result) {
  result = ResultTypeOk;
  lines.assign(groups.size(), {});
  if (groups.empty() || groupPairs.empty()) return true;
  GeometryData profile;
  const bool inProfile = FindProfilePlane(*interaction_, groups, profile);
  std::vector<GeometryData> planes;
  for (const auto& [plane, pairs] : groupPairs) planes.emplace_back(plane);
  lines.front() = FirstLines(planes, inProfile ? &profile : nullptr);

  // Each group takes the images of a neighbour's lines; a group reached again must agree. The
  // lines are compared with the neighbour's images: a line along a plane's normal is its own image,
  // which a test of symmetry between two geometries need not accept.
  bool consistent = true;
  bool grew = true;
  std::set<std::pair<RefDefPair, std::pair<int, int>>, MirrorStepLessThan> propagated;
  while (grew) {
    grew = false;
    for (const auto& [planePair, pairs] : groupPairs) {
      const GeometryData plane(planePair);
      for (const auto& [a, b] : pairs) {
        if (!lines[a].empty() && !lines[b].empty()) {
          if (propagated.contains({planePair, {a, b}})) continue;
          consistent = consistent && AreImages(lines[a], lines[b], plane);
        } else if (!lines[a].empty()) {
          lines[b] = MirroredLines(lines[a], plane);
          propagated.insert({planePair, {a, b}});
          grew = true;
        } else if (!lines[b].empty()) {
          lines[a] = MirroredLines(lines[b], plane);
          propagated.insert({planePair, {a, b}});
          grew = true;
        }
      }
    }
  }
  if (consistent) return true;
  return SolveMirrorLines(*interaction_, groupPairs, inProfile ? &profile : nullptr, lines, result);
}

Relation* RelationshipFinder::CreateMirrorRigidRelation(const std::vector<RefDefPair>& group,
                                                        const std::vector<GeometryData>& lines,
                                                        bool& created) {
  created = true;
  // The lines were worked out where the group's entities are placed. A group in an instance is
  // placed in the interaction's own space, so its lines go there too, outside any body: made in
  // the part's body, they would stand where the part is defined, not where the instance puts it.
  const ZELMOBody body = group.front().instance
                             ? ZELMOBody()
                             : interaction_->EntityGetParentBody(group.front().entity);
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::vector<Reference*> references;
  for (const GeometryData& line : lines) {
    const Tag made = kernel.LineCreate(line.position, line.direction, body);
    Reference* reference = made != kNullTag ? Reference::Create(interaction_, made) : nullptr;
    if (!reference) return nullptr;
    references.push_back(reference);
  }
  for (const RefDefPair& pair : group) {
    Reference* reference = Reference::Create(interaction_, pair.entity, pair.instance);
    if (!reference) return nullptr;
    references.push_back(reference);
  }
  return Relation::Create(interaction_, RelationTypeRigid, references);
}

}  // namespace ZELMOUNIT017
