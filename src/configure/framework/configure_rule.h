#pragma once

// A configure rule is one request that configure hands to the solver about some geometry: keep it
// from moving or turning, keep a radius, distance, angle, coincidence or rigidity, move along a
// direction. RuleData is the request as a value; ConfigureRule adds what configure keeps about it.
// Rules are ordered so that sets and the solver's maps hold one rule per request: two rules that
// differ only in bookkeeping, internal kind or the extra data of a few kinds are equivalent.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "finding/geometry_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Object;
class Relation;
class Rule;
class Solver;
class SolverSlotdog;

class RuleData {
 public:
  using Entry = std::pair<RefDefPair, GeometrySubtype>;
  using Entries = std::vector<Entry>;

  // The special treatment that the solver gives a rule; its numbers are what the solver reads.
  enum InternalRuleType : int {
    InternalRuleTypeGeneral = 1,
    InternalRuleTypeVertexTipping = 2,
    InternalRuleTypeKeepRigidFeatureUnder = 3,
    InternalRuleTypeSolverLineAxis = 4,
    InternalRuleTypeSolverPlate = 5,
    InternalRuleTypeDNMRigidFeatureUnder = 6,
    InternalRuleTypeDNMAxisLockingComposite = 7,
    InternalRuleTypeKeepCurveHeight = 8,
    InternalRuleTypeKeepProfileVertexRigidToEdge = 9,
    InternalRuleTypeDualConditionTippingComposite = 10,
    InternalRuleTypeKeepThicknessFaceRigidToPlate = 11,
    InternalRuleTypeDNRGeneralCornerRowConnectorPlane = 12,
    InternalRuleTypePlanarAngleGlobalRotation = 13,
    InternalRuleTypeSlotdogKeepConnectorsParallel = 14,
    InternalRuleTypeKeepThicknessFaceRigidToConnector = 15,
    InternalRuleTypeKeepWrapCutRigidToConnector = 16,
    InternalRuleTypeKeepEntityDistance = 17,
    InternalRuleTypeKeepEllipseShape = 18,
    InternalRuleTypeDNMConnector = 19,
    InternalRuleTypeKeepCylinderHeight = 20,
    InternalRuleTypeScaleCylinder = 21,
    InternalRuleTypeSoftEquivalenceClass = 22,
    InternalRuleTypeSoftRelation = 23,
    InternalRuleTypeConicControlPoint = 24,
  };

  // Which part of a coordinate system the rule holds.
  enum CSysRuleType : int {
    CSysRuleTypeNone = 0,
    CSysRuleTypeAxisX = 1,
    CSysRuleTypeAxisY = 2,
    CSysRuleTypeAxisZ = 3,
    CSysRuleTypeOrigin = 4,
    CSysRuleTypeRPFUnder = 5,
  };

  enum PatternRuleType : int {
    PatternRuleTypeNone = 0,
    PatternRuleTypeKeepX = 1,
    PatternRuleTypeKeepY = 2,
    PatternRuleTypeKeepAxis = 3,
    PatternRuleTypeDoNotMoveOccurrence = 4,
  };

  RuleData() = default;
  // Each pair with subtype 0.
  RuleData(RuleType type, const std::vector<RefDefPair>& pairs, const Vec& direction,
           CSysRuleType csysType, PatternRuleType patternType, SolverSlotdog* slotdog);
  // An application's rule, with the subtypes it gives its references.
  explicit RuleData(const Rule& rule);
  // The sorted pairs are not copied: a copy sorts afresh when first ordered.
  RuleData(const RuleData& other);
  RuleData& operator=(const RuleData& other);

  // ---- What the rule is ----

  RuleType GetType() const { return type_; }
  InternalRuleType GetInternalRuleType() const { return internalType_; }
  void SetInternalRuleType(InternalRuleType type) { internalType_ = type; }
  bool GetIsVertexTipping() const { return internalType_ == InternalRuleTypeVertexTipping; }
  bool IsDoNotMove() const { return type_ == RuleTypeDoNotMove; }
  CSysRuleType GetCSysRuleType() const { return csysType_; }
  PatternRuleType GetPatternRuleType() const { return patternType_; }
  const Vec& GetTranslateDirOrAxis() const { return direction_; }
  bool GetIsHardRule() const { return isHard_; }
  void SetIsHardRule(bool hard) { isHard_ = hard; }
  bool GetIsForAsymmetricBond() const { return isForAsymmetricBond_; }
  void SetIsForAsymmetricBond(bool asymmetric) { isForAsymmetricBond_ = asymmetric; }
  bool GetIsSelfSymmetry() const { return isSelfSymmetry_; }
  void SetIsSelfSymmetry(bool selfSymmetry) { isSelfSymmetry_ = selfSymmetry; }
  int GetPatternOccurrenceIndex() const { return patternOccurrence_; }
  void SetPatternOccurrenceIndex(int occurrence) { patternOccurrence_ = occurrence; }
  SolverSlotdog* GetSlotdog() const { return slotdog_; }
  Tag GetConnector() const { return connector_; }
  Tag GetWrapCut() const { return wrapCut_; }
  EquivalenceClass* GetEquivalenceClass() const { return equivalenceClass_; }
  Object* GetObject() const { return object_; }
  Relation* GetRelation() const { return relation_; }
  std::uint64_t GetSoftRuleIndex() const { return softRuleIndex_; }
  int GetConicControlPointIndex() const { return conicControlPoint_; }
  // Only 0, 1 and 2 are taken.
  void SetConicControlPointIndex(int index);

  // ---- Its entities ----

  const Entries& GetRefDefPairs() const { return entries_; }
  // Of the first element with the pair's tag and instance; false when there is none.
  bool SetRefDefGeometrySubType(const RefDefPair& pair, GeometrySubtype subtype);
  const std::vector<Tag>& GetChordEndEntities() const { return chordEnds_; }
  void SetChordEndEntities(Tag first, Tag second) { chordEnds_ = {first, second}; }

  // ---- The global rotation of a planar angle: only for InternalRuleTypePlanarAngleGlobalRotation

  bool GetPlanarAngleAxisDefined() const { return planarAxisDefined_; }
  void SetPlanarAngleAxisDefined(bool defined) { planarAxisDefined_ = defined; }
  bool SetPlanarAngleGlobalRotationDetails(const Vec& point, const Dir& direction, int relation);
  bool GetPlanarAngleGlobalRotationDetails(Vec& point, Dir& direction, int& relation,
                                           Entries& entries) const;
  bool SetPlanarAngleGlobalRotationPoints(const std::vector<Vec>& points, int relation);
  bool GetPlanarAngleGlobalRotationPoints(std::vector<Vec>& points, int& relation,
                                          Entries& entries) const;

  // ---- Equality and order ----

  // Within 1e-8 on each component of the direction; the internal kind and the extra data of a
  // few kinds take no part.
  bool operator==(const RuleData& other) const;
  // Hard rules first, then as SoftLessThan.
  bool LessThan(const RuleData& other) const;
  bool SoftLessThan(const RuleData& other) const;

 protected:
  friend class ConfigureRule;

  // The pairs in their order for comparison, made once.
  const Entries& GetSortedPairs() const;

  bool isHard_ = false;
  RuleType type_ = RuleType{};
  InternalRuleType internalType_ = InternalRuleTypeGeneral;
  Entries entries_;
  mutable Entries sortedEntries_;
  CSysRuleType csysType_ = CSysRuleTypeNone;
  PatternRuleType patternType_ = PatternRuleTypeNone;
  Vec direction_;
  bool isForAsymmetricBond_ = false;
  bool isSelfSymmetry_ = false;
  int patternOccurrence_ = 0;
  std::vector<Tag> chordEnds_;
  std::vector<int> memberPositions_;
  int planarRelation_ = 0;
  bool planarAxisDefined_ = false;
  std::vector<Vec> planarAxisPoints_;
  Vec planarAxisPoint_;
  Dir planarAxisDirection_;
  SolverSlotdog* slotdog_ = nullptr;  // Not owned, nor are the three objects below.
  Tag connector_ = kNullTag;
  Tag wrapCut_ = kNullTag;
  EquivalenceClass* equivalenceClass_ = nullptr;
  Object* object_ = nullptr;
  Relation* relation_ = nullptr;
  std::uint64_t softRuleIndex_ = 0;
  int conicControlPoint_ = -1;
};

// A rule with what configure keeps about it, and its state in a solver.
class ConfigureRule : public RuleData {
 public:
  using RuleSolverStatus = int;  // 0 while the solver holds no rule for it.

  ConfigureRule(const std::vector<RefDefPair>& pairs, RuleType type, const Vec& direction,
                int foundLevel, CSysRuleType csysType = CSysRuleTypeNone);
  ConfigureRule(const RefDefPair& pair, RuleType type, const Vec& direction, int foundLevel,
                CSysRuleType csysType = CSysRuleTypeNone,
                PatternRuleType patternType = PatternRuleTypeNone);
  explicit ConfigureRule(const RuleData& data) : RuleData(data) {}
  ConfigureRule(const ConfigureRule& other) = default;
  ConfigureRule& operator=(const ConfigureRule& other);

  // ---- Bookkeeping ----

  bool IsUserDefined() const { return userDefined_; }
  void SetUserDefined(bool userDefined) { userDefined_ = userDefined; }
  bool GetFound() const { return found_; }
  void SetFound(bool found) { found_ = found; }
  int GetFoundLevel() const { return foundLevel_; }
  void SetFoundLevel(int level) { foundLevel_ = level; }
  bool IsExternallyVisible() const { return externallyVisible_; }
  void SetExternallyVisible(bool visible) { externallyVisible_ = visible; }
  bool GetIsFromFoundRelationship() const { return fromFoundRelationship_; }
  void SetIsFromFoundRelationship(bool fromFound) { fromFoundRelationship_ = fromFound; }
  const RuleData& GetRuleData() const { return *this; }
  const std::vector<int>& GetCompositeRuleMemeberPositions() const { return memberPositions_; }

  // ---- Entities. By index and of the first pair, an absent pair throws std::out_of_range.

  using RuleData::GetRefDefPairs;
  void GetRefDefPairs(std::vector<RefDefPair>& pairs) const;  // Replaces the list.
  bool GetRefDefGeometrySubType(const RefDefPair& pair, GeometrySubtype& subtype) const;
  Tag GetSLBEntity(std::size_t index) const;
  Tag GetSLBEntity() const { return GetSLBEntity(0); }
  RefDefPair GetRefDefPair(std::size_t index) const;
  RefDefPair GetRefDefPair() const { return GetRefDefPair(0); }
  Instance* GetInstance() const { return GetRefDefPair(0).instance; }

  // ---- In a solver; a null solver holds nothing ----

  RuleSolverStatus GetConfigureRuleStatus(Solver* solver) const;
  void SetConfigureRuleStatus(Solver* solver, RuleSolverStatus status) const;
  DimSysRuleStatus GetRuleImposedStatus(Solver* solver) const;
  // False for a user-defined rule that was not found; else whether the solver holds none yet.
  bool ShouldAddToSolver(Solver& solver) const;
  bool WasSolved(Solver* solver) const;

  // The bookkeeping takes no part but visibility and origin.
  bool operator==(const ConfigureRule& other) const;
  bool operator!=(const ConfigureRule& other) const { return !(*this == other); }

  // One line: the rule type, its first one or two entities and a detail word.
  std::string GetRuleConfigureRuleString(int version) const;

  // ---- Configure's own kinds of rule; each is found, not user defined, at level -1 ----

  static ConfigureRule CreateDNMAxisLockingCompositeRule(const std::vector<RefDefPair>& pairs);
  // The one kind that is visible outside configure.
  static ConfigureRule CreateDNMEntityForVertexTippingRule(Tag entity);
  static ConfigureRule CreateDNMRigidFeatureUnderRule(Tag first, Tag second);
  static ConfigureRule CreateDNRGeneralCornerRowConnectorPlane(std::pair<Tag, Tag> plates);
  static ConfigureRule CreateDoNotMoveConnectorRule(Tag connector);
  static ConfigureRule CreateDualConditionTippingCompositeRule(const std::vector<RefDefPair>& pairs,
                                                               const std::vector<int>& positions);
  static ConfigureRule CreateKeepCurveHeightRule(const RefDefPair& pair, Tag first, Tag second);
  static ConfigureRule CreateKeepCylinderHeightRule(const RefDefPair& pair, Tag first, Tag second);
  static ConfigureRule CreateScaleCylinderRule(const RefDefPair& pair, Tag first, Tag second);
  static ConfigureRule CreateKeepEllipseShapeRule(const RefDefPair& pair);
  static ConfigureRule CreateKeepProfileVertexRigidToEdgeRule(Tag vertex, Tag edge);
  static ConfigureRule CreateKeepRigidFeatureUnderRule(Tag first, Tag second);
  static ConfigureRule CreateKeepThicknessFaceRigidToConnectorRule(
      const std::vector<RefDefPair>& pairs, Tag connector, Tag wrapCut);
  static ConfigureRule CreateKeepThicknessFaceRigidToPlateRule(const std::vector<RefDefPair>& pairs);
  static ConfigureRule CreateKeepWrapCutRigidToConnectorRule(Tag wrapCut, Tag connector);
  static ConfigureRule CreateKeepEntityDistanceRule(Tag first, Tag second);
  static ConfigureRule CreateSoftEquivalenceClassRule(EquivalenceClass* equivalenceClass,
                                                      const std::vector<RefDefPair>& pairs,
                                                      Object* object, std::uint64_t index);
  static ConfigureRule CreateSoftRelationRule(Relation* relation);

 private:
  // Found, not user defined, at level -1, invisible, of the given types, on the pairs.
  static ConfigureRule MakeInternal(RuleType type, InternalRuleType internalType,
                                    const std::vector<RefDefPair>& pairs);

  bool userDefined_ = false;
  bool found_ = true;
  int foundLevel_ = -1;
  bool externallyVisible_ = true;
  bool fromFoundRelationship_ = false;
};

// The orders that sets of rules use.
struct ConfigureRuleLessThan {
  bool operator()(const RuleData& a, const RuleData& b) const { return a.LessThan(b); }
};
struct ConfigureRuleLessThanSoftCompare {
  bool operator()(const RuleData& a, const RuleData& b) const { return a.SoftLessThan(b); }
};

// The rules of one configure, each once, at a position that never changes. A redundant rule can
// be made to stand for the rule that makes it redundant.
class ConfigureRuleArray {
 public:
  // False, with the position of the equivalent rule already held, when there is one.
  bool AddRule(const ConfigureRule& rule, int& position);
  void AddRedundantRule(const ConfigureRule& rule, const ConfigureRule& redundant);
  // -1 and false when no equivalent rule is held.
  bool GetRulePosition(const ConfigureRule& rule, int& position) const;
  // The held rule equivalent to the argument, or the argument itself.
  const ConfigureRule& GetAddedRule(const ConfigureRule& rule) const;
  std::vector<ConfigureRule>& GetRuleVector() { return rules_; }
  const std::vector<ConfigureRule>& GetRuleVector() const { return rules_; }

 private:
  std::vector<ConfigureRule> rules_;
  std::map<ConfigureRule, int, ConfigureRuleLessThan> positions_;
};

}  // namespace ZELMOUNIT017
