#pragma once

#include <map>
#include <vector>

#include "solver/graph/dim_sys_records.h"

#include "foundation/ref_def_pair.h"
#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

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
  bool CallFindRelationships(const std::vector<RefDefPair>& from,
                             const std::vector<RefDefPair>& to,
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

  ResultType AcceptFoundRelations(RelationFinderInfo& info, FoundRelationDataArray& found,
                                  bool firstPass);
  ResultType AcceptFoundRelationsFrom(RelationFinderInfo& info, FoundRelationDataArray& found,
                                      int first);
  ResultType FindTangentAtEdgeRelations(RelationFinderInfo& info, FoundRelationDataArray& found);

  // ---- Records ----

  const Records& GetRecords() const { return records_; }
  void RestoreRecords(const Records& records) { records_ = records; }

  // Forgets everything, after destroying what the finder made if asked to.
  void Clear(bool destroy);
  void DestroyCreatedObjects();
  // For objects that are being destroyed.
  void RemoveRelation(Relation* relation);
  void RemoveVirtualVertex(VirtualVertex* vertex);

  bool Compare(const RelationFinder* other, TaggedEntity::CompareMode mode) const;
  bool DoIO(SnapshotXMLIO& io);

 private:
  Records& Modify();
  // Null when the interaction has no solver yet.
  DimSys* GetDimSys() const;
  // Walks every switch that the options set; `allowed` decides by type and geometry pair.
  template <typename Allowed>
  bool SendSwitches(int level, Allowed allowed);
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
