/*
 * Finds geometric relations by handing lists of entity and instance pairs to the DimSys and
 * turning the returned records into FoundRelationData. A driver first sends the switches for its
 * level, then runs FindFromVary (vary list against environment) or FindFromNextVary (pairs within
 * one list), has the records accepted, and appends the accepted ones to the RelationFinderInfo.
 * Sending switches also sets symmetricFind_ and coplaxisFind_, which ReconcileSelectionKinds
 * consults through GetReferenceSelectionKind, so the switches must go out before the find they
 * belong to. The next vary list in the info carries entities from one pass to the next, which is
 * how FindGeometricRelations moves on level by level.
 */
#include <algorithm>
#include <set>

#include "finding/found_relation_data.h"
#include "finding/relation_class_finder.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

constexpr int kRelationTypes = 9;
constexpr int kGeometryTypes = 13;

// The pointer slot holds an Instance at this stage. MapInstancesToTransforms must still replace it
// before the pairs go to the DimSys.
std::vector<DimSysEntityPointerPair> ToPointerPairs(const std::vector<RefDefPair>& pairs) {
  std::vector<DimSysEntityPointerPair> out;
  out.reserve(pairs.size());
  for (const RefDefPair& pair : pairs) out.push_back({pair.entity, pair.instance});
  return out;
}

}  // namespace

// ---- Records

void RelationFinder::AddCreatedRelation(Relation* relation) {
  Modify().createdRelations.insert(relation);
}

// A relation that is recorded again takes the new level: recorded at 1 and then at 3, it reports
// 3.
void RelationFinder::AddFoundRelation(Relation* relation, int level) {
  Modify().foundRelations.insert_or_assign(relation, level);
}

// The returned level counts only when result is ResultTypeOk. A relation without a record gives 0
// together with ResultTypeNotSupported, so the 0 alone must not be read as a level.
int RelationFinder::GetFoundRelationLevel(Relation* relation, ResultType& result) const {
  const int* level = records_.foundRelations.Find(relation);
  result = level ? ResultTypeOk : ResultTypeNotSupported;
  return level ? *level : 0;
}

bool RelationFinder::IsFoundRelation(Relation* relation) const {
  return records_.foundRelations.contains(relation);
}

bool RelationFinder::IsCreatedRelation(Relation* relation) const {
  return records_.createdRelations.contains(relation);
}

bool RelationFinder::IsCreatedVirtualVertex(VirtualVertex* vertex) const {
  return records_.createdVirtualVertices.contains(vertex);
}

bool RelationFinder::IsFoundVirtualVertex(VirtualVertex* vertex) const {
  return records_.foundVirtualVertices.contains(vertex);
}

// False for an entity that is not a face, and for faces on planes, cylinders, cones and foreign
// surfaces. RelationFinderInputData combines this with a blend test to decide which faces stay out
// of its lists.
bool RelationFinder::IsFaceOfOtherSurfaceClass(Tag entity) {
  SLBUtils kernel;
  if (!kernel.IsFace(entity)) return false;
  const EntityClass surface = kernel.GetGeometricClass(entity);
  return surface != EntityClass::kPlane && surface != EntityClass::kCylinder &&
         surface != EntityClass::kCone && surface != EntityClass::kForeignSurface;
}

// ---- Switches

DimSys* RelationFinder::GetDimSys() const {
  // The update manager is created on first need. Null comes back when a link of the chain is
  // absent: SendSwitches then still works out its result without forwarding it, while
  // CallFindRelationships reports failure.
  UpdateManager* update = interaction_->GetUpdateManager();
  if (!update && interaction_->CreateUpdateManager()) update = interaction_->GetUpdateManager();
  Solver* solver = update ? update->GetSolver() : nullptr;
  return solver ? solver->GetDimSys() : nullptr;
}

// Walks the 9 x 13 x 13 = 1521 combinations of relation type and two geometry types. A combination
// is on when its option value reaches the level and the filter lets it through, so a value of 2 is
// on at levels 1 and 2 and off at level 3. The result tells whether at least one combination is
// on, and callers skip the find when none is.
template <typename Allowed>
bool RelationFinder::SendSwitches(int level, Allowed allowed) {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  DimSys* dimSys = GetDimSys();
  bool anyOn = false;
  // Both flags describe the latest call alone, so what an earlier filter switched on must not
  // linger.
  symmetricFind_ = false;
  coplaxisFind_ = false;
  for (int t = 0; t < kRelationTypes; ++t) {
    for (int a = 0; a < kGeometryTypes; ++a) {
      for (int b = 0; b < kGeometryTypes; ++b) {
        const auto type = static_cast<FindRelationType>(t);
        const auto from = static_cast<FindGeometryType>(a);
        const auto to = static_cast<FindGeometryType>(b);
        const int value = options->GetRelationGeometryOption(type, from, to);
        // A value of -1 leaves the switch in the DimSys untouched, neither on nor off.
        if (value == -1) continue;
        const bool on = value >= level && allowed(type, from, to);
        // Off is sent as well as on, because the DimSys would otherwise keep a switch that an
        // earlier level or filter had turned on.
        if (dimSys) dimSys->SetFindRelationshipsOption(type, from, to, on);
        if (!on) continue;
        anyOn = true;
        if (type == FindRelationTypeSymmetric) symmetricFind_ = true;
        if (type == FindRelationTypeCoPlaxis) coplaxisFind_ = true;
      }
    }
  }
  return anyOn;
}

bool RelationFinder::SetFindOptionsForLevel(int level) {
  return SendSwitches(level,
                      [](FindRelationType, FindGeometryType, FindGeometryType) { return true; });
}

// Narrow filter for finds within one list, used by the next vary passes and by
// FindEquivalentRelations.
bool RelationFinder::SetNextVaryFindOptions(int level) {
  return SendSwitches(level, [](FindRelationType type, FindGeometryType, FindGeometryType) {
    return type == FindRelationTypeTangent || type == FindRelationTypeTangentAtEdge ||
           type == FindRelationTypeSymmetric;
  });
}

bool RelationFinder::SetBlendCheckFindOptions(int level) {
  return SendSwitches(level, [](FindRelationType type, FindGeometryType, FindGeometryType) {
    return type != FindRelationTypeTangent && type != FindRelationTypeTangentAtEdge &&
           type != FindRelationTypeSimilar;
  });
}

// With this single type let through, symmetricFind_ and coplaxisFind_ end up false, so the
// symmetry planes and coplaxis references have no say when the selection kinds are reconciled.
bool RelationFinder::SetTangentAtEdgeFindOptions(int level) {
  const bool anyOn =
      SendSwitches(level, [](FindRelationType type, FindGeometryType, FindGeometryType) {
        return type == FindRelationTypeTangentAtEdge;
      });
  symmetricFind_ = false;
  coplaxisFind_ = false;
  return anyOn;
}

// ---- One call of the relationship manager

void RelationFinder::MapInstancesToTransforms(std::vector<DimSysEntityPointerPair>& pairs) {
  // The DimSys gets the address of the instance's transform in place of the instance, and
  // transformToInstance_ keeps the way back. The address serves as the key, so it must stay the
  // same until the records have been mapped back. Pairs without an instance keep their null
  // pointer.
  for (DimSysEntityPointerPair& pair : pairs) {
    if (!pair.pointer) continue;
    auto* instance = static_cast<Instance*>(pair.pointer);
    const Xform* transform = &instance->GetXform();
    transformToInstance_[transform] = instance;
    pair.pointer = const_cast<Xform*>(transform);
  }
}

// Undoes MapInstancesToTransforms for one member of a returned record. A null pointer means no
// instance and stays null.
void RelationFinder::MapTransformToInstance(DimSysEntityPointerPair& pair) const {
  if (!pair.pointer) return;
  const auto found = transformToInstance_.find(static_cast<const Xform*>(pair.pointer));
  // A transform that no call handed over stays as it came.
  if (found == transformToInstance_.end()) {
    ZELMO_ASSERT(!"the solver returned a transform that no call handed over");
    return;
  }
  pair.pointer = found->second;
}

// Runs one find and returns records that refer to instances again. False covers both a missing
// DimSys and a find that failed, and the callers turn either into ResultTypeFailure.
bool RelationFinder::CallFindRelationships(const std::vector<RefDefPair>& from,
                                           const std::vector<RefDefPair>& to,
                                           const std::vector<RefDefPair>& third,
                                           const ZOBFindRelationsOptions& options, int level,
                                           std::vector<ZOBFoundRelationship>& found) {
  DimSys* dimSys = GetDimSys();
  if (!dimSys) return false;
  std::vector<DimSysEntityPointerPair> fromPairs = ToPointerPairs(from);
  std::vector<DimSysEntityPointerPair> toPairs = ToPointerPairs(to);
  std::vector<DimSysEntityPointerPair> thirdPairs = ToPointerPairs(third);
  // The symmetry planes and coplaxis references carry instance pointers too, and the mapping
  // overwrites them in place. Without the copy, the caller's options would hold transforms
  // afterwards, and the next call would cast those to instances.
  ZOBFindRelationsOptions copy = options;
  for (auto* pairs :
       {&fromPairs, &toPairs, &thirdPairs, &copy.symmetryPlanes, &copy.coplaxisReferences}) {
    MapInstancesToTransforms(*pairs);
  }
  if (!dimSys->FindRelationships(fromPairs, toPairs, thirdPairs, copy, level, found)) return false;
  for (ZOBFoundRelationship& record : found) {
    MapTransformToInstance(record.first);
    MapTransformToInstance(record.second);
    MapTransformToInstance(record.third);
  }
  return true;
}

// ---- Selection kinds

int RelationFinder::GetReferenceSelectionKind() const {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  // The references of the options have a say only if the switches sent last turned on the find
  // that uses them. With both flags false the kind is kNothing.
  bool bodied = false;
  bool instanced = false;
  const auto analyse = [&](const std::vector<Reference*>& references) {
    const ReferenceAnalyser analyser(interaction_, references);
    // A reference without a body counts towards the instance level even when it has no instance.
    if (analyser.withoutBodyCount > 0 || analyser.instanceCount >= 1) instanced = true;
    if (analyser.bodyCount > 0) bodied = true;
  };
  if (symmetricFind_) analyse(options->GetSymmetryPlanes());
  if (coplaxisFind_) analyse(options->GetCoplaxisReferences());
  if (bodied && instanced) return RelationFinderInputData::kMixed;
  if (bodied) return RelationFinderInputData::kBodyLevel;
  if (instanced) return RelationFinderInputData::kInstanceLevel;
  return RelationFinderInputData::kNothing;
}

// Brings two lists to one kind before they are compared. A mixed list follows a list of a single
// kind, two different single kinds settle on the instance level, and two mixed lists let the
// references of the options decide. Mixed against body level, for example, gives body level for
// both.
void RelationFinder::ReconcileSelectionKinds(RelationFinderInputData& a,
                                             RelationFinderInputData& b) {
  using Kind = RelationFinderInputData::SelectionKind;
  if (a.GetData().empty() && b.GetData().empty()) return;
  const Kind kindA = a.GetSelectionKind();
  const Kind kindB = b.GetSelectionKind();
  const auto single = [](Kind kind) {
    return kind == RelationFinderInputData::kBodyLevel ||
           kind == RelationFinderInputData::kInstanceLevel;
  };
  Kind apply = RelationFinderInputData::kNothing;
  if (kindA == RelationFinderInputData::kMixed && kindB == RelationFinderInputData::kMixed) {
    const auto reference = static_cast<Kind>(GetReferenceSelectionKind());
    // No reference takes part in this find, so the instance level serves as the default.
    if (reference == RelationFinderInputData::kNothing) {
      apply = RelationFinderInputData::kInstanceLevel;
    } else if (single(reference)) {
      apply = reference;
    } else {
      ZELMO_ASSERT(!"both lists and the references of the options are mixed");
    }
  } else if (kindA == RelationFinderInputData::kMixed) {
    apply = single(kindB) ? kindB : RelationFinderInputData::kInstanceLevel;
  } else if (kindB == RelationFinderInputData::kMixed) {
    apply = single(kindA) ? kindA : RelationFinderInputData::kInstanceLevel;
  } else if (kindA == kindB) {
    apply = kindA;
    // Equal kinds cannot be kNothing at this point: a list with entries has a kind, and two empty
    // lists returned at the top.
    ZELMO_ASSERT(apply != RelationFinderInputData::kNothing || !"neither list has a kind");
  } else {
    // Also reached when one list is empty. A body-level list set against an empty one then gets
    // the instance level, which removes nothing from it because none of its pairs has an instance.
    apply = RelationFinderInputData::kInstanceLevel;
  }
  // Still kNothing when two mixed lists met mixed references. Both lists then stay as they are.
  if (apply == RelationFinderInputData::kNothing) return;
  a.ApplySelectionKind(apply);
  b.ApplySelectionKind(apply);
}

// Describes the record's members as references and asks the analyser whether they may be combined
// in a relation of this type. Both find directions drop the records that fail here.
bool RelationFinder::IsFoundRelationValid(Interaction* interaction,
                                          const FoundRelationData& record) {
  const int count = record.GetMemberCount();
  const std::pair<Tag, Instance*> members[] = {
      {record.GetFromEntity(), record.GetFromInstance()},
      {record.GetToEntity(), record.GetToInstance()},
      {record.GetOtherEntity(), record.GetOtherInstance()}};
  std::vector<ReferenceDescription> descriptions;
  // The array has three slots whatever the record holds, so the member count keeps unused slots
  // out of the descriptions and the bound of 3 keeps the index inside the array.
  for (int i = 0; i < count && i < 3; ++i) {
    // This start value stands wherever the lookup does not set a behaviour.
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction, members[i].first, behaviour);
    descriptions.push_back({members[i].first, members[i].second, behaviour});
  }
  const ReferenceAnalyser analyser(interaction, std::move(descriptions));
  return analyser.WouldReferenceCombinationBeValid(record.GetRelationType(), true);
}

// ---- The two directions of a find

ResultType RelationFinder::FindFromVary(RelationFinderInfo& info, FoundRelationDataArray& found) {
  // Looks for relations between the vary list and the environment. The flag is set on the info's
  // own options, which both directions share, so each direction must set it again before its call.
  ZOBFindRelationsOptions& options = info.GetFindRelationsOptions();
  options.withinFirstList = false;
  // The environment is a copy, so trimming it to one kind leaves the info's list whole for later
  // passes. The vary list is passed by reference and stays trimmed.
  RelationFinderInputData environment = info.GetEnvironmentInput();
  ReconcileSelectionKinds(info.GetVaryInput(), environment);
  // Nothing to vary is a success without records, not a failure.
  if (info.GetVaryInput().GetData().empty()) return ResultTypeOk;
  std::vector<ZOBFoundRelationship> records;
  if (!CallFindRelationships(info.GetVaryInput().GetData(), environment.GetData(),
                             info.GetThirdInput().GetData(), options, info.GetLevel(), records)) {
    return ResultTypeFailure;
  }
  for (const ZOBFoundRelationship& record : records) {
    const FoundRelationData data(interaction_, record, info.GetLevel());
    if (IsFoundRelationValid(interaction_, data)) found.Add(data, false);
  }
  return ResultTypeOk;
}

// Looks for relations among the entities of one list. The next vary list supplies them, or the
// vary list when the next vary list is empty, which is what FindEquivalentRelations relies on.
ResultType RelationFinder::FindFromNextVary(RelationFinderInfo& info,
                                            FoundRelationDataArray& found) {
  ZOBFindRelationsOptions& options = info.GetFindRelationsOptions();
  options.withinFirstList = true;
  // A copy, so reconciling trims neither of the info's lists.
  RelationFinderInputData from =
      info.GetNextVaryInput().GetData().empty() ? info.GetVaryInput() : info.GetNextVaryInput();
  // Stands in for the second list, since there is no other side whose kind has to agree.
  RelationFinderInputData empty(interaction_);
  ReconcileSelectionKinds(from, empty);
  if (from.GetData().empty()) return ResultTypeOk;
  std::vector<ZOBFoundRelationship> records;
  if (!CallFindRelationships(from.GetData(), info.GetEnvironmentInput().GetData(),
                             info.GetThirdInput().GetData(), options, info.GetLevel(), records)) {
    return ResultTypeFailure;
  }
  for (const ZOBFoundRelationship& record : records) {
    const FoundRelationData data(interaction_, record, info.GetLevel());
    if (IsFoundRelationValid(interaction_, data)) found.Add(data, false);
  }
  return ResultTypeOk;
}

// ---- Drivers

namespace {

// Adds to the third list the vary pairs whose entities are not fixed.
void ExtendThirdInput(RelationFinderInfo& info) {
  // MergeFrom compares by entity and ignores the instance, so an entity fixed in one instance
  // stays out of the third list in its other instances too.
  RefDefPairSet fixed;
  info.GetFixedRefDefPairs(fixed);
  info.GetThirdInput().MergeFrom(info.GetVaryInput(), fixed);
}

}  // namespace

// Runs one level: vary against environment, then tangent at edge, then, without a configure
// manager, a find within the next vary list. A level whose switches are all off succeeds without
// asking the DimSys.
ResultType RelationFinder::FindLevel(bool firstLevel, RelationFinderInfo& info) {
  const int level = info.GetLevel();
  // The first level holds tangent at edge back from the general find, leaving it to
  // FindTangentAtEdgeRelations below. Later levels let it through here as well.
  const bool anyOn =
      firstLevel ? SendSwitches(level,
                                [](FindRelationType type, FindGeometryType, FindGeometryType) {
                                  return type != FindRelationTypeTangentAtEdge;
                                })
                 : SetFindOptionsForLevel(level);
  if (!anyOn) return ResultTypeOk;
  FoundRelationDataArray found(interaction_);
  ResultType result = FindFromVary(info, found);
  if (result == ResultTypeOk) {
    // The third list grows after the find, so this level's vary entities act as third members in
    // later finds but not in the one just made.
    ExtendThirdInput(info);
    result = AcceptFoundRelations(info, found, true);
    if (result == ResultTypeOk) result = FindTangentAtEdgeRelations(info, found);
  }
  if (!info.GetConfigureManager()) {
    // Marks where the records of the next pass begin. With 5 records held and 2 added, accepting
    // starts at index 5 and leaves the first five alone.
    const int before = found.GetSize();
    // A find within one list needs at least two entries to form a pair. The switches are sent last
    // in the condition, so they change only when the pass will run.
    if (result == ResultTypeOk && info.GetNextVaryInput().GetData().size() > 1 &&
        SetNextVaryFindOptions(level)) {
      result = FindFromNextVary(info, found);
      if (result == ResultTypeOk && found.GetSize() > before) {
        result = AcceptFoundRelationsFrom(info, found, before);
      }
    }
  }
  // Runs after a failure too, so relations accepted before it still reach the info.
  info.GetFoundRelationDataArray().AppendAcceptedFrom(found);
  return result;
}

// Works in three passes: the seeds against the environment, the seeds against the next vary
// entities, and the next vary entities among themselves. The last two are skipped while the next
// vary list is empty.
bool RelationFinder::FindFromSeeds(int level, const std::vector<RefDefPair>& seeds,
                                   RelationFinderInfo& info, std::vector<Relation*>& relations) {
  RelationFinderInputData& vary = info.GetVaryInput();
  RelationFinderInputData& environment = info.GetEnvironmentInput();
  RelationFinderInputData& nextVary = info.GetNextVaryInput();
  // Generating from pairs appends to the vary list, and generating the environment leaves a filled
  // list alone, so entries of an earlier run would survive without this.
  vary.ClearData();
  environment.ClearData();
  nextVary.ClearData();
  if (vary.GenerateInitialZOBVaryArray(seeds) != ResultTypeOk || vary.GetData().empty()) {
    return true;
  }
  ResultType result = environment.GenerateInitialZOBEnvironmentArray(&vary);
  info.SetLevel(level);

  // The seeds look only for symmetry, and for planes coplanar with planes.
  const bool anyOn =
      SendSwitches(level, [](FindRelationType type, FindGeometryType a, FindGeometryType b) {
        return type == FindRelationTypeSymmetric ||
               (type == FindRelationTypeCoPlanar && a == FindGeometryTypePlane &&
                b == FindGeometryTypePlane);
      });
  coplaxisFind_ = false;
  if (anyOn) {
    FoundRelationDataArray found(interaction_);
    result = FindFromVary(info, found);
    if (result == ResultTypeOk) {
      ExtendThirdInput(info);
      if (found.GetSize() > 0) {
        result = AcceptFoundRelations(info, found, true);
        if (result == ResultTypeOk && found.GetSize() > 0) {
          info.GetFoundRelationDataArray().AppendAcceptedFrom(found);
        }
      }
    }
  }
  if (result != ResultTypeOk) return false;

  // The list was emptied above and the find does not write to it, so its entries come from the
  // accept step. They now replace the environment while the seeds stay in the vary list, and the
  // switches widen to the types the options allow at this level.
  if (!nextVary.GetData().empty()) {
    environment.ClearData();
    environment = nextVary;
    FoundRelationDataArray found(interaction_);
    if (SetFindOptionsForLevel(level)) {
      result = FindFromVary(info, found);
      if (result == ResultTypeOk && found.GetSize() > 0) {
        result = AcceptFoundRelations(info, found, false);
      }
    }
    info.GetFoundRelationDataArray().AppendAcceptedFrom(found);
    if (result != ResultTypeOk) return false;
  }

  // Last pass, within the next vary list. The environment stays empty, so the DimSys gets no
  // second list.
  if (!nextVary.GetData().empty()) {
    vary.ClearData();
    environment.ClearData();
    vary = nextVary;
    FoundRelationDataArray found(interaction_);
    if (SetNextVaryFindOptions(level)) {
      result = FindFromNextVary(info, found);
      if (result == ResultTypeOk && found.GetSize() > 0) {
        result = AcceptFoundRelationsFrom(info, found, 0);
      }
    }
    info.GetFoundRelationDataArray().AppendAcceptedFrom(found);
    if (result != ResultTypeOk) return false;
  }
  return info.CreateRelationObjects(&relations) == ResultTypeOk;
}

// Runs one level for a configure. The relations are added to the caller's list, and the entities
// newly marked during the level are added to marked without repeats.
bool RelationFinder::FindForConfigureLevel(int level, bool firstLevel,
                                           const std::vector<RefDefPair>& seeds,
                                           RelationFinderInfo& info,
                                           std::vector<Relation*>& relations,
                                           std::vector<Tag>& marked) {
  RelationFinderInputData& vary = info.GetVaryInput();
  vary.ClearData();
  info.GetEnvironmentInput().ClearData();
  ResultType result = vary.GenerateInitialZOBVaryArray(seeds);
  if (result == ResultTypeOk && !vary.GetData().empty()) {
    result = info.GetEnvironmentInput().GenerateInitialZOBEnvironmentArray(&vary);
  }
  info.SetLevel(level);
  info.GetNextVaryInput().ClearData();
  // Emptied before the find, so that what it holds afterwards belongs to this level.
  info.GetNewlyMarkedEntities().clear();
  if (result != ResultTypeOk) return false;
  if (vary.GetData().empty()) return true;
  if (FindLevel(firstLevel, info) != ResultTypeOk) return false;
  if (info.CreateRelationObjects(&relations) != ResultTypeOk) return false;
  // An entity can be entered more than once during a level. The set lets the first entry through
  // and keeps the order: 7, 9, 7 becomes 7, 9.
  std::set<Tag> seen;
  for (Tag entity : info.GetNewlyMarkedEntities()) {
    if (!seen.insert(entity).second) continue;
    marked.push_back(entity);
    info.AddMarkedEntity(entity);
  }
  return true;
}

// Looks for relations among the given pairs themselves, first through the DimSys and then through
// the RelationClassFinder, which gets the records found so far and adds to the same array.
bool RelationFinder::FindEquivalentRelations(int level, const std::vector<RefDefPair>& pairs,
                                             RelationFinderInfo& info,
                                             std::vector<Relation*>& relations) {
  info.GetVaryInput().ClearData();
  info.GetEnvironmentInput().ClearData();
  info.GetNextVaryInput().ClearData();
  ResultType result = info.GetVaryInput().GenerateInitialZOBVaryArray(pairs);
  info.SetLevel(level);
  const bool anyOn = SetNextVaryFindOptions(level);
  FoundRelationDataArray found(interaction_);
  if (anyOn) {
    // The next vary list is empty, so this finds within the vary list.
    result = FindFromNextVary(info, found);
    if (result == ResultTypeOk && found.GetSize() > 0) {
      result = AcceptFoundRelationsFrom(info, found, 0);
    }
  }
  // Runs even when no switch is on, because this search does not depend on the switches.
  if (result == ResultTypeOk) {
    result =
        RelationClassFinder(interaction_).FindEquivalentRelationsWithin(level, pairs, info, found);
  }
  info.GetFoundRelationDataArray().AppendAcceptedFrom(found);
  if (result == ResultTypeOk) result = info.CreateRelationObjects(&relations);
  return result == ResultTypeOk;
}

// ---- The API's find

ResultType RelationFinder::FindGeometricRelations(RelationFinderInputData& from,
                                                  RelationFinderInputData& to) {
  // Results of an earlier find are dropped first, so this happens even if the find then stops for
  // lack of an update manager.
  ClearFoundRelations();
  ClearFoundVirtualVertices();
  UpdateManager* update = interaction_->GetUpdateManager();
  if (!update && interaction_->CreateUpdateManager()) update = interaction_->GetUpdateManager();
  if (!update) return ResultTypeFailure;
  // The relationship manager is asked through a solver of its own.
  if (const ResultType ready = update->InitialiseForFinding(); ready != ResultTypeOk) return ready;

  // Without a configure manager the info answers from its own sets, and FindLevel includes the
  // pass within the next vary list.
  RelationFinderInfo info(interaction_, nullptr);
  // Entities the caller put in either list are kept by the generating calls below. An empty list
  // is filled from the selection and the options instead.
  info.GetVaryInput() = from;
  info.GetEnvironmentInput() = to;
  ResultType result = info.GetVaryInput().GenerateInitialZOBVaryArray();
  if (result != ResultTypeOk || info.GetVaryInput().GetData().empty()) return result;
  result = info.GetEnvironmentInput().GenerateInitialZOBEnvironmentArray(nullptr);
  if (result != ResultTypeOk) return result;
  info.SetLevel(1);
  // Level by level, from what the last level accepted, until a level brings nothing new.
  while (true) {
    // This also ends the loop at the latest when the level passes the highest option value: no
    // switch is on then, FindLevel returns at once, and the list stays empty.
    info.GetNextVaryInput().ClearData();
    result = FindLevel(false, info);
    if (result != ResultTypeOk) return result;
    info.GetVaryInput() = info.GetNextVaryInput();
    if (info.GetNextVaryInput().GetData().empty()) break;
    info.IncrementLevel();
  }
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  // With creation turned off, the find succeeds without making relation objects.
  return options && options->GetCreateRelations() ? info.CreateRelationObjects() : ResultTypeOk;
}

}  // namespace ZELMOUNIT017
