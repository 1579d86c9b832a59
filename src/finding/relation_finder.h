#pragma once

#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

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
  // The level at which the relation was found.
  void SetRelationLevel(Relation* relation, int level);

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

  Interaction* interaction_;
  Records records_;
};

}  // namespace ZELMOUNIT017
