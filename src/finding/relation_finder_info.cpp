/*
 * Builds the lists of entity and instance pairs that a relation find works on, and keeps the state
 * that a find carries through its passes. A list is filled from the selection, from given pairs or
 * from the parts in the session, and adding a body brings in its construction bodies. Lists are
 * classed as body level, instance level or mixed, so that the finder can trim two of them to one
 * kind before comparing them. RelationFinderInfo holds the vary, environment, third and next vary
 * lists beside the options and the found records. Questions about fixed entities and chamfers go
 * to the configure manager when there is one, and otherwise to the info's own set or the
 * interaction.
 */
#include "finding/relation_finder_info.h"

#include <map>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_options.h"
#include "finding/relation_finder.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/selection_manager.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// ---- RelationFinderInputData

RelationFinderInputData::RelationFinderInputData(Interaction* interaction)
    : interaction_(interaction) {}

RelationFinderInputData::RelationFinderInputData(const RelationFinderInputData& other) = default;

RelationFinderInputData& RelationFinderInputData::operator=(const RelationFinderInputData& other) =
    default;

RelationFinderInputData::~RelationFinderInputData() = default;

const std::vector<RefDefPair>& RelationFinderInputData::GetData() const { return entities_; }

// Matches the exact pair: an entity entered with an instance is not found when asked for without
// one.
bool RelationFinderInputData::Contains(Instance* instance, Tag entity) const {
  return entitySet_.count(RefDefPair{entity, instance}) > 0;
}

// The vector and the set must be emptied together. A pair left in the set would make Enter refuse
// it although the vector no longer holds it.
void RelationFinderInputData::ClearData() {
  entities_.clear();
  entitySet_.clear();
}

// The single place where pairs go into the list. The set rejects repeats and the vector keeps the
// order of entry, so both hold the same pairs.
bool RelationFinderInputData::Enter(Instance* instance, Tag entity) {
  const RefDefPair pair{entity, instance};
  if (!entitySet_.insert(pair).second) return false;
  entities_.push_back(pair);
  return true;
}

// Adds the entity and, if it is a body, the parent bodies of its part with their construction
// bodies. This goes on even when the entity was already in the list.
void RelationFinderInputData::AddEntity(Instance* instance, Tag entity) {
  Enter(instance, entity);
  const ZELMOBody body(entity);
  if (!body.IsBody()) return;
  const ZELMOPart part(interaction_, entity);
  for (const ZELMOBody& parent : part.GetParentBodies()) AddBody(instance, parent);
}

// Adds a body and then its construction bodies by recursion. A construction body returns before
// the recursive step, which is what ends it.
void RelationFinderInputData::AddBody(Instance* instance, const ZELMOBody& body) {
  Enter(instance, body.GetTag());
  const int version = interaction_->GetInterfaceVersion();
  if (body.IsConstruction(version)) return;
  std::vector<ZELMOBody> constructions;
  body.GetConstructionBodies(version, &constructions);
  for (const ZELMOBody& construction : constructions) AddBody(instance, construction);
}

// Both tests must hold. A blend face on a cylinder is therefore kept, since its surface class
// already fails the first test.
bool RelationFinderInputData::IsSetAsideBlendFace(Tag entity) const {
  return RelationFinder::IsFaceOfOtherSurfaceClass(entity) && interaction_->EntityIsBlend(entity);
}

void RelationFinderInputData::AddListed(Instance* instance, const std::vector<Tag>& entities) {
  for (Tag entity : entities) {
    if (!IsSetAsideBlendFace(entity)) AddEntity(instance, entity);
  }
}

// An empty entity list stands for the whole part of the instance, not for nothing.
void RelationFinderInputData::AddEntitiesOfInstance(Instance* instance,
                                                    const std::vector<Tag>& entities) {
  if (!entities.empty()) return AddListed(instance, entities);
  for (const ZELMOBody& body : instance->GetZELMOPart().GetParentBodies()) AddBody(instance, body);
}

void RelationFinderInputData::AddEntitiesOfPart(const ZELMOPart& part,
                                                const std::vector<Tag>& entities) {
  if (!entities.empty()) return AddListed(nullptr, entities);
  for (const ZELMOBody& body : part.GetParentBodies()) AddBody(nullptr, body);
}

// Without named entities the parent body is the starting point, so that AddBody takes in the
// parent together with its construction bodies.
void RelationFinderInputData::AddEntitiesOfBody(Tag body, const std::vector<Tag>& entities) {
  if (!entities.empty()) return AddListed(nullptr, entities);
  AddBody(nullptr, interaction_->GetParentBody(ZELMOBody(body)));
}

// Fills the list from the filtered selection, leaving out virtual geometry the options do not want
// and the blend faces set aside. A list that already has entries is kept, which lets a caller of
// the API supply its own.
ResultType RelationFinderInputData::GenerateInitialZOBVaryArray() {
  if (!entities_.empty()) return ResultTypeOk;
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  for (const Reference* reference :
       interaction_->GetSelectionManager().GetFilteredSelectedReferences()) {
    const Tag entity = reference->GetEntityTag();
    Instance* instance = reference->GetInstance();
    if (options->IsVirtualGeometryWanted(entity, instance) && !IsSetAsideBlendFace(entity)) {
      AddEntity(instance, entity);
    }
  }
  return ResultTypeOk;
}

// Unlike the version that reads the selection, this one adds to whatever the list holds and does
// not set blend faces aside. Callers that want a fresh list must clear it first.
ResultType RelationFinderInputData::GenerateInitialZOBVaryArray(
    const std::vector<RefDefPair>& pairs) {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  for (const RefDefPair& pair : pairs) {
    if (options->IsVirtualGeometryWanted(pair.entity, pair.instance)) {
      AddEntity(pair.instance, pair.entity);
    }
  }
  return ResultTypeOk;
}

// One reference to a body beside one with an instance gives kMixed. An empty selection gives
// kNothing.
RelationFinderInputData::SelectionKind RelationFinderInputData::ClassifySelection() const {
  const ReferenceAnalyser analyser(
      interaction_, interaction_->GetSelectionManager().GetFilteredSelectedReferences());
  const bool others = analyser.instanceCount > 0 || analyser.withoutBodyCount > 0;
  if (analyser.bodyCount > 0) return others ? kMixed : kBodyLevel;
  return others ? kInstanceLevel : kNothing;
}

// Fills the environment in three steps: sort the virtual geometry, work out the kind from the vary
// list or, when that is null, from the selection, then add bodies for that kind. It fails when no
// kind can be determined, and a list that already has entries is kept.
ResultType RelationFinderInputData::GenerateInitialZOBEnvironmentArray(
    const RelationFinderInputData* vary) {
  if (!entities_.empty()) return ResultTypeOk;
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  const ConfigureOptions* configureOptions = interaction_->GetConfigureOptions();
  const SLBUtils& kernel = interaction_->GetSLBUtils();

  // Virtual geometry: the global kind lies in bodies and comes with every instance of them.
  std::vector<Reference*> global;
  std::vector<Reference*> local;
  if (options->GetUseAllVirtualGeoms()) {
    interaction_->GetReferencesForRelationFinding(global, local);
  } else {
    global = options->GetGlobalVirtualGeoms();
    local = options->GetLocalVirtualGeoms();
  }
  // Keyed by owning body, so that the geometry can be added again for each instance in which the
  // body appears.
  std::map<Tag, std::vector<Tag>> globalByBody;
  for (Reference* reference : global) {
    // Symmetry planes and coplaxis references reach the find through the options built in
    // FillFindRelationsOptions, so they are not listed as environment too.
    if ((configureOptions && configureOptions->IsPrinciplePlane(reference)) ||
        options->IsSymmetryPlane(reference) || options->IsCoplaxisReference(reference)) {
      continue;
    }
    const Tag entity = reference->GetEntityTag();
    globalByBody[GetOwningBody(entity).GetTag()].push_back(entity);
  }
  const auto addGlobalOf = [&](Instance* instance, const ZELMOBody& body) {
    const auto found = globalByBody.find(body.GetTag());
    if (found == globalByBody.end()) return;
    for (Tag entity : found->second) AddEntity(instance, entity);
  };

  // The geometry named without instance stays out, and the kind says which levels to fill.
  std::set<Tag> excluded;
  // Entities named without an instance, geometry included. Their parts are what the body-level
  // branch fills from.
  std::vector<Tag> bodyLevelTags;
  SelectionKind kind = kNothing;
  if (vary) {
    for (const RefDefPair& pair : vary->entities_) {
      if (pair.instance) continue;
      if (kernel.IsGeom(pair.entity)) excluded.insert(pair.entity);
      bodyLevelTags.push_back(pair.entity);
    }
    for (const RefDefPair& pair : vary->entities_) {
      const bool bodyLevel = !pair.instance && !kernel.IsGeom(pair.entity);
      if (kind == kNothing) {
        kind = bodyLevel ? kBodyLevel : kInstanceLevel;
      } else if ((kind == kInstanceLevel && bodyLevel) || (kind == kBodyLevel && pair.instance)) {
        kind = kMixed;
        break;
      }
    }
  } else {
    // Without a vary list the selection takes its place. References with an instance are skipped
    // here but still count in ClassifySelection.
    for (const Reference* reference :
         interaction_->GetSelectionManager().GetFilteredSelectedReferences()) {
      if (reference->GetInstance()) continue;
      const Tag entity = reference->GetEntityTag();
      if (kernel.IsGeom(entity)) excluded.insert(entity);
      bodyLevelTags.push_back(entity);
    }
    kind = ClassifySelection();
  }

  if (kind == kMixed || kind == kInstanceLevel) {
    // The instance level takes in the parent bodies of every instance, paired with that instance,
    // not just those of the instances named.
    for (Instance* instance : interaction_->GetInstances()) {
      for (const ZELMOBody& body : instance->GetZELMOPart().GetParentBodies()) {
        AddBody(instance, body);
        addGlobalOf(instance, body);
      }
    }
    // Local geometry belongs to no instance and goes in once, unless it was itself named without
    // an instance.
    for (const Reference* reference : local) {
      const Tag entity = reference->GetEntityTag();
      if (!excluded.count(entity)) AddEntity(nullptr, entity);
    }
  }
  if (kind == kMixed || kind == kBodyLevel) {
    // Several named entities can share a part. The set makes sure its bodies are walked once, and
    // entities that yield a null part are passed over.
    std::set<ZELMOPart, ZELMOPartLessThan> parts;
    for (Tag entity : bodyLevelTags) {
      const ZELMOPart part(interaction_, entity);
      if (part.IsNotNull()) parts.insert(part);
    }
    for (const ZELMOPart& part : parts) {
      for (const ZELMOBody& body : part.GetParentBodies()) {
        AddBody(nullptr, body);
        addGlobalOf(nullptr, body);
      }
    }
  }
  return kind == kNothing ? ResultTypeFailure : ResultTypeOk;
}

// An entity is at body level if it has no instance and is a body or has a parent body. One with
// neither an instance nor a body counts as instance level. An empty list gives kNothing, and the
// first entry that disagrees settles on kMixed.
RelationFinderInputData::SelectionKind RelationFinderInputData::GetSelectionKind() const {
  SelectionKind kind = kNothing;
  for (const RefDefPair& pair : entities_) {
    const bool bodyLevel =
        !pair.instance && (ZELMOBody(pair.entity).IsBody() ||
                           !interaction_->EntityGetParentBody(pair.entity).IsNull());
    if (kind == kNothing) {
      kind = bodyLevel ? kBodyLevel : kInstanceLevel;
    } else if ((kind == kInstanceLevel && bodyLevel) || (kind == kBodyLevel && !bodyLevel)) {
      return kMixed;
    }
  }
  return kind;
}

// Removes the duplicates that a mixed list holds, without converting pairs. If entity 7 is listed
// both with and without an instance, the instance level keeps the pairs with one and the body
// level keeps the pair without. An entity listed in one form stays, even when that form is of the
// other kind.
void RelationFinderInputData::ApplySelectionKind(SelectionKind kind) {
  if (kind != kBodyLevel && kind != kInstanceLevel) {
    ZELMO_ASSERT(!"only a body-level or an instance-level kind can be applied to a list");
    return;
  }
  std::set<Tag> withInstance;
  std::set<Tag> withoutInstance;
  for (const RefDefPair& pair : entities_) {
    (pair.instance ? withInstance : withoutInstance).insert(pair.entity);
  }
  // The pairs are taken out before clearing, because the set has to be emptied as well: Enter
  // would otherwise reject each of them as a repeat. Entering them in the old sequence preserves
  // the order.
  const std::vector<RefDefPair> pairs = std::move(entities_);
  ClearData();
  for (const RefDefPair& pair : pairs) {
    if (kind == kInstanceLevel && !pair.instance && withInstance.count(pair.entity)) continue;
    if (kind == kBodyLevel && pair.instance && withoutInstance.count(pair.entity)) continue;
    Enter(pair.instance, pair.entity);
  }
}

// Adds the entity without an instance and then once for each instance in the given list whose part
// owns it. The exclusion is checked per exact pair, so one form can be left out while the others
// go in.
void RelationFinderInputData::AddEntityInAllInstances(Tag entity,
                                                      const RelationFinderInputData& instances,
                                                      const RelationFinderInputData& excluded) {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  if (!excluded.Contains(nullptr, entity) && options->IsVirtualGeometryWanted(entity, nullptr)) {
    AddEntity(nullptr, entity);
  }
  const ZELMOPart owner(interaction_, entity);
  std::set<Instance*> visited;
  for (const RefDefPair& pair : instances.entities_) {
    Instance* instance = pair.instance;
    // The same instance usually comes with several entities, and one visit is enough.
    if (!instance || !visited.insert(instance).second) continue;
    if (!(instance->GetZELMOPart() == owner)) continue;
    if (!excluded.Contains(instance, entity) && options->IsVirtualGeometryWanted(entity, instance)) {
      AddEntity(instance, entity);
    }
  }
}

// Copies the entities of another list with their instances stripped. An entity is left out only if
// the excluded set holds it without an instance; an exclusion tied to an instance has no effect
// here.
void RelationFinderInputData::AddEntitiesWithoutInstance(const RelationFinderInputData& other,
                                                         const RefDefPairSet& excluded) {
  std::set<Tag> seen;
  for (const RefDefPair& pair : other.entities_) {
    if (!seen.insert(pair.entity).second) continue;
    if (!excluded.count(RefDefPair{pair.entity, nullptr})) AddEntity(nullptr, pair.entity);
  }
}

// Adds the pairs of another list and, for a pair with an instance, the entity without one as well,
// so (5, I) brings in both (5, I) and (5, null). The other list must be a different object, as the
// loop adds to entities_ while walking it.
void RelationFinderInputData::MergeFrom(const RelationFinderInputData& other,
                                        const RefDefPairSet& excluded) {
  std::set<Tag> excludedTags;
  // The instance is dropped here, so excluding an entity in one instance excludes it in all of
  // them.
  for (const RefDefPair& pair : excluded) excludedTags.insert(pair.entity);
  entities_.reserve(entities_.size() + other.entities_.size());
  for (const RefDefPair& pair : other.entities_) {
    if (excludedTags.count(pair.entity)) continue;
    Enter(pair.instance, pair.entity);
    if (pair.instance) AddEntity(nullptr, pair.entity);
  }
}

// ---- RelationFinderInfo

RelationFinderInfo::RelationFinderInfo(Interaction* interaction, ConfigureManager* manager)
    : interaction_(interaction),
      manager_(manager),
      varyInput_(interaction),
      environmentInput_(interaction),
      thirdInput_(interaction),
      nextVaryInput_(interaction),
      foundRelations_(interaction),
      clusterData_(std::make_unique<RelationFinderClusterData>(interaction)) {
  FillFindRelationsOptions();
}

// The copy gets cluster data of its own instead of sharing it, and its covered and marked sets are
// not taken over. With copyVary false the vary list starts empty, ready for other entities.
RelationFinderInfo::RelationFinderInfo(const RelationFinderInfo& other, bool copyVary)
    : interaction_(other.interaction_),
      manager_(other.manager_),
      level_(other.level_),
      varyInput_(copyVary ? other.varyInput_ : RelationFinderInputData(other.interaction_)),
      environmentInput_(other.environmentInput_),
      thirdInput_(other.thirdInput_),
      nextVaryInput_(other.nextVaryInput_),
      foundRelations_(other.foundRelations_),
      findOptions_(other.findOptions_),
      fixed_(other.fixed_),
      newlyMarked_(other.newlyMarked_),
      clusterData_(std::make_unique<RelationFinderClusterData>(other.interaction_)),
      accepted_(other.accepted_) {}

RelationFinderInfo::~RelationFinderInfo() = default;

// Appends to the option lists without clearing them, so a second call would enter the references
// twice. Without find options in the interaction the defaults stay.
void RelationFinderInfo::FillFindRelationsOptions() {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  if (!options) return;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const Reference* plane : options->GetSymmetryPlanes()) {
    // A symmetry plane is passed as the geometry behind its entity, while a coplaxis reference
    // below keeps its own tag.
    findOptions_.symmetryPlanes.push_back(
        {kernel.GetGeometry(plane->GetEntityTag()), plane->GetInstance()});
  }
  for (const Reference* reference : options->GetCoplaxisReferences()) {
    findOptions_.coplaxisReferences.push_back({reference->GetEntityTag(), reference->GetInstance()});
  }
  findOptions_.similarMatchAxes = options->GetSimilarMatchAxes();
  findOptions_.symmetryMatchExact = options->GetSymmetryMatchExact();
  findOptions_.withinFirstList = false;
}

Interaction* RelationFinderInfo::GetInteraction() const { return interaction_; }
ConfigureManager* RelationFinderInfo::GetConfigureManager() const { return manager_; }
int RelationFinderInfo::GetLevel() const { return level_; }
void RelationFinderInfo::SetLevel(int level) { level_ = level; }
void RelationFinderInfo::IncrementLevel() { ++level_; }

// These return the members themselves, so a reference held across a find sees entries added
// meanwhile. FindFromSeeds depends on this for the next vary list.
RelationFinderInputData& RelationFinderInfo::GetVaryInput() { return varyInput_; }
RelationFinderInputData& RelationFinderInfo::GetEnvironmentInput() { return environmentInput_; }
RelationFinderInputData& RelationFinderInfo::GetThirdInput() { return thirdInput_; }
RelationFinderInputData& RelationFinderInfo::GetNextVaryInput() { return nextVaryInput_; }
FoundRelationDataArray& RelationFinderInfo::GetFoundRelationDataArray() { return foundRelations_; }
ZOBFindRelationsOptions& RelationFinderInfo::GetFindRelationsOptions() { return findOptions_; }
RelationFinderClusterData& RelationFinderInfo::GetClusterData() { return *clusterData_; }
std::vector<Tag>& RelationFinderInfo::GetNewlyMarkedEntities() { return newlyMarked_; }

// Generates an add and a query method per relation kind, with a separate set for each index. An
// entity covered for one kind or in one instance is not covered for another.
#define ZELMO_COVERED_SET(Name, index)                                                  \
  void RelationFinderInfo::Add##Name##Covered(Tag entity, Instance* instance) {         \
    covered_[index].insert(RefDefPair{entity, instance});                               \
  }                                                                                     \
  bool RelationFinderInfo::Is##Name##Covered(Tag entity, Instance* instance) const {    \
    return covered_[index].count(RefDefPair{entity, instance}) > 0;                     \
  }
ZELMO_COVERED_SET(Coplanar, kCoplanar)
ZELMO_COVERED_SET(Concentric, kConcentric)
ZELMO_COVERED_SET(Parallel, kParallel)
ZELMO_COVERED_SET(Similar, kSimilar)
ZELMO_COVERED_SET(Coplaxis, kCoplaxis)
#undef ZELMO_COVERED_SET

void RelationFinderInfo::AddFixed(Tag entity) { fixed_.insert(RefDefPair{entity, nullptr}); }

// With a configure manager its cache alone decides and fixed_ is not consulted. Otherwise the
// exact pair counts: after AddFixed(7) alone, 7 is fixed without an instance but not with one.
bool RelationFinderInfo::IsFixed(Tag entity, Instance* instance) const {
  if (manager_) return manager_->GetFixedReferenceCache().IsFixed(entity, instance);
  return fixed_.count(RefDefPair{entity, instance}) > 0;
}

// Without a configure manager no axis counts as fixed.
bool RelationFinderInfo::IsAxisFixed(Tag entity, Instance* instance) const {
  return manager_ && manager_->GetFixedAxisReferenceCache().IsFixed(entity, instance);
}

// Without a manager the pairs are added to what the caller's set already holds.
void RelationFinderInfo::GetFixedRefDefPairs(RefDefPairSet& pairs) const {
  if (manager_) return manager_->GetFixedReferenceCache().GetFixedRefDefPairs(pairs);
  pairs.insert(fixed_.begin(), fixed_.end());
}

void RelationFinderInfo::AddMarkedEntity(Tag entity) { marked_.insert(entity); }
bool RelationFinderInfo::IsMarkedEntity(Tag entity) const { return marked_.count(entity) > 0; }
// Kept in a list that accepts repeats, apart from the marked set. FindForConfigureLevel removes
// the repeats and enters the entities in the marked set after the level.
void RelationFinderInfo::AddNewlyMarkedEntity(Tag entity) { newlyMarked_.push_back(entity); }

// Records that were not accepted leave no trace. A member slot without an entity holds kNullTag,
// which must not get into the set.
void RelationFinderInfo::RecordAcceptedEntities(const FoundRelationData& record) {
  if (!record.IsAccepted()) return;
  for (Tag entity : {record.GetFromEntity(), record.GetToEntity(), record.GetOtherEntity()}) {
    if (entity != kNullTag) accepted_.insert(entity);
  }
}

// Compares by entity alone, so acceptance in one instance counts for the entity in the others.
bool RelationFinderInfo::HasAcceptedEntity(Tag entity) const { return accepted_.count(entity) > 0; }

ResultType RelationFinderInfo::CreateRelationObjects(std::vector<Relation*>* relations) {
  return foundRelations_.CreateRelationObjects(*clusterData_, relations);
}

// One relaxed relation among the equivalent ones is enough. Relaxation is known to the configure
// manager, so without one the answer is false.
bool RelationFinderInfo::HasRelaxedEquivalentRelation(const FoundRelationData& record) {
  if (!manager_) return false;
  std::vector<Relation*> equivalent;
  record.FindEquivalentRelations(*clusterData_, equivalent);
  for (Relation* relation : equivalent) {
    if (manager_->IsRelationRelaxed(relation)) return true;
  }
  return false;
}

bool RelationFinderInfo::IsChamfer(Tag face) const {
  if (manager_) return manager_->IsChamfer(face);
  return interaction_->FaceIsChamfer(face);
}

// The answer rests on the faces that the cluster data returns. If it has none for this face the
// result is false, and the face is not tested on its own.
bool RelationFinderInfo::ClusterHasChamfer(Tag face) {
  std::vector<Tag> faces;
  if (!clusterData_->GetClusterFaces(face, faces)) return false;
  for (Tag member : faces) {
    if (IsChamfer(member)) return true;
  }
  return false;
}

}  // namespace ZELMOUNIT017
