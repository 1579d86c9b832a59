#pragma once

// Lets a test see what the API does not show: an interaction's UnitAccessData, and a few answers of
// its solver and its finders. Nothing here changes the model.
//
// The first argument is the interaction's tag. A getter replaces its output by a copy of the record
// and returns its size. For a tag that names no interaction it returns 0, and leaves the output as
// it was unless its group says that it is emptied.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "io/unit_access_data.h"
#include "zelmo/array.h"

namespace ZELMO {
class BlendData;
}

namespace ZELMOUNIT017 {

class UnitAccess {
 public:
  using Tags = std::vector<Tag>;
  using TagPairs = UnitAccessData::TagPairs;
  using EntityRecords = UnitAccessData::EntityRecords;
  using PointRecords = UnitAccessData::PointRecords;
  using ChordEnds = std::map<Tag, std::pair<Tag, Tag>>;
  using Values = std::map<Tag, double>;

  UnitAccess() = delete;

  // ---- Records ----

  static int GetBoundaryBlendEntities(Tag interaction, EntityRecords& output);
  static int GetFixedPlates(Tag interaction, Tags& output);
  static int GetHardOrtholockedFaces(Tag interaction, Tags& output);
  static int GetPlanarAngleRelationRotationPoints(Tag interaction, PointRecords& output);
  static int GetBehaviourGraphEntityDepths(Tag interaction,
                                           std::vector<BehaviourGraphEntityDepthStruct_s>& output);
  static int GetAdaptiveLiftTippingPoints(Tag interaction, PointRecords& output);
  static int GetAdaptiveLiftNeighbourEntities(Tag interaction, EntityRecords& output);
  static int GetAdaptiveLiftBoundaryEntities(Tag interaction, EntityRecords& output);
  static int GetFoundDataAffectedByAutoRelax(Tag interaction, Tags& output);
  static int GetSweptProfileEdges(Tag interaction, Tags& output);
  static int GetReblendEntities(Tag interaction, Tags& output);
  static int GetRechamferEntities(Tag interaction, Tags& output);
  static int GetProfileBcurveChangeData(Tag interaction, std::map<Tag, BcurveData>& output);
  static int GetDebugBodyCompareUnmatchedEntityPairs(Tag interaction, TagPairs& output);
  static bool GetFaceChangeParameters(Tag interaction, Tags& faces, std::vector<int>& indices,
                                      std::vector<int>& types);

  // ---- Records whose output is emptied for an unknown interaction ----

  static int GetRigidThicknessFaces(Tag interaction, Tags& output);
  static int GetNonRigidThicknessFaces(Tag interaction, Tags& output);
  static int GetRigidIfPossibleThicknessFaces(Tag interaction, std::map<Tag, bool>& output);
  static int GetRigidIfPossibleWrapCutFaces(Tag interaction, std::map<Tag, bool>& output);
  static int GetEdgesWithEdgeGeomData(Tag interaction, std::set<Tag>& output);

  // ---- Watching the search for clone features. What the pointers lead to stays the test's. ----

  static void SetFindGeometricCloneFeatureIsDebugging(Tag interaction, bool on);
  static bool GetFindGeometricCloneFeatureIsDebugging(Tag interaction);
  static void SetFindGeometricCloneFeaturesDebugEntities(Tag interaction, const TagPairs& pairs);
  static int GetFindGeometricCloneFeaturesDebugEntities(Tag interaction, TagPairs& output);
  static void SetFindGeometricCloneFeaturesExactMatchEdges(Tag interaction, const TagPairs& pairs);
  static int GetFindGeometricCloneFeaturesExactMatchEdges(Tag interaction, TagPairs& output);
  static void SetFindGeometricCloneFeatureMatchDataArrayPtr(Tag interaction,
                                                            UnitAccessData::CloneMatches* matches);
  static UnitAccessData::CloneMatches* GetFindGeometricCloneFeatureMatchDataArrayPtr(
      Tag interaction);
  static void SetFindGeometricCloneFeatureMatchErrorStringPtr(Tag interaction, std::string* text);
  static std::string* GetFindGeometricCloneFeatureMatchErrorStringPtr(Tag interaction);

  // ---- Enquiries whose outputs are emptied first. The solver's need a configured operation. ----

  // As Interaction::GetConfiguredEntities, with each instance by its tag.
  static void GetConfiguredEntities(Tag interaction, TagPairs& engineOnly, TagPairs& configured,
                                    TagPairs& notConfigured);
  static void GetCylinderHeightLockingInfo(Tag interaction, ChordEnds& ends, Values& values);
  static void GetCylinderScalingInfo(Tag interaction, ChordEnds& ends, Values& values);
  static void GetProfileEdgeCurveHeightLockingInfo(Tag interaction, ChordEnds& ends,
                                                   Values& values);
  static std::string GetDimSysName(Tag interaction);
  // Only a class of identical geometry has any.
  static void EquivalenceClassGetRedundantMembersOfReference(Tag interaction, Tag equivalenceClass,
                                                             Tag reference, Tags& entities);

  // ---- The finders ----

  // Does nothing without faces.
  static void IdentifyNotchBlends(Tag interaction, const Tags& faces, Tags& notchBlends,
                                  ZELMO::Array<ZELMO::BlendData>& blendData);
  // Appends the faces of each slotdog that holds the face, and returns how many there are.
  static int IdentifySlotdogs(Tag interaction, Tag face, std::vector<Tags>& slotdogs);
};

}  // namespace ZELMOUNIT017
