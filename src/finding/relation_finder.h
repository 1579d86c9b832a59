#pragma once

#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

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
