/*
 * Builds the records of what configure has found, asks the solver about them, and keeps them in an
 * array that can be searched by tag. A record is one wide class for many kinds: its type says
 * which fields hold its data, and the solver queries and the array's filing both switch on that
 * type. IsConfigured first asks IsEffectivelyInSolver and goes on to the solver only when the
 * answer is yes. AddData appends a copy and files its position under tags chosen by kind, and the
 * Find members lead from such a tag back to the stored record. Type and purity are read at the
 * moment of filing, so they must be right before a record is added.
 */
#include "configure/framework/configure_found_data.h"

#include <algorithm>
#include <utility>

#include "foundation/assertion.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"

#include "configure/framework/coincident_control_data.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference_base.h"
#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {

// These kinds each have a case in IsEffectivelyInSolver as well, which asserts on a kind it does
// not know. A kind added here needs a case there before anyone asks whether its records are in the
// solver.
bool FoundDataTypeCanBecomePersistent(ConfigureFoundDataType type) {
  switch (type) {
    case ConfigureFoundDataTypeProceduralFeature:
    case ConfigureFoundDataTypeRelation:
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset:
    case ConfigureFoundDataTypeVirtualVertex:
    case ConfigureFoundDataTypeRPFUnder:
    case ConfigureFoundDataTypeEquivalenceClass:
    case ConfigureFoundDataTypeCoplaxisPlane:
    case ConfigureFoundDataTypeChamferChain:
      return true;
    default:
      return false;
  }
}

// The two kinds share the offset_ field, and AddData, IsEffectivelyInSolver and IsConfigured treat
// them alike. Those switches name both kinds themselves and do not call this function, so a
// further offset kind has to be added in each place.
bool FoundDataTypeIsOffset(ConfigureFoundDataType type) {
  return type == ConfigureFoundDataTypeShell || type == ConfigureFoundDataTypeOffset;
}

// ---- Records ----

ConfigureFoundData::ConfigureFoundData(const RefDefPair& pair, ReferenceBehaviour behaviour)
    : ConfigureFoundData(ConfigureFoundDataTypeBodyStar, false, 0) {
  // A constructor that delegates may not initialize members in the same list, so this and the
  // following constructors assign their fields in the body, once the shared constructor has
  // finished. Fields that a constructor does not assign keep what the shared one gave them.
  entity_ = pair.entity;
  instance_ = pair.instance;
  behaviour_ = behaviour;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, Tag entity, bool added,
                                       int level)
    : ConfigureFoundData(type, added, level) {
  entity_ = entity;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, Tag entity, Object* object,
                                       bool added, int level)
    : ConfigureFoundData(type, added, level) {
  entity_ = entity;
  object_ = object;
}

// The class is kept as a plain Object pointer. With headReferenceOnly set, the record is stored in
// the array but not filed under the class's tag, so FindObjectData does not lead to it.
ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       EquivalenceClass* equivalenceClass, bool headReferenceOnly,
                                       bool added, int level)
    : ConfigureFoundData(type, added, level) {
  object_ = equivalenceClass;
  headReferenceOnly_ = headReferenceOnly;
}

// Nothing here checks that the object fits the type. The solver queries later cast object_ by type
// alone, to Relation, VirtualVertex, EquivalenceClass or ReferenceBase, so a mismatched pair
// compiles and then gives undefined behaviour at the cast.
ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, Object* object, bool added,
                                       int level, Tag callbackFeature)
    : ConfigureFoundData(type, added, level) {
  object_ = object;
  callbackFeature_ = callbackFeature;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, Pattern* pattern,
                                       int patternIndex, const std::vector<Reference*>& references,
                                       bool added, int level)
    : ConfigureFoundData(type, added, level) {
  object_ = pattern;
  patternIndex_ = patternIndex;
  patternReferences_ = references;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       const std::vector<Tag>& entities, bool added, int level)
    : ConfigureFoundData(type, added, level) {
  entityData_ = entities;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, Object* object,
                                       const std::vector<Tag>& entities, bool added, int level)
    : ConfigureFoundData(type, added, level) {
  object_ = object;
  entityData_ = entities;
}

// Only the coincident faces are taken over from the connection. The purity decides whether AddData
// files the record under those faces.
ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       const CoincidentControlData& connection, bool added,
                                       int level, bool isPure)
    : ConfigureFoundData(type, added, level) {
  entityData_ = connection.GetCoincidentFaces();
  isPure_ = isPure;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, const OffsetData& offset,
                                       bool added, int level, bool isPure)
    : ConfigureFoundData(type, added, level) {
  offset_ = offset;
  isPure_ = isPure;
}

// Purity is stored for a chamfer chain but does not affect its filing: AddData files pure and
// impure chains alike, unlike offsets and coincident controls.
ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       const std::vector<ChamferDataUnit>& units, bool added,
                                       int level, bool isPure, bool isAlwaysConfigured)
    : ConfigureFoundData(type, added, level) {
  chamferChain_ = units;
  isPure_ = isPure;
  isAlwaysConfigured_ = isAlwaysConfigured;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       const EquationDataForRelation& equation, bool added,
                                       int level, Tag callbackFeature)
    : ConfigureFoundData(type, added, level) {
  equation_ = equation;
  callbackFeature_ = callbackFeature;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, const ReblendData& reblend,
                                       bool added, int level)
    : ConfigureFoundData(type, added, level) {
  reblend_ = reblend;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       const SectionClusterData& cluster, bool added, int level)
    : ConfigureFoundData(type, added, level) {
  sectionCluster_ = cluster;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       const TippingPointData& tipping, bool added, int level)
    : ConfigureFoundData(type, added, level) {
  tippingPoint_ = tipping;
}

// The reference must not be null, since it is read at once. Entity, instance and behaviour are
// taken at construction and do not follow later changes of the reference, whereas its relations
// are read through object_ when the solver is asked.
ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, ReferenceBase* reference,
                                       bool added, int level)
    : ConfigureFoundData(type, added, level) {
  object_ = reference;
  entity_ = reference->GetEntityTag();
  instance_ = reference->GetInstance();
  behaviour_ = reference->GetBehaviour();
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, Object* object,
                                       const std::vector<Tag>& entities, int contourFlangeIndex)
    : ConfigureFoundData(type, false, 0) {
  object_ = object;
  entityData_ = entities;
  contourFlangeIndex_ = contourFlangeIndex;
}

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type, Object* object,
                                       int contourFlangeIndex, int auxiliaryIndex)
    : ConfigureFoundData(type, false, 0) {
  object_ = object;
  contourFlangeIndex_ = contourFlangeIndex;
  auxiliaryIndex_ = auxiliaryIndex;
}

// The second half of objectAndIndex lands in auxiliaryIndex_, the same field that the constructor
// with two plain indices fills from its last argument. The contour flange index is not set here.
ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       std::pair<Object*, int> objectAndIndex,
                                       std::pair<int, int> indexPair)
    : ConfigureFoundData(type, false, 0) {
  object_ = objectAndIndex.first;
  auxiliaryIndex_ = objectAndIndex.second;
  indexPair_ = indexPair;
}

// The three lists are taken by value and moved in, so a caller that passes temporaries or moves
// its own lists pays for no copy of the elements.
ConfigureFoundData::ConfigureFoundData(bool added, int level,
                                       std::vector<MirrorSymmetryPairData> symmetryPairs,
                                       std::vector<MirrorRigidSymmetryPairData> rigidSymmetryPairs,
                                       std::vector<MirrorRigidGroupData> rigidGroups)
    : ConfigureFoundData(ConfigureFoundDataTypeMirror, added, level) {
  mirrorSymmetryPairs_ = std::move(symmetryPairs);
  mirrorRigidSymmetryPairs_ = std::move(rigidSymmetryPairs);
  mirrorRigidGroups_ = std::move(rigidGroups);
}

ConfigureFoundData::ConfigureFoundData(const std::vector<Object*>& healPlanes, Tag entity)
    : ConfigureFoundData(ConfigureFoundDataTypeHealPlanes, false, 0) {
  healPlanes_ = healPlanes;
  entity_ = entity;
}

ConfigureFoundData::ConfigureFoundData(const PatternPosition& position)
    : ConfigureFoundData(ConfigureFoundDataTypePatternPosition, false, 0) {
  patternPosition_ = position;
}

// The two tags go into the entity list in the order given, so GetEntityListDataForEntity can find
// the record by either one.
ConfigureFoundData::ConfigureFoundData(Object* flange, Tag first, Tag second,
                                       int contourFlangeIndex)
    : ConfigureFoundData(ConfigureFoundDataTypeContourFlangeEdit, false, 0) {
  object_ = flange;
  entityData_ = {first, second};
  contourFlangeIndex_ = contourFlangeIndex;
}

ConfigureFoundData::ConfigureFoundData(Object* corner,
                                       const std::vector<std::pair<Tag, Tag>>& cornerData)
    : ConfigureFoundData(ConfigureFoundDataTypeCorner, false, 0) {
  object_ = corner;
  cornerData_ = cornerData;
}

// The type is fixed to the pattern kind, and neither an index nor references are set; the
// constructor that takes a Pattern pointer sets those.
ConfigureFoundData::ConfigureFoundData(Object* pattern, const std::vector<Tag>& entities)
    : ConfigureFoundData(ConfigureFoundDataTypePattern, false, 0) {
  object_ = pattern;
  entityData_ = entities;
}

ConfigureFoundData::ConfigureFoundData(Object* relation, bool added, int level, bool asRigidGroups,
                                       Tag callbackFeature)
    : ConfigureFoundData(ConfigureFoundDataTypeRelation, added, level) {
  object_ = relation;
  addRelationAsRigidGroups_ = asRigidGroups;
  callbackFeature_ = callbackFeature;
}

ConfigureFoundData::ConfigureFoundData(const Slotdog& slotdog)
    : ConfigureFoundData(ConfigureFoundDataTypeSlotdog, false, 0) {
  slotdog_ = slotdog;
}

TippingPointData::TippingPointData(Tag fixedEntity, Tag supportingFace,
                                   const std::vector<Tag>& adjacentEntities,
                                   VirtualVertex* virtualVertex, bool makeGeometry,
                                   bool useConstructionPoint, bool addSupportingConstraints)
    : TippingPointData(fixedEntity, supportingFace, makeGeometry, useConstructionPoint,
                       addSupportingConstraints) {
  // The other arguments have already been stored by the shorter constructor. What remains is the
  // adjacent entities and the set of defining entities, which depends on whether there is a
  // virtual vertex.
  adjacentEntities_ = adjacentEntities;
  if (virtualVertex) {
    virtualVertex->GetDefiningEntityTags(definingEntities_);
  } else {
    // Without a virtual vertex the fixed entity defines itself, so the set is not left empty. With
    // one, the fixed entity is not added here, and only what the vertex reports goes in.
    definingEntities_.insert(fixedEntity);
  }
}

// ---- What the solver holds of a record ----

namespace {

// Some face, as a pair without instance, has a geometry in the solver or is in a rigid group.
bool AnyFaceInSolver(const Solver& solver, const std::vector<Tag>& faces) {
  // One hit is enough. An empty list gives false, so an offset or chamfer unit without faces does
  // not count as being in the solver.
  return std::ranges::any_of(faces, [&solver](Tag face) {
    const RefDefPair pair{face, nullptr};
    return solver.FindGeometry(pair, true) || solver.GetRigidGroups().contains(pair);
  });
}

}  // namespace

// There are two sources for the answer. The first group of kinds relies on the addedToSolver_ flag
// and ignores the solver, even a null one. The others ignore the flag and look for their faces or
// relations in the solver as it is now, so their answer can change without the record changing,
// and a null solver gives false.
bool ConfigureFoundData::IsEffectivelyInSolver(Solver* solver) const {
  switch (type_) {
    case ConfigureFoundDataTypeProceduralFeature:
    case ConfigureFoundDataTypeRelation:
    case ConfigureFoundDataTypeVirtualVertex:
    case ConfigureFoundDataTypeRPFUnder:
    case ConfigureFoundDataTypeEquivalenceClass:
    case ConfigureFoundDataTypeScaledEdgeOrVertex:
      return addedToSolver_;
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset: {
      std::vector<Tag> faces;
      offset_.GetAllFaces(faces);
      return solver && AnyFaceInSolver(*solver, faces);
    }
    case ConfigureFoundDataTypeCoplaxisPlane: {
      if (!solver || !object_) return false;
      std::vector<Relation*> relations;
      static_cast<ReferenceBase*>(object_)->GetRelations(relations);
      // A reference of this kind counts as held as soon as the solver has bonds for one of its
      // relations. With no relations the answer is false.
      return std::ranges::any_of(
          relations, [solver](Relation* relation) { return solver->GetRelationBonds(relation); });
    }
    case ConfigureFoundDataTypeChamferChain: {
      if (!solver) return false;
      std::vector<Tag> unders;
      for (const ChamferDataUnit& unit : chamferChain_) {
        // The list is reused between units and emptied first, so that faces of an earlier unit,
        // already looked up without success, are not tried again.
        unders.clear();
        unit.GetFlatUnders(unders);
        if (AnyFaceInSolver(*solver, unders)) return true;
      }
      return false;
    }
    default:
      ZELMO_ASSERT(false);
      return false;
  }
}

// The return value and the output say different things. A record that is not in the solver gives
// true with configured false: the question was answered, and the answer is no. A kind that is in
// the solver but has no case below asserts and returns false.
bool ConfigureFoundData::IsConfigured(Solver& solver, bool& configured) const {
  configured = false;
  if (!IsEffectivelyInSolver(&solver)) return true;
  switch (type_) {
    case ConfigureFoundDataTypeProceduralFeature: {
      // The solver takes the callback entities as a set, so duplicates among them collapse. The
      // feature itself is named by entity_, not by object_.
      std::set<RefDefPair> pairs(callbackEntities_.begin(), callbackEntities_.end());
      return solver.IsFeatureConfigured(entity_, configured, pairs);
    }
    case ConfigureFoundDataTypeRelation:
      return solver.IsConfigured(static_cast<Relation*>(object_), configured);
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset:
      return solver.IsOffsetDataConfigured(offset_, configured);
    case ConfigureFoundDataTypeVirtualVertex:
      return solver.IsConfigured(static_cast<VirtualVertex*>(object_), configured);
    case ConfigureFoundDataTypeEquivalenceClass:
      return solver.IsConfigured(static_cast<EquivalenceClass*>(object_), configured);
    case ConfigureFoundDataTypeChamferChain:
      return solver.IsChamferDataConfigured(chamferChain_, configured);
    default:
      ZELMO_ASSERT(false);
      configured = false;
      return false;
  }
}

// ---- The array ----

namespace {

// Tells whether a record can be looked up by the tag of its object. The test for a null object
// matters to AddData, which reads the tag straight after a yes. Other kinds may hold an object
// too, a pattern for instance, but are not filed under it.
bool IsFiledByObject(const ConfigureFoundData& record) {
  switch (record.GetType()) {
    case ConfigureFoundDataTypeRelation:
    case ConfigureFoundDataTypeVirtualVertex:
    case ConfigureFoundDataTypeEquivalenceClass:
    case ConfigureFoundDataTypeCoplaxisPlane:
      return !record.IsHeadReferenceOnly() && record.GetZELMOObject();
    default:
      return false;
  }
}

}  // namespace

// Returns the position of the new record, which is also what the indices store. Positions stay
// right while records are only appended; removing or reordering records would leave the indices
// pointing at the wrong ones.
int ConfigureFoundDataArray::AddData(const ConfigureFoundData& record) {
  const int position = static_cast<int>(records_.size());
  records_.push_back(record);
  const ConfigureFoundData& stored = records_.back();
  auto fileAll = [position](std::map<Tag, int>& index, const std::vector<Tag>& keys) {
    // A later record takes over the key. If records 2 and 5 both list face 40, the index ends with
    // 40 leading to 5; record 2 stays in the array but is no longer reached through that face.
    for (const Tag key : keys) index[key] = position;
  };
  switch (stored.GetType()) {
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset:
      // An impure offset is stored but not filed, so FindOffsetData does not report it.
      if (!stored.GetIsPure()) break;
      for (const Tag face : stored.GetOffsetData().GetSide1Faces()) {
        // Offsets collect positions instead of replacing them, because one face can belong to
        // several offsets. A face in records 3 and 4 gets the list 3, 4. A face listed on both
        // sides of one record gets that position twice.
        offsetFaces_[face].push_back(position);
      }
      for (const Tag face : stored.GetOffsetData().GetSide2Faces()) {
        offsetFaces_[face].push_back(position);
      }
      break;
    case ConfigureFoundDataTypeCoincidentControl:
      if (stored.GetIsPure()) fileAll(coincidentControls_, stored.GetEntityData());
      break;
    case ConfigureFoundDataTypeCoincidentFeatureUnders:
      fileAll(coincidentFeatureUnders_, stored.GetEntityData());
      break;
    case ConfigureFoundDataTypeReblend:
      reblends_[stored.GetReblendData().GetBlendFace()] = position;
      break;
    case ConfigureFoundDataTypeChamferChain:
      for (const ChamferDataUnit& unit : stored.GetChamferChainData()) {
        // Several chamfers can lead to one chain: a chain at position 4 with chamfer entities 11
        // and 12 files both tags under 4.
        chamferChains_[unit.GetChamferEntity()] = position;
      }
      break;
    default:
      if (IsFiledByObject(stored)) objects_[stored.GetZELMOObject()->GetTag()] = position;
      break;
  }
  return position;
}

// Gives null for a key that was not filed. Otherwise the pointer leads to the record inside the
// array, not to a copy, so changes made through it are kept; the indices do not follow such
// changes.
ConfigureFoundData* ConfigureFoundDataArray::Find(const std::map<Tag, int>& index, Tag key) {
  const auto found = index.find(key);
  return found == index.end() ? nullptr : &records_[found->second];
}

ConfigureFoundData* ConfigureFoundDataArray::FindCoincidentFeatureUndersData(Tag entity) {
  return Find(coincidentFeatureUnders_, entity);
}

ConfigureFoundData* ConfigureFoundDataArray::FindCoincidentControlData(Tag entity) {
  return Find(coincidentControls_, entity);
}

ConfigureFoundData* ConfigureFoundDataArray::FindReblendData(Tag blendFace) {
  return Find(reblends_, blendFace);
}

ConfigureFoundData* ConfigureFoundDataArray::FindChamferChainData(Tag chamferEntity) {
  return Find(chamferChains_, chamferEntity);
}

ConfigureFoundData* ConfigureFoundDataArray::FindObjectData(Tag objectTag) {
  return Find(objects_, objectTag);
}

// Searches the records in the order they were added and returns the first whose entity list holds
// the tag, whatever its kind or purity. This differs from the indices, where the last record wins:
// with face 40 in records 2 and 5, this returns record 2. The single entity of a record is not
// compared.
const ConfigureFoundData* ConfigureFoundDataArray::GetEntityListDataForEntity(Tag entity) const {
  const auto found = std::ranges::find_if(records_, [entity](const ConfigureFoundData& record) {
    return std::ranges::find(record.GetEntityData(), entity) != record.GetEntityData().end();
  });
  return found == records_.end() ? nullptr : &*found;
}

// With a null list this only answers whether the face lies on a filed offset. Otherwise matching
// records are appended in the order they were added, after anything the list already holds.
bool ConfigureFoundDataArray::FindOffsetData(Tag face, std::vector<ConfigureFoundData*>* records) {
  const auto found = offsetFaces_.find(face);
  if (found == offsetFaces_.end()) return false;
  if (records) {
    for (const int position : found->second) records->push_back(&records_[position]);
  }
  return true;
}

}  // namespace ZELMOUNIT017
