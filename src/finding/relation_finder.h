#pragma once

#include <map>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"
#include "foundation/xform.h"
#include "solver/graph/dim_sys_records.h"

namespace ZELMOUNIT017 {

class AcceptedRelationCollector;
class DimSys;
class FoundRelationData;
class FoundRelationDataArray;
class RelationFinderInfo;
class RelationFinderInputData;
class SnapshotXMLIO;
class VirtualVertex;

// Finds relations between pairs of entities, and remembers what it found and what it made. It owns
// none of those objects.
class RelationFinder {
 public:
  // The part of the finder that rolls back with its interaction, which is told before any change.
  struct Records {
    SharedSet<Relation*, TaggedEntityPtrLessThan> createdRelations;
    SharedMap<Relation*, int, TaggedEntityPtrLessThan> foundRelations;  // With their find levels.
    SharedSet<VirtualVertex*, TaggedEntityPtrLessThan> createdVirtualVertices;
    SharedSet<VirtualVertex*, TaggedEntityPtrLessThan> foundVirtualVertices;
  };

  explicit RelationFinder(Interaction* interaction) : interaction_(interaction) {}

  ResultType FindGeometricRelations(RelationFinderInputData& first,
                                    RelationFinderInputData& second);

  // ---- Finding for configure. Each is true when nothing failed; the lists are appended to. ----

  // One pass of the seed expansion; `level` numbers the pass.
  bool FindFromSeeds(int level, const std::vector<RefDefPair>& seeds, RelationFinderInfo& info,
                     std::vector<Relation*>& relations);
  bool FindForConfigureLevel(int level, bool firstLevel, const std::vector<RefDefPair>& seeds,
                             RelationFinderInfo& info, std::vector<Relation*>& relations,
                             std::vector<Tag>& marked);
  // Continues from the earlier finds.
  bool FindEquivalentRelations(int level, const std::vector<RefDefPair>& pairs,
                               RelationFinderInfo& info, std::vector<Relation*>& relations);
  // Both are emptied once at the start of each configure.
  void ClearFoundRelations();
  void ClearFoundVirtualVertices();
  void AddCreatedRelation(Relation* relation);
  // Records the level at which the relation was found, replacing an earlier one.
  void AddFoundRelation(Relation* relation, int level);
  const SharedMap<Relation*, int, TaggedEntityPtrLessThan>& GetFoundRelations() const {
    return records_.foundRelations;
  }
  // 0 with result 4 for a relation that was not found.
  int GetFoundRelationLevel(Relation* relation, ResultType& result) const;
  bool IsFoundRelation(Relation* relation) const;
  bool IsCreatedRelation(Relation* relation) const;
  bool IsCreatedVirtualVertex(VirtualVertex* vertex) const;
  bool IsFoundVirtualVertex(VirtualVertex* vertex) const;

  // Faces on surfaces other than planes, cylinders and cones (and the foreign kind that stands for
  // them); the finds set such blend faces aside.
  static bool IsFaceOfOtherSurfaceClass(Tag entity);

  // ---- The passes of a find ----

  // Send the solver the switches that the find options turn on at `level`; true when any is on.
  bool SetFindOptionsForLevel(int level);
  // Only tangent, tangent-at-edge and symmetric switches may be on.
  bool SetNextVaryFindOptions(int level);
  // The solver sees the transforms that place the entities, not their instances.
  bool CallFindRelationships(const std::vector<RefDefPair>& from, const std::vector<RefDefPair>& to,
                             const std::vector<RefDefPair>& third,
                             const ZOBFindRelationsOptions& options, int level,
                             std::vector<ZOBFoundRelationship>& found);
  void MapInstancesToTransforms(std::vector<DimSysEntityPointerPair>& pairs);
  void MapTransformToInstance(DimSysEntityPointerPair& pair) const;
  // Brings both lists of a find to one selection kind.
  void ReconcileSelectionKinds(RelationFinderInputData& vary, RelationFinderInputData& environment);
  static bool IsFoundRelationValid(Interaction* interaction, const FoundRelationData& record);
  // Both give 0, or 5 when the solver's find fails.
  ResultType FindFromVary(RelationFinderInfo& info, FoundRelationDataArray& found);
  ResultType FindFromNextVary(RelationFinderInfo& info, FoundRelationDataArray& found);
  ResultType FindLevel(bool firstLevel, RelationFinderInfo& info);

  // ---- Acceptance ----

  // Who asks for a record to be decided.
  enum AcceptMode {
    // A find from the vary list: the first acceptance pass of a level; records may be deferred.
    kAcceptFromVary = 0,
    // A find from the next vary list, or a relation class: both members must be blocked to
    // reject.
    kAcceptFromNextVary = 1,
    // The blend deferral's own find: the info's coverage and accepted entities stay as they are.
    kAcceptForBlendCheck = 2,
  };

  // Decides one record and sets its accepted flag. A deferred record is refused with `deferred`
  // set: it is to be looked at again at a later level.
  bool AcceptFoundRelation(FoundRelationData& record, RelationFinderInfo& info, AcceptMode mode,
                           FoundRelationDataArray& found, AcceptedRelationCollector* collector,
                           bool* deferred);
  // Decides every record of a find from the vary list, tangents between adjacent faces and
  // similar records last, and moves the entities of accepted records into the next vary list and
  // those of deferred ones into the third list. With `collectCoverage`, the pass's accepted
  // members cover later records. 0, or 91 after an abort.
  ResultType AcceptFoundRelations(RelationFinderInfo& info, FoundRelationDataArray& found,
                                  bool collectCoverage);
  // Decides the records from `first` on, of a find from the next vary list. 0, or 91.
  ResultType AcceptFoundRelationsFrom(RelationFinderInfo& info, FoundRelationDataArray& found,
                                      int first);
  // Whether relations already accepted for the type cover the record: its to member (with
  // `bothMembers`, its from member too) is covered.
  bool IsRelationCovered(const FoundRelationData& record, const RelationFinderInfo& info,
                         bool bothMembers) const;
  // A tangent to a cylindrical blend is deferred when a small find of the blend's own shows it
  // among blends of its radius only; a blend face of another surface class is always deferred.
  bool ShouldDeferBlendRelation(const FoundRelationData& record, RelationFinderInfo& info);
  // Scans the records of the blend deferral's find for a neighbour that contradicts a blend of
  // that radius; true when one stopped the scan.
  bool FindBlendConflict(FoundRelationDataArray& found, bool blendExpected, double radius,
                         RelationFinderInfo& info);

  // ---- Tangency at edges ----

  // Follows every accepted tangent between adjacent faces one face further: a single further
  // tangent neighbour is accepted and fixed; none puts a fixed virtual vertex at the edge's pivot.
  // 0, or 91 after an abort.
  ResultType FindTangentAtEdgeRelations(RelationFinderInfo& info, FoundRelationDataArray& found);
  ResultType FindTangentAtEdgeForFacePair(Tag a, Tag b, FoundRelationDataArray& found,
                                          RelationFinderInfo& subFind, RelationFinderInfo& info);
  // Without a configure manager, accepts a fixed relation on the entity and fixes it and its
  // cluster; true when it did. With one, only marks the entity for the level's report.
  bool FixEntity(Tag entity, FoundRelationDataArray& found, RelationFinderInfo& info);
  ResultType CreatePivotVirtualVertex(Tag a, Tag b, FoundRelationDataArray& found,
                                      RelationFinderInfo& info);
  // Of the unplaced axes or normals of the two entities.
  static bool AreDirectionsParallel(Tag first, Tag second);
  // A planar face whose normal is one of the ortho-locking directions of the configure options.
  bool IsPlaneAlongOrthoLockAxis(Tag face) const;

  // ---- Records ----

  const Records& GetRecords() const { return records_; }
  void RestoreRecords(const Records& records) { records_ = records; }

  // Forgets everything, after destroying what the finder made if asked to.
  void Clear(bool destroy);
  void DestroyCreatedObjects();
  // For objects that are being destroyed.
  void RemoveRelation(Relation* relation);
  void RemoveVirtualVertex(VirtualVertex* vertex);

  // Records as found, at level 1, the existing relations among the selected references whose
  // types and geometry the find options want.
  ResultType ZELMOFindRelations();

  // ---- Test entry points

  // The API's find with both lists empty; the number of found relations.
  int TestFindGeometricRelations();
  // Records the interaction's relations as created and found, the i-th at level i + 1.
  void TestSetupFoundRelations();
  int TestZELMOFindRelations();

  bool Compare(const RelationFinder* other, TaggedEntity::CompareMode mode) const;
  bool DoIO(SnapshotXMLIO& io);

 private:
  Records& Modify();
  // Null when the interaction has no solver yet.
  DimSys* GetDimSys() const;
  // Walks every switch that the options set; `allowed` decides by type and geometry pair.
  template <typename Allowed>
  bool SendSwitches(int level, Allowed allowed);
  // The switches of the blend deferral's own find: every type but tangent, tangent at edge and
  // similar. Those of the tangent-at-edge pass: that type only, and neither flag is recorded.
  bool SetBlendCheckFindOptions(int level);
  bool SetTangentAtEdgeFindOptions(int level);
  // Whether the symmetry planes and coplaxis references of the options are in bodies, instanced.
  int GetReferenceSelectionKind() const;

  Interaction* interaction_;
  Records records_;
  // Scratch of the solver calls: it only grows.
  std::map<const Xform*, Instance*> transformToInstance_;
  bool symmetricFind_ = false;
  bool coplaxisFind_ = false;
};

}  // namespace ZELMOUNIT017
