#pragma once

#include <array>
#include <map>
#include <set>
#include <vector>

#include "foundation/rollable_value.h"
#include "foundation/tagged_entity.h"
#include "kernel/entity_class.h"
#include "zelmo/callbacks.h"

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// How much the search by equivalence classes finds, by relationship and geometry type.
using FindLevelTable = std::array<std::array<GeometricFindLevel, GeometricFindGeometryTypeMax>,
                                  GeometricFindRelationshipTypeMax>;
// The level at which the search by relations looks, by relation, from-type and to-type.
using RelationGeometryTable =
    std::array<std::array<std::array<int, FindGeometryTypeMax>, FindGeometryTypeMax>,
               FindRelationTypeMax>;
inline constexpr int kNoSuchRelationGeometry = -1;

// In each, everything that can be found is switched off.
const FindLevelTable& DefaultFindLevels();
const RelationGeometryTable& DefaultRelationGeometryLevels();
const std::map<RelationType, bool>& DefaultRelationTypeSwitches();
const std::map<EntityClass, bool>& DefaultGeometryTypeSwitches();

// The element "GeometricFindData". Reading starts from the default table, and what is missing stays
// so.
bool DoIOFindLevels(SnapshotXMLIO& io, FindLevelTable& levels);

struct GeometricFindFields {
  GeometricFindAlgorithm algorithm = GeometricFindAlgorithmRelationBased;
  FindLevelTable findLevels = DefaultFindLevels();
  RelationGeometryTable relationGeometryLevels = DefaultRelationGeometryLevels();
  // Which of the application's own relations count as found, and on what geometry.
  std::map<RelationType, bool> relationTypeSwitches = DefaultRelationTypeSwitches();
  std::map<EntityClass, bool> geometryTypeSwitches = DefaultGeometryTypeSwitches();
  bool createRelations = true;

  bool similarMatchAxes = false;
  bool symmetryMatchExact = false;
  bool preferSymmetry = false;
  bool ignoreProfileVertexSymmetry = true;
  SelfSymmetricBehaviourType selfSymmetricBehaviour = SelfSymmetricBehaviourTypeAutomatic;
  bool findConnectedCoplaxis = true;
  ShellLikeMode shellLikeMode = ShellLikeModeOff;
  double minimumOffsetSizeRatio = 5.0;

  std::vector<Reference*> symmetryPlanes;
  std::vector<Reference*> coplaxisReferences;
  bool useAllVirtualGeoms = true;
  std::vector<Reference*> localVirtualGeoms;
  std::vector<Reference*> globalVirtualGeoms;
  bool findRPFTopols = true;
  // Of each list only the first entity is searched.
  std::vector<std::vector<Tag>> entitiesToExclude;

  bool findBlends = true;
  bool findChamfers = false;
  double chamferMinUnderRatio = 3.0;
  FindGeometricMirrorsMode mirrorsMode = FindGeometricMirrorsModeOff;
  FindGeometricSlotdogsType slotdogsMode = FindGeometricSlotdogsTypeOff;
  FindRectangularPatternOccurrencesType rectangularOccurrences =
      FindRectangularPatternOccurrencesTypeAll;

  ZELMO::FindAcceptRelationCallback acceptRelationCallback = nullptr;
  ZELMO::FoundRelationshipCallback foundRelationshipCallback = nullptr;
};

// What geometric finding looks for. The interaction owns one; a finder may hold a detached copy.
class GeometricFindOptions final : public RollableValue<GeometricFindOptions, GeometricFindFields> {
 public:
  using Fields = GeometricFindFields;
  using References = std::vector<Reference*>;

  explicit GeometricFindOptions(Interaction* interaction) : RollableValue(interaction) {}

  // Copies every setting. The target's interaction is not told.
  void CopyTo(GeometricFindOptions* target) const;

  // ---- The tables ----

  GeometricFindLevel GetFindLevel(GeometricFindRelationshipType relationship,
                                  GeometricFindGeometryType geometry) const {
    return fields_.findLevels[relationship][geometry];
  }
  // A combination that is not supported stays so. Another cannot be made so, and answers false.
  bool SetFindLevel(GeometricFindRelationshipType relationship, GeometricFindGeometryType geometry,
                    GeometricFindLevel level);
  bool IsRelationshipTypeDesired(GeometricFindRelationshipType relationship) const;

  // Both answer kNoSuchRelationGeometry for a combination that does not exist.
  int GetRelationGeometryOption(FindRelationType relation, FindGeometryType from,
                                FindGeometryType to) const;
  int SetRelationGeometryOption(FindRelationType relation, FindGeometryType from,
                                FindGeometryType to, int level);
  // Whether some relation is looked for between two geometries of this class.
  bool IsGeometryTypeWanted(EntityClass geometryClass) const;
  // Resets the two sets of switches too.
  void ResetAllRelationGeometryOptions();

  // ---- The switches. A type that has none answers false, and nothing is read or written. ----

  bool GetFindZELMORelationType(RelationType type, bool& on) const;
  bool SetFindZELMORelationType(RelationType type, bool on);
  bool IsFindZELMORelationTypeOn(RelationType type) const;
  bool GetFindZELMOGeometryType(EntityClass type, bool& on) const;
  bool SetFindZELMOGeometryType(EntityClass type, bool on);
  bool IsFindZELMOGeometryTypeOn(EntityClass type) const;

  // ---- What to leave out ----

  // A rigid feature's own properties decide for its topology, if they say; else GetFindRPFTopols.
  bool ShouldFindIncludeRPFTopol(Tag topol) const;
  // Adds all but the first entity of each list of exclusions.
  void CollectEntitiesToExclude(std::set<Tag>& entities) const;

  // ---- Single settings ----

  GeometricFindAlgorithm GetGeometricFindAlgorithm() const { return fields_.algorithm; }
  void SetGeometricFindAlgorithm(GeometricFindAlgorithm value) { Modify().algorithm = value; }
  bool GetCreateRelations() const { return fields_.createRelations; }
  void SetCreateRelations(bool value) { Modify().createRelations = value; }
  bool GetSimilarMatchAxes() const { return fields_.similarMatchAxes; }
  void SetSimilarMatchAxes(bool value) { Modify().similarMatchAxes = value; }
  bool GetSymmetryMatchExact() const { return fields_.symmetryMatchExact; }
  void SetSymmetryMatchExact(bool value) { Modify().symmetryMatchExact = value; }
  bool GetPreferSymmetry() const { return fields_.preferSymmetry; }
  void SetPreferSymmetry(bool value) { Modify().preferSymmetry = value; }
  bool GetIgnoreProfileVertexSymmetry() const { return fields_.ignoreProfileVertexSymmetry; }
  void SetIgnoreProfileVertexSymmetry(bool value) { Modify().ignoreProfileVertexSymmetry = value; }
  SelfSymmetricBehaviourType GetSelfSymmetricBehaviour() const {
    return fields_.selfSymmetricBehaviour;
  }
  void SetSelfSymmetricBehaviour(SelfSymmetricBehaviourType value) {
    Change(&Fields::selfSymmetricBehaviour, value);
  }
  bool GetFindConnectedCoplaxis() const { return fields_.findConnectedCoplaxis; }
  void SetFindConnectedCoplaxis(bool value) { Modify().findConnectedCoplaxis = value; }
  ShellLikeMode GetShellLikeMode() const { return fields_.shellLikeMode; }
  void SetShellLikeMode(ShellLikeMode value) { Modify().shellLikeMode = value; }
  double GetMinimumOffsetSizeRatio() const { return fields_.minimumOffsetSizeRatio; }
  void SetMinimumOffsetSizeRatio(double value) { Modify().minimumOffsetSizeRatio = value; }
  bool GetFindRPFTopols() const { return fields_.findRPFTopols; }
  void SetFindRPFTopols(bool value) { Modify().findRPFTopols = value; }
  const std::vector<std::vector<Tag>>& GetTagsOfEntitiesToExcludeFromFind() const {
    return fields_.entitiesToExclude;
  }
  void SetTagsOfEntitiesToExcludeFromFind(const std::vector<std::vector<Tag>>& value) {
    Change(&Fields::entitiesToExclude, value);
  }
  bool GetFindGeometricBlends() const { return fields_.findBlends; }
  void SetFindGeometricBlends(bool value) { Change(&Fields::findBlends, value); }
  bool GetFindGeometricChamfers() const { return fields_.findChamfers; }
  void SetFindGeometricChamfers(bool value) { Change(&Fields::findChamfers, value); }
  double GetFindGeometricChamfersMinUnderRatio() const { return fields_.chamferMinUnderRatio; }
  void SetFindGeometricChamfersMinUnderRatio(double value) {
    Modify().chamferMinUnderRatio = value;
  }
  FindGeometricMirrorsMode GetFindGeometricMirrorsMode() const { return fields_.mirrorsMode; }
  void SetFindGeometricMirrorsMode(FindGeometricMirrorsMode value) {
    Change(&Fields::mirrorsMode, value);
  }
  FindGeometricSlotdogsType GetFindGeometricSlotdogsMode() const { return fields_.slotdogsMode; }
  void SetFindGeometricSlotdogsMode(FindGeometricSlotdogsType value) {
    Change(&Fields::slotdogsMode, value);
  }
  FindRectangularPatternOccurrencesType GetFindRectangularPatternOccurrencesType() const {
    return fields_.rectangularOccurrences;
  }
  void SetFindRectangularPatternOccurrencesType(FindRectangularPatternOccurrencesType value) {
    Change(&Fields::rectangularOccurrences, value);
  }
  ZELMO::FindAcceptRelationCallback GetFindAcceptRelationCallback() const {
    return fields_.acceptRelationCallback;
  }
  void SetFindAcceptRelationCallback(ZELMO::FindAcceptRelationCallback value) {
    Change(&Fields::acceptRelationCallback, value);
  }
  ZELMO::FoundRelationshipCallback GetFoundRelationshipCallback() const {
    return fields_.foundRelationshipCallback;
  }
  void SetFoundRelationshipCallback(ZELMO::FoundRelationshipCallback value) {
    Change(&Fields::foundRelationshipCallback, value);
  }

  // ---- Reference geometry ----

  const References& GetSymmetryPlanes() const { return fields_.symmetryPlanes; }
  void SetSymmetryPlanes(const References& value) { Modify().symmetryPlanes = value; }
  const References& GetCoplaxisReferences() const { return fields_.coplaxisReferences; }
  void SetCoplaxisReferences(const References& value) { Modify().coplaxisReferences = value; }
  bool GetUseAllVirtualGeoms() const { return fields_.useAllVirtualGeoms; }
  void SetUseAllVirtualGeoms(bool value) { Modify().useAllVirtualGeoms = value; }
  const References& GetLocalVirtualGeoms() const { return fields_.localVirtualGeoms; }
  void SetLocalVirtualGeoms(const References& value) { Modify().localVirtualGeoms = value; }
  const References& GetGlobalVirtualGeoms() const { return fields_.globalVirtualGeoms; }
  void SetGlobalVirtualGeoms(const References& value) { Modify().globalVirtualGeoms = value; }
  // Both append those that are not listed yet.
  void AddSymmetryPlanes(const References& planes);
  void AddCoplaxisReferences(const References& references);
  // The reference is listed, and its entity is a plane; or for the second, a plane or a line.
  bool IsSymmetryPlane(const Reference* reference) const;
  bool IsCoplaxisReference(const Reference* reference) const;
  // Geometry that no topology uses is found only where these options list it (in that instance),
  // unless they use all virtual geometry; everything else is always wanted.
  bool IsVirtualGeometryWanted(Tag entity, Instance* instance) const;
  // Takes a reference that is being destroyed out of the four lists.
  void RemoveReference(Reference* reference);

  // ---- Comparison and snapshots ----

  // True for equal. Not every setting counts.
  bool Compare(const GeometricFindOptions* other, TaggedEntity::CompareMode mode) const;
  // A snapshot without the element leaves the settings as they are. Callbacks and switches are not
  // stored.
  bool DoIO(SnapshotXMLIO& io);
  bool DoIOContent(SnapshotXMLIO& io);  // The same, on the current element.

 private:
  void AddReferences(References Fields::*list, const References& references);
};

}  // namespace ZELMOUNIT017
