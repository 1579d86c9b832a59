#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/plate_found_data.h"
#include "configure/framework/reblend_data.h"
#include "configure/framework/section_cluster_data.h"
#include "configure/framework/tipping_point_data.h"
#include "features/slotdog.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "model/structures/pattern_position.h"
#include "solver/constructions/solver_mirror.h"
#include "solver/graph/equations.h"

namespace ZELMOUNIT017 {

class CoincidentControlData;
class EquivalenceClass;
class Instance;
class Interaction;
class Object;
class Pattern;
class Reference;
class ReferenceBase;
class Solver;

enum ConfigureFoundDataType : int {
  ConfigureFoundDataTypeProceduralFeature = 0,
  ConfigureFoundDataTypeRelation = 1,
  ConfigureFoundDataTypeShell = 2,
  ConfigureFoundDataTypeOffset = 3,
  ConfigureFoundDataTypePattern = 4,
  ConfigureFoundDataTypeSectionCluster = 5,
  ConfigureFoundDataTypeVirtualVertex = 6,
  ConfigureFoundDataTypeReblend = 7,
  ConfigureFoundDataTypeTopological = 8,
  ConfigureFoundDataTypeTippingPoint = 9,
  ConfigureFoundDataTypeRPFUnder = 10,
  ConfigureFoundDataTypePlate = 11,
  ConfigureFoundDataTypeRigidThicknessFace = 12,
  ConfigureFoundDataTypeConnector = 13,
  ConfigureFoundDataTypeEquation = 14,
  ConfigureFoundDataTypeCoincidentFeatureUnders = 15,
  ConfigureFoundDataTypeFixedEntity = 16,
  ConfigureFoundDataTypeSymmetricPlates = 17,
  ConfigureFoundDataTypeEquivalenceClass = 18,
  ConfigureFoundDataTypeBodyStar = 19,
  ConfigureFoundDataTypeCoplaxisPlane = 20,
  ConfigureFoundDataTypeCoincidentControl = 21,
  ConfigureFoundDataTypeBodyCoordinateSystem = 22,
  ConfigureFoundDataTypeContourFlangePosition = 23,
  ConfigureFoundDataTypeChamferChain = 24,
  ConfigureFoundDataTypeContourFlangeRigidPlates = 25,
  ConfigureFoundDataTypePatternPosition = 26,
  ConfigureFoundDataTypeHeightLockedBcurve = 27,
  ConfigureFoundDataTypeContourFlangeEdit = 28,
  ConfigureFoundDataTypeScaledEdgeOrVertex = 29,
  ConfigureFoundDataTypeMirror = 30,
  ConfigureFoundDataTypeRigidGroup = 32,
  ConfigureFoundDataTypeGeneralCornerRowConnectorPlane = 33,
  ConfigureFoundDataTypeSlotdog = 34,
  ConfigureFoundDataTypeWrapCut = 35,
  ConfigureFoundDataTypeHealPlanes = 36,
  ConfigureFoundDataTypeCorner = 37,
  ConfigureFoundDataTypeReferenceGeometry = 38,
  ConfigureFoundDataTypeLoop = 39,
  ConfigureFoundDataTypeEntityGeometry = 40,
};

// Whether found data of this kind is written back to the interaction as a persistent object
// after a configure: procedural features, relations, offsets and shells, virtual vertices,
// rigid-feature unders, classes, coplaxis planes and chamfer chains.
bool FoundDataTypeCanBecomePersistent(ConfigureFoundDataType type);
// Offsets and shells: written back only after the faces they tie are known.
bool FoundDataTypeIsOffset(ConfigureFoundDataType type);

// One fact, other than a rule, that configure hands to the solver: a relation, an offset, a
// pattern, a reblend, a plate and so on. It is one wide value with a slot for each kind's payload;
// each type uses a few and leaves the rest at their defaults. Model objects are held, not owned.
class ConfigureFoundData {
 public:
  using RefDefPairSet = std::set<RefDefPair, RefDefPairLessThan>;
  using SymmetricPair = std::pair<RefDefPair, RefDefPair>;

  // A body star member, with how its reference behaves.
  ConfigureFoundData(const RefDefPair& pair, ReferenceBehaviour behaviour);
  ConfigureFoundData(ConfigureFoundDataType type, Tag entity, bool added, int level);
  // An entity with the object that controls it (a connector and its coordinate system).
  ConfigureFoundData(ConfigureFoundDataType type, Tag entity, Object* object, bool added,
                     int level);
  ConfigureFoundData(ConfigureFoundDataType type, EquivalenceClass* equivalenceClass,
                     bool headReferenceOnly, bool added, int level);
  ConfigureFoundData(ConfigureFoundDataType type, Object* object, bool added, int level,
                     Tag callbackFeature);
  ConfigureFoundData(ConfigureFoundDataType type, Pattern* pattern, int patternIndex,
                     const std::vector<Reference*>& references, bool added, int level);
  ConfigureFoundData(ConfigureFoundDataType type, const std::vector<Tag>& entities, bool added,
                     int level);
  ConfigureFoundData(ConfigureFoundDataType type, Object* object, const std::vector<Tag>& entities,
                     bool added, int level);
  // The connection's coincident faces become the entity data.
  ConfigureFoundData(ConfigureFoundDataType type, const CoincidentControlData& connection,
                     bool added, int level, bool isPure);
  ConfigureFoundData(ConfigureFoundDataType type, const OffsetData& offset, bool added, int level,
                     bool isPure);
  ConfigureFoundData(ConfigureFoundDataType type, const std::vector<ChamferDataUnit>& units,
                     bool added, int level, bool isPure, bool isAlwaysConfigured);
  ConfigureFoundData(ConfigureFoundDataType type, const EquationDataForRelation& equation,
                     bool added, int level, Tag callbackFeature);
  ConfigureFoundData(ConfigureFoundDataType type, const ReblendData& reblend, bool added,
                     int level);
  ConfigureFoundData(ConfigureFoundDataType type, const SectionClusterData& cluster, bool added,
                     int level);
  ConfigureFoundData(ConfigureFoundDataType type, const TippingPointData& tipping, bool added,
                     int level);
  // Takes the entity, instance and behaviour of the reference.
  ConfigureFoundData(ConfigureFoundDataType type, ReferenceBase* reference, bool added, int level);
  ConfigureFoundData(ConfigureFoundDataType type, Object* object, const std::vector<Tag>& entities,
                     int contourFlangeIndex);
  ConfigureFoundData(ConfigureFoundDataType type, Object* object, int contourFlangeIndex,
                     int auxiliaryIndex);
  ConfigureFoundData(ConfigureFoundDataType type, std::pair<Object*, int> objectAndIndex,
                     std::pair<int, int> indexPair);
  // The mirror constructions: symmetry pairs, rigid symmetry pairs and rigid groups.
  ConfigureFoundData(bool added, int level, std::vector<MirrorSymmetryPairData> symmetryPairs,
                     std::vector<MirrorRigidSymmetryPairData> rigidSymmetryPairs,
                     std::vector<MirrorRigidGroupData> rigidGroups);
  ConfigureFoundData(const std::vector<Object*>& healPlanes, Tag entity);
  explicit ConfigureFoundData(const PatternPosition& position);
  // A contour flange edit of the two entities.
  ConfigureFoundData(Object* flange, Tag first, Tag second, int contourFlangeIndex);
  ConfigureFoundData(Object* corner, const std::vector<std::pair<Tag, Tag>>& cornerData);
  // A pattern whose star is given the entities.
  ConfigureFoundData(Object* pattern, const std::vector<Tag>& entities);
  ConfigureFoundData(Object* relation, bool added, int level, bool asRigidGroups,
                     Tag callbackFeature);
  explicit ConfigureFoundData(const Slotdog& slotdog);

  // ---- The payloads ----

  ConfigureFoundDataType GetType() const { return type_; }
  Object* GetZELMOObject() const { return object_; }
  // A record whose object was destroyed keeps its place in the array.
  void ClearZELMOObject() { object_ = nullptr; }
  const OffsetData& GetOffsetData() const { return offset_; }
  const SectionClusterData& GetSectionClusterData() const { return sectionCluster_; }
  const std::vector<ChamferDataUnit>& GetChamferChainData() const { return chamferChain_; }
  const std::vector<Tag>& GetEntityData() const { return entityData_; }
  void SetEntityData(const std::vector<Tag>& entities) { entityData_ = entities; }
  const ReblendData& GetReblendData() const { return reblend_; }
  TippingPointData& GetTippingPointData() { return tippingPoint_; }
  const TippingPointData& GetTippingPointData() const { return tippingPoint_; }
  const EquationDataForRelation& GetEquationData() const { return equation_; }
  Tag GetEntityTag() const { return entity_; }
  PlateFoundData& GetPlateData() { return plate_; }
  const PlateFoundData& GetPlateData() const { return plate_; }
  Tag GetCallbackFeature() const { return callbackFeature_; }
  const RefDefPairSet& GetEntitiesUsedInFeatureCallback() const { return callbackEntities_; }
  void SetEntitiesUsedInFeatureCallback(const RefDefPairSet& pairs) { callbackEntities_ = pairs; }
  int GetPatternIndex() const { return patternIndex_; }
  const std::vector<Reference*>& GetPatternReferences() const { return patternReferences_; }
  // Of an equivalence class: the solver needs its geometry, but not its members.
  bool IsHeadReferenceOnly() const { return headReferenceOnly_; }
  Instance* GetInstance() const { return instance_; }
  ReferenceBehaviour GetBehaviour() const { return behaviour_; }
  int GetAuxiliaryIndex() const { return auxiliaryIndex_; }
  int GetContourFlangeIndex() const { return contourFlangeIndex_; }
  // Algorithm 2 counts the record as configured without asking the solver.
  bool GetIsAlwaysConfigured() const { return isAlwaysConfigured_; }
  bool GetAddRelationAsRigidGroups() const { return addRelationAsRigidGroups_; }
  const std::vector<SymmetricPair>& GetAdditionalSymmetricEntityPairs() const {
    return additionalSymmetricPairs_;
  }
  void AddAdditionalSymmetricEntityPair(const RefDefPair& first, const RefDefPair& second) {
    additionalSymmetricPairs_.emplace_back(first, second);
  }
  const PatternPosition& GetPatternPosition() const { return patternPosition_; }
  const std::vector<MirrorSymmetryPairData>& GetMirrorSymmetryPairs() const {
    return mirrorSymmetryPairs_;
  }
  const std::vector<MirrorRigidSymmetryPairData>& GetMirrorRigidSymmetryPairs() const {
    return mirrorRigidSymmetryPairs_;
  }
  const std::vector<MirrorRigidGroupData>& GetMirrorRigidGroups() const {
    return mirrorRigidGroups_;
  }
  const Slotdog& GetSlotdog() const { return slotdog_; }
  std::pair<int, int> GetIndexPair() const { return indexPair_; }
  const std::vector<Object*>& GetHealPlanes() const { return healPlanes_; }
  const std::vector<std::pair<Tag, Tag>>& GetCornerData() const { return cornerData_; }

  // ---- What configure and the solver decided ----

  bool WasAddedToSolver() const { return addedToSolver_; }
  void SetAddedToSolver(bool added) { addedToSolver_ = added; }
  int GetFoundLevel() const { return foundLevel_; }
  // The solver skips a pure record.
  bool GetIsPure() const { return isPure_; }
  void SetIsPure(bool pure) { isPure_ = pure; }
  bool IsFixedEntity() const { return isFixedEntity_; }
  void SetIsFixedEntity(bool fixed) { isFixedEntity_ = fixed; }
  bool GetDefineRPFUnderRigidity() const { return defineRpfUnderRigidity_; }
  void SetDefineRPFUnderRigidity(bool define) { defineRpfUnderRigidity_ = define; }
  // The procedural feature is one of the configure manager's implied rigid features.
  bool GetIsImpliedNCSRPF() const { return isImpliedNcsRpf_; }
  void SetIsImpliedNCSRPF(bool implied) { isImpliedNcsRpf_ = implied; }

  // Whether what the record describes is present in the solver. Only some types can tell; the
  // rest answer false.
  bool IsEffectivelyInSolver(Solver* solver) const;
  // False when the question cannot be answered; `configured` holds the answer.
  bool IsConfigured(Solver& solver, bool& configured) const;

 private:
  // Every field at its default, with the type, the added flag and the level given.
  ConfigureFoundData(ConfigureFoundDataType type, bool added, int level)
      : type_(type), addedToSolver_(added), foundLevel_(level) {}

  ConfigureFoundDataType type_;
  Object* object_ = nullptr;
  std::vector<MirrorSymmetryPairData> mirrorSymmetryPairs_;
  std::vector<MirrorRigidSymmetryPairData> mirrorRigidSymmetryPairs_;
  std::vector<MirrorRigidGroupData> mirrorRigidGroups_;
  Slotdog slotdog_;
  OffsetData offset_;
  SectionClusterData sectionCluster_;
  std::vector<ChamferDataUnit> chamferChain_;
  std::vector<Tag> entityData_;
  ReblendData reblend_;
  TippingPointData tippingPoint_;
  EquationDataForRelation equation_;
  bool addedToSolver_ = false;
  int foundLevel_ = 0;
  bool isPure_ = false;
  Tag entity_ = kNullTag;
  PlateFoundData plate_;
  bool isFixedEntity_ = false;
  bool defineRpfUnderRigidity_ = false;
  Tag callbackFeature_ = kNullTag;
  RefDefPairSet callbackEntities_;
  int patternIndex_ = -1;
  std::vector<Reference*> patternReferences_;
  bool headReferenceOnly_ = false;
  Instance* instance_ = nullptr;
  ReferenceBehaviour behaviour_ = ReferenceBehaviourModelling;
  bool isImpliedNcsRpf_ = false;
  int auxiliaryIndex_ = -1;
  int contourFlangeIndex_ = -1;
  bool isAlwaysConfigured_ = false;
  bool addRelationAsRigidGroups_ = false;
  std::vector<SymmetricPair> additionalSymmetricPairs_;
  PatternPosition patternPosition_;
  std::pair<int, int> indexPair_{-1, -1};
  std::vector<Object*> healPlanes_;
  std::vector<std::pair<Tag, Tag>> cornerData_;
};

// The found data of one configure, in order of addition, with look-ups by entity and by object.
// Nothing is refused: an equal record added twice is held twice, and the single-position look-ups
// answer the later one. Pointers handed out stay valid only until the next AddData.
class ConfigureFoundDataArray {
 public:
  explicit ConfigureFoundDataArray(Interaction* interaction) : interaction_(interaction) {}

  // Answers the position of the copy.
  int AddData(const ConfigureFoundData& record);
  std::vector<ConfigureFoundData>& GetDataVector() { return records_; }
  const std::vector<ConfigureFoundData>& GetDataVector() const { return records_; }
  Interaction* GetInteraction() const { return interaction_; }

  // Each answers null when nothing is filed under the key.
  ConfigureFoundData* FindCoincidentFeatureUndersData(Tag entity);
  ConfigureFoundData* FindCoincidentControlData(Tag entity);
  ConfigureFoundData* FindReblendData(Tag blendFace);
  ConfigureFoundData* FindChamferChainData(Tag chamferEntity);
  ConfigureFoundData* FindObjectData(Tag objectTag);
  // The first record whose entity list holds the entity.
  const ConfigureFoundData* GetEntityListDataForEntity(Tag entity) const;
  // Appends every pure offset or shell record that holds the face, first filed first.
  bool FindOffsetData(Tag face, std::vector<ConfigureFoundData*>* records = nullptr);

 private:
  ConfigureFoundData* Find(const std::map<Tag, int>& index, Tag key);

  std::vector<ConfigureFoundData> records_;
  Interaction* interaction_ = nullptr;
  std::map<Tag, std::vector<int>> offsetFaces_;
  std::map<Tag, int> coincidentFeatureUnders_;
  std::map<Tag, int> reblends_;
  std::map<Tag, int> chamferChains_;
  std::map<Tag, int> objects_;
  std::map<Tag, int> coincidentControls_;
};

}  // namespace ZELMOUNIT017
