#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Interaction;
class Reference;
class ZELMOBody;

// The edges of a loop in the order and direction in which it runs.
struct LoopTopology {
  struct Entry {
    Tag edge = kNullTag;
    Tag startVertex = kNullTag;  // Both null for a loop of one closed edge.
    Tag endVertex = kNullTag;
    bool alongCurve = true;
  };

  std::vector<Entry> entries;
  bool closed = false;
};

// Answers questions about the topology of profiles and sketches, whose edges may meet at vertices
// that only coincide.
//
// Coincidence is read from the Identical classes and the relations that finding has made. While a
// configure finds by equivalence classes, a question first completes the find for its entity.
// Every output list is replaced, and a count is the size of the first.
class ProfileModelUtils {
 public:
  using Tags = std::vector<Tag>;

  explicit ProfileModelUtils(Interaction* interaction) : interaction_(interaction) {}

  // Forgets the connected entities, which are otherwise remembered whatever the model does.
  void Clear() { connectedEntities_.clear(); }

  // ---- Loops and bodies ----

  // Fails when the edges do not follow each other; the entries found until then stay.
  bool ComputeLoopTopology(const std::vector<Reference*>& edges, LoopTopology& loop,
                           ResultType& result) const;
  // Knits the vertices that coincide, everywhere or only where the given ones lie, and removes
  // those that merely close an edge.
  bool ProfileBodyMergeCoiVertices(Version version, const ZELMOBody& body,
                                   const std::set<Tag>* vertices = nullptr) const;

  // ---- What an entity meets ----

  // The members of its Identical class, or else the entity alone.
  int ProfileEntityGetCoincidentEntities(Tag entity, Tags& coincident) const;
  // The edges at a vertex and at those that coincide with it, then what it lies on or lies on it.
  int ProfileEntityGetConnectedEntities(Tag entity, Tags& connected, Tags* coincident = nullptr);
  // Whether two of those differ in geometry.
  bool ProfileEntityHasNonCoincidentConnectedEntities(Tag entity, Tags* connected = nullptr);
  // What it lies on or lies on it, with their classes.
  int ProfileEntityGetGeometricallyRelatedEntities(
      Tag entity, Tags& entities, std::vector<EquivalenceClass*>* classes = nullptr) const;

  // The classes that lie on an Identical class or on which it lies, one entry for each pair of
  // members that meet. With a null class, that of the entity is taken.
  int ProfileEntityGetLoopRelatedClasses(Tag entity, EquivalenceClass* identical,
                                         std::vector<EquivalenceClass*>& classes,
                                         Tags* entities = nullptr) const;
  // The same for the entity alone or, given the null tag, for every member; with the entities that
  // each member meets.
  int ProfileLoopGetCoincidentClasses(Tag entity, EquivalenceClass* identical,
                                      std::vector<EquivalenceClass*>& classes,
                                      std::map<RefDefPair, Tags>* entitiesByMember = nullptr) const;

  // ---- Vertices ----

  // The vertices that coincide with this one, and their edges. True where three or more meet.
  bool ProfileVertexGetEdges(Tag vertex, Tags* vertices, Tags* edges) const;
  // The end of one edge that meets nothing else.
  bool ProfileVertexIsOpenEnd(Tag vertex, Tag* edge = nullptr);

 private:
  void FindRelationsForSeed(Tag entity) const;

  Interaction* interaction_;
  std::map<Tag, Tags> connectedEntities_;
};

}  // namespace ZELMOUNIT017
